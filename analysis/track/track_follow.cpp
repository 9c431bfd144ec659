#include "analysis/track/track_follow.h"

#include <algorithm>
#include <tuple>

#include "analysis/track/corrections.h"
#include "analysis/track/track_file.h"
#include "platform/core/install_paths.h"

namespace analysis::track {
namespace {

auto fieldsOf(const core::TrackPoint& p) {
    return std::tie(p.PointX, p.PointY, p.SensorValue, p.InTurn, p.PointDistance, p.Reserved, p.PointLatitude,
                    p.PointLongitude, p.PointAltitude);
}

bool sameOutline(const core::TrackState& a, const core::TrackState& b) {
    if (a.TrackPointCount != b.TrackPointCount || a.TrackPoints.size() != b.TrackPoints.size()) return false;
    return std::equal(a.TrackPoints.begin(), a.TrackPoints.end(), b.TrackPoints.begin(),
                      [](const core::TrackPoint& x, const core::TrackPoint& y) { return fieldsOf(x) == fieldsOf(y); });
}

}  // namespace

std::optional<bool> FollowTrackFile(core::AnalysisSession& session) {
    core::TrackState& track = session.Track;
    const std::string& path = session.currentFolder().TrackFile;
    if (track.Loaded == core::kFalse || path.empty()) return false;
    auto now = ReadTrackFile(platform::resolveExisting(path), track);
    if (!now) return std::nullopt;
    if (now->TrackHeader == track.TrackHeader && sameOutline(*now, track)) return false;
    track = std::move(*now);
    RefreshTrackCorrections(session.currentFolder(), track);
    return true;
}

}  // namespace analysis::track
