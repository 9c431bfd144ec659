#pragma once
// The track line a drawing holds: its polylines joined into one run of device points, each
// polyline starting where the one before it ended; and the device points the track's own points
// give on a fit, which that line runs through in order.

#include <optional>
#include <vector>

#include "analysis/core/track_state.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/recording_surface.h"

namespace analysis::track::test {

/// The polylines drawn, joined end to start; nothing when there are none or one starts
/// anywhere but at the end of the one before (the line has a gap).
inline std::optional<std::vector<platform::ui::PixelPoint>> joinedLine(
    const std::vector<platform::ui::DrawnItem>& polylines) {
    if (polylines.empty()) return std::nullopt;
    std::vector<platform::ui::PixelPoint> line;
    for (const auto& run : polylines) {
        if (run.points.empty()) return std::nullopt;
        if (line.empty()) {
            line = run.points;
            continue;
        }
        if (!(run.points.front() == line.back())) return std::nullopt;
        line.insert(line.end(), run.points.begin() + 1, run.points.end());
    }
    return line;
}

/// The device point of each track point 0 .. count - 1 on the fit.
inline std::vector<platform::ui::PixelPoint> trackPixels(const core::TrackState& track, const TrackFit& fit) {
    std::vector<platform::ui::PixelPoint> pixels;
    for (std::int32_t i = 0;
         i < track.TrackPointCount && static_cast<std::size_t>(i) < track.TrackPoints.size(); ++i) {
        const SurfacePoint p = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(i)]);
        pixels.push_back({devicePixel(p.X), devicePixel(p.Y)});
    }
    return pixels;
}

}  // namespace analysis::track::test
