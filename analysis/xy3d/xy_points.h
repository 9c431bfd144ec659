#pragma once
// The points of one XY trace: the X channel's samples over the folder's time window, thinned to
// about 2,000, each paired with the Y channel's sample nearest in time and placed on the plot by
// the two channels' scales, in device pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/xy3d/xy_fits.h"
#include "platform/ui/draw_surface.h"
#include "platform/core/number_rules.h"

namespace analysis::xy3d {

/// The nearest whole number of twips or pixels, halves to the even neighbour.
inline std::int32_t nearest32(double value) {
    return static_cast<std::int32_t>(platform::roundHalfEven(value));
}

/// The samples a trace plots: every `Step`-th X index from `Window.Start` to `Window.End` - 1.
struct XYPlotRange {
    XYSampleWindow Window;
    std::int64_t Step = 1;
};

/// The plotted range: nearest(rate X x zoom start) to nearest(rate X x zoom end - 1), the last
/// limited to `xUpperBound`; the step, nearest(span / 2,000) from 2,000 on, is taken from the
/// span before that limit. None when the X rate is 0 or not a number.
std::optional<XYPlotRange> plotRangeOf(float rateX, float rateY, std::int32_t zoomStartMs,
                                       std::int32_t zoomEndMs, std::int64_t xUpperBound);

/// Where a trace's values land, twips: X from `XMinimum` at x = 750 by `XFactor` twips a unit,
/// Y up from `YMinimum` at `Bottom` by `YFactor`, held between `Baseline` and the plot's top.
struct XYTraceScale {
    float XMinimum = 0;
    float XFactor = 0;
    float YMinimum = 0;
    float YFactor = 0;
    double Bottom = 0;
    double Baseline = 0;
    /// Screen twips per pixel, each way.
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;
    /// A scale over no range (its factor 0) would put every point on one line: nothing is drawn.
    bool flat() const { return XFactor == 0 || YFactor == 0; }
};

/// The pixels of the trace's points in sample order into `points` (cleared first). The points
/// end before the first whose Y sample lies past the Y channel's samples or whose place is not
/// a number a pixel can hold.
void plotPointsOf(const XYPlotRange& range, std::span<const float> x, std::span<const float> y,
                  const XYTraceScale& scale, std::vector<platform::ui::PixelPoint>& points);

}  // namespace analysis::xy3d
