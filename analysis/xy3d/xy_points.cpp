/*
 * Picks the sample indices a trace is plotted at and turns the sample pairs into pixels.
 * plotRangeOf gives the window and a step that thins long traces. plotPointsOf walks it, scales
 * each pair to twips, holds Y between the baseline and the plot's top, and ends at the first pair
 * it cannot read or place, keeping the points before it.
 */
#include "analysis/xy3d/xy_points.h"

#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::xy3d {

namespace {

constexpr std::int64_t kPointBudget = 2000;
constexpr float kPlotTop = 400;

std::int64_t nearest(double value) { return static_cast<std::int64_t>(platform::roundHalfEven(value)); }

// A twips place as a whole pixel: nearest twip, then divided, truncating toward zero.
std::optional<std::int32_t> pixelOf(float twips, int twipsPerPixel) {
    const double whole = platform::roundHalfEven(twips);
    if (!std::isfinite(whole) || whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(whole) / twipsPerPixel);
}

}  // namespace

std::optional<XYPlotRange> plotRangeOf(float rateX, float rateY, std::int32_t zoomStartMs,
                                       std::int32_t zoomEndMs, std::int64_t xUpperBound) {
    if (!(rateX != 0) || !std::isfinite(rateX) || !std::isfinite(rateY)) return std::nullopt;
    XYPlotRange range;
    const std::int64_t first = nearest(static_cast<double>(rateX) * zoomStartMs);
    std::int64_t last = nearest(static_cast<double>(rateX) * zoomEndMs - 1);
    // The step comes from the span before the limit is applied. Rate 0.5 and zoom 0 to 10000 give
    // indices 0 to 4999, and 4999 / 2000 rounds to 2; a bound of 3000 shortens the window but
    // leaves the step at 2. The budget is a target, not a cap: a span of 2999 still steps by 1.
    const std::int64_t span = last - first;
    if (last > xUpperBound) last = xUpperBound;
    range.Window.Start = first;
    range.Window.End = last + 1;
    range.Window.Ratio = static_cast<float>(static_cast<double>(rateY) / rateX);
    range.Step = span < kPointBudget ? 1 : nearest(static_cast<double>(span) / kPointBudget);
    return range;
}

void plotPointsOf(const XYPlotRange& range, std::span<const float> x, std::span<const float> y,
                  const XYTraceScale& scale, std::vector<platform::ui::PixelPoint>& points) {
    points.clear();
    // A step of 0 would never leave the loop below.
    if (scale.flat() || range.Step < 1) return;
    const XYSampleWindow& w = range.Window;
    if (w.Start < 0) return;
    const auto bottom = static_cast<float>(scale.Bottom);
    const auto baseline = static_cast<float>(scale.Baseline);
    for (std::int64_t i = w.Start; i < w.End; i += range.Step) {
        if (i >= static_cast<std::int64_t>(x.size())) return;
        const std::int64_t j = w.yIndexOf(i);
        if (j < 0 || j >= static_cast<std::int64_t>(y.size())) return;
        const float px =
            static_cast<float>((x[static_cast<std::size_t>(i)] - scale.XMinimum) * scale.XFactor) + 750;
        float py =
            bottom - static_cast<float>((y[static_cast<std::size_t>(j)] - scale.YMinimum) * scale.YFactor);
        // Only Y is limited; X may fall outside the plot area. The top is applied last, so it wins
        // over a baseline that lies above it.
        if (py > baseline) py = baseline;
        if (py < kPlotTop) py = kPlotTop;
        const std::optional<std::int32_t> pixelX = pixelOf(px, scale.TwipsPerPixelX);
        const std::optional<std::int32_t> pixelY = pixelOf(py, scale.TwipsPerPixelY);
        if (!pixelX || !pixelY) return;
        points.push_back({*pixelX, *pixelY});
    }
}

}  // namespace analysis::xy3d
