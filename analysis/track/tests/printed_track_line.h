#pragma once
// The track line a drawing holds: its polylines joined into one run of device points, each
// polyline starting where the one before it ended; and the device points the track's own points
// give on a fit, which that line runs through in order.

#include <gtest/gtest.h>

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

/// The whole track printed as the windows draw it on a page whose area starts at (`left`,
/// `top`): one line through every point with no gap, `width` pixels wide, each stretch in the
/// colour of the turn or straight of the point it ends at.
inline ::testing::AssertionResult printedAsOneLine(const std::vector<platform::ui::DrawnItem>& runs,
                                                   const core::TrackState& track, double left, double top,
                                                   int width, platform::ui::ColorValue turns,
                                                   platform::ui::ColorValue straights) {
    const auto line = joinedLine(runs);
    if (!line) return ::testing::AssertionFailure() << "the printed track has gaps";
    const TrackFit fit{track.TrackScale, track.TrackOffsetX + static_cast<std::int32_t>(left),
                       track.TrackOffsetY + static_cast<std::int32_t>(top)};
    if (*line != trackPixels(track, fit)) return ::testing::AssertionFailure() << "the line misses points";
    std::size_t point = 0;
    for (const auto& run : runs) {
        if (run.pen.widthPixels != width)
            return ::testing::AssertionFailure() << "width " << run.pen.widthPixels;
        point += run.points.size() - 1;
        if (run.pen.colour != (track.TrackPoints[point].InTurn != 0 ? turns : straights))
            return ::testing::AssertionFailure()
                   << "the stretch to point " << point << " has the wrong colour";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace analysis::track::test
