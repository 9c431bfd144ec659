/*
 * Turns track distances into twips for the corner bars and lap separators of a distance graph,
 * without drawing anything. A place is its distance from the reference lap's start, less the zoom
 * start, times the scale, plus the plot's left edge. Both kinds of mark walk the same run of laps
 * from the reference lap on and stop at the first lap without a start distance.
 */
#include "analysis/distance/corner_marks.h"

#include <algorithm>

#include <cmath>

#include "analysis/core/outing_records.h"
#include "platform/core/number_rules.h"

namespace analysis::distance {

namespace {

std::int32_t nearest(double v) { return static_cast<std::int32_t>(platform::roundHalfEven(v)); }

}  // namespace

CornerMarks cornerMarks(const CornerFrame& frame) {
    CornerMarks marks;
    const float width = frame.ZoomEnd - frame.ZoomStart;
    // Also refuses a NaN width, and keeps the division for the scale away from zero.
    if (!(width > 0)) return marks;
    const double left = frame.PlotLeft;
    const auto scale = static_cast<float>((frame.PlotRight - left) / width);
    const std::int16_t ref = frame.ReferenceLap;
    // The run is cut at the lap count: from lap 2 with 3 laps displayed it ends at lap 4 in an
    // outing of 10 laps, but at lap 3 in one of 3.
    const std::int32_t lastLap =
        ref + frame.LapsDisplayed <= frame.LapCount ? ref + frame.LapsDisplayed - 1 : frame.LapCount;
    const auto startOf = [&frame](std::int32_t lap) -> std::optional<double> {
        if (lap < 0 || static_cast<std::size_t>(lap) >= frame.LapStarts.size()) return std::nullopt;
        return frame.LapStarts[static_cast<std::size_t>(lap)];
    };
    const std::optional<double> refStart = startOf(ref);
    if (!refStart) return marks;

    if (frame.Corners && (frame.CornersOverWholeOuting || frame.LapsDisplayed != core::kEntireOuting)) {
        const CornerBoundaries& corners = *frame.Corners;
        double x0 = left;
        for (std::int32_t lap = ref; lap <= lastLap; ++lap) {
            const std::optional<double> start = startOf(lap);
            // A lap without a record ends the corners there.
            if (!start) break;
            // Boundaries count from the start of a lap, so each later lap shifts them by its
            // distance from the reference lap's start, rounded to a whole unit.
            const std::int32_t offset = nearest(*start - *refStart);
            for (std::int32_t k = corners.FirstIndex; k < corners.LastIndex; ++k) {
                if (k < 0 || static_cast<std::size_t>(k) >= corners.Boundaries.size()) break;
                const double p = (static_cast<double>(corners.Boundaries[static_cast<std::size_t>(k)]) -
                                  frame.ZoomStart + offset) *
                                     scale +
                                 left;
                // An odd boundary only remembers the corner's left end; the even one after it
                // closes the bar. With left edge 500, zoom start 0 and scale 2, boundaries 1 and 2
                // at 100 and 300 give a bar from 700 to 1100, numbered 2 / 2 = 1. Boundary 0
                // closes nothing and is passed over.
                if (k % 2 == 1) {
                    x0 = p < left ? left : p;
                } else if (k != 0) {
                    std::int32_t x1 = nearest(p);
                    if (x1 > frame.PlotRight) x1 = nearest(frame.PlotRight);
                    // Drops a corner lying wholly to one side of the plot; one that crosses an
                    // edge has been cut to it.
                    if (x1 > left && x0 < frame.PlotRight) marks.Bars.push_back({x0, x1, k / 2});
                }
            }
        }
        marks.Band = true;
    }

    if (frame.LapsDisplayed > 1) {
        for (std::int32_t lap = ref; lap <= lastLap; ++lap) {
            if (lap + 1 > frame.LapCount) break;
            const std::optional<double> next = startOf(lap + 1);
            if (!next) break;
            const std::int32_t x = nearest((*next - *refStart - frame.ZoomStart) * scale + left);
            // Later laps start further right, so the first separator at the right edge ends the
            // search, while one left of the plot is merely skipped.
            if (x >= frame.PlotRight - 1) break;
            if (x > left) marks.Separators.push_back(x);
        }
    }
    return marks;
}

CornerBoundaries trackCornerBoundaries(const core::TrackState& track) {
    CornerBoundaries corners;
    corners.Boundaries = track.TrackSegmentBounds;
    corners.FirstIndex = track.TrackStartsInTurn != 0 ? 1 : 0;
    const auto last = static_cast<std::int32_t>(corners.Boundaries.size()) - 1;
    // Held to the last entry of the table: a count of 12 with 10 boundaries gives 9, and an empty
    // table gives -1, which leaves the corner loop nothing to do.
    corners.LastIndex = static_cast<std::int16_t>(std::min<std::int32_t>(track.TrackSegmentCount, last));
    return corners;
}

}  // namespace analysis::distance
