/*
 * Following a map file runs in two steps: a closure that reads the file using only its own copies,
 * then a compare against the session's track that replaces it on a difference.
 */
#include "analysis/track/track_follow.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "analysis/track/corrections.h"
#include "analysis/track/track_file.h"
#include "platform/core/install_paths.h"

namespace analysis::track {
namespace {

// The tuple holds references into the point, so it must not outlive it; a field left out here
// would change unnoticed.
auto fieldsOf(const core::TrackPoint& p) {
    return std::tie(p.PointX, p.PointY, p.SensorValue, p.InTurn, p.PointDistance, p.Reserved, p.PointLatitude,
                    p.PointLongitude, p.PointAltitude);
}

bool sameOutline(const core::TrackState& a, const core::TrackState& b) {
    // Equal sizes must be settled first, since std::equal below reads as many points from b as a
    // holds.
    if (a.TrackPointCount != b.TrackPointCount || a.TrackPoints.size() != b.TrackPoints.size()) return false;
    return std::equal(
        a.TrackPoints.begin(), a.TrackPoints.end(), b.TrackPoints.begin(),
        [](const core::TrackPoint& x, const core::TrackPoint& y) { return fieldsOf(x) == fieldsOf(y); });
}

}  // namespace

std::function<std::optional<core::TrackState>()> trackFileNow(const core::AnalysisSession& session) {
    return [path = session.currentFolder().TrackFile,
            track = session.Track]() -> std::optional<core::TrackState> {
        if (track.Loaded == core::kFalse || path.empty()) return std::nullopt;
        auto now = ReadTrackFile(platform::resolveExisting(path), track);
        if (!now) return std::nullopt;
        return std::move(*now);
    };
}

std::optional<bool> FollowTrackFile(core::AnalysisSession& session, std::optional<core::TrackState> now) {
    core::TrackState& track = session.Track;
    // Tested before `now`, because the closure also returns nothing for an unloaded track or empty
    // path, which here means false, not a failed read.
    if (track.Loaded == core::kFalse || session.currentFolder().TrackFile.empty()) return false;
    if (!now) return std::nullopt;
    // An older-layout file brings back the held header, so only its points can differ.
    if (now->TrackHeader == track.TrackHeader && sameOutline(*now, track)) return false;
    track = std::move(*now);
    RefreshTrackCorrections(session.currentFolder(), track);
    return true;
}

}  // namespace analysis::track
