/*
 * Turns the time cursor into a place on the loaded track. trackCursorDistance multiplies the
 * cursor time by the distance channel's sample rate to get a sample index, reads the distance
 * there and takes off the opening beacon distance of the lap that holds it. trackCursorPoint then
 * looks up a track point for such a distance. Both return an empty optional when they have no
 * place to give.
 */
#include "analysis/track/track_cursor.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {

// Tests for finite and for size come before the cast, because converting a double that an int32
// cannot hold is undefined.
std::optional<std::int32_t> whole(double value) {
    if (!std::isfinite(value) || std::abs(value) > 2.0e9) return std::nullopt;
    return static_cast<std::int32_t>(platform::roundHalfEven(value));
}

}  // namespace

std::optional<std::int32_t> trackCursorDistance(const plot::PlotContext& context,
                                                const core::TrackState& track, CursorSample sample) {
    if (track.Loaded == 0 || track.TrackPointCount < 1 ||
        static_cast<std::size_t>(track.TrackPointCount) > track.TrackPoints.size())
        return std::nullopt;
    // The time cursor, whichever graph moved it: the distance graph sets it at its own cursor's
    // distance, which may lie several laps on.
    core::FolderRecord& folder = context.folder();
    core::OutingRecord* outing = context.currentOuting();
    if (!outing) return std::nullopt;
    const std::int16_t distance = outing->specialChannel(core::ChannelType::Distance);
    if (distance < 0) return std::nullopt;
    const std::int16_t slot = context.session.CurrentOuting;
    core::GetChannelData(folder, slot, outing->CurrentLap, distance);
    const core::ChannelRecord* record = core::channelAt(*outing, distance);
    const core::LapChannelRecord* samples = core::lapChannelAt(*outing, outing->CurrentLap, distance);
    if (!record || !samples) return std::nullopt;
    const double at = static_cast<double>(record->SampleRate) * folder.CursorTime;
    if (!std::isfinite(at)) return std::nullopt;
    double cursor = 0;
    // At sample position 12.7 the map window reads sample 12 and the contour plot sample 13.
    if (sample == CursorSample::MapWindow) {
        const double i = std::floor(at);
        if (i >= 1 && i < samples->Samples.upperBound())
            cursor = platform::roundHalfEven(samples->Samples[static_cast<std::size_t>(i)]);
    } else {
        const double k = platform::roundHalfEven(at);
        if (k < 0 || k >= static_cast<double>(samples->Samples.size())) return std::nullopt;
        cursor = platform::roundHalfEven(samples->Samples[static_cast<std::size_t>(k)]);
    }
    // The cursor may lie beyond the current lap (grouped laps, Entire Outing): walk on to the
    // lap that holds it.
    const double lastPoint =
        track.TrackPoints[static_cast<std::size_t>(track.TrackPointCount - 1)].PointDistance;
    double d = 0;
    // With the cursor at 5300, beacons at 2000 and 4500 and a last point at 2450, the first lap
    // gives 3300, which is too far, and the next gives 800, which is kept. If no lap holds the
    // cursor, the last difference worked out is returned.
    for (std::int16_t lap = outing->CurrentLap; lap < outing->LapCount; ++lap) {
        const core::LapRecord* record = core::lapAt(*outing, lap);
        if (!record) break;
        d = platform::roundHalfEven(cursor - record->BeaconDistance);
        if (d < lastPoint) break;
    }
    return whole(d);
}

std::optional<std::int32_t> trackCursorPoint(const core::TrackState& track, std::int32_t distance) {
    if (distance < 1) return std::nullopt;
    return firstPointAtDistance(track, distance);
}

}  // namespace analysis::track
