#pragma once
// The points of a trace drawn over a time axis: one sample a step, placed at its pixel.

#include <cstdint>

#include "platform/ui/draw_surface.h"

namespace analysis::plot {

/// Where a time trace's samples go: samples First, First + Step, ... (Count of them, all held),
/// x from the sample's index, y from its value, kept inside the plot.
struct TimePlacing {
    std::int32_t First = 0;
    std::int32_t Step = 1;
    std::int32_t Count = 0;
    float FirstPos = 0;
    float PerSample = 0;
    float Factor = 0;
    float ScaleMinimum = 0;
    double Bottom = 0;
    double Baseline = 0;
    double Right = 0;
};

/// A place in twips kept inside the plot: y within [kPlotTop, baseline] (only the bottom is the
/// tile's: a value above its tile rises into the tiles above it), x within [kPlotLeft, right].
/// A place that is no number stays so.
void KeepInsidePlot(float& x, float& y, double baseline, double right);

/// The Count points, written to `out`: each place in twips as a float, kept within
/// [kPlotLeft, Right] and [kPlotTop, Baseline], rounded half to even and divided by the twips a
/// pixel. Several points are computed side by side where the machine can, with the same bits.
void PlaceTimePoints(const float* samples, const TimePlacing& placing, platform::ui::PixelPoint* out);

/// The same, one point at a time: what the side-by-side computation must give.
void PlaceTimePointsOneByOne(const float* samples, const TimePlacing& placing, platform::ui::PixelPoint* out);

}  // namespace analysis::plot
