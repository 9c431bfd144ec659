#include "analysis/xy3d/plot3d/colour_scale.h"

#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::plot3d {

namespace {

// A colour channel, whole and within 0..255.
int channel(double value) {
    const double v = platform::roundHalfEven(value);
    return v > 255 ? 255 : v > 0 ? static_cast<int>(v) : 0;
}

}  // namespace

ColorValue GetRainbowColor(float fraction) {
    if (std::isnan(fraction) || fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    // The band is found by comparing single-precision limits, its position in it computed with
    // the same limits in double precision.
    const float t = 1.0f - fraction;
    const double td = t;
    constexpr double kBand = 0.167;
    if (t <= 0.167f) return rgb(255, 0, channel(255 * td / kBand));
    if (t <= 0.334f) return rgb(channel(255 - 255 * (td - 0.167) / kBand), 0, 255);
    if (t <= 0.501f) return rgb(0, channel(255 * (td - 0.334) / kBand), 255);
    if (t <= 0.668f) return rgb(0, 255, channel(255 - 255 * (td - 0.501) / kBand));
    if (t <= 0.835f) return rgb(channel(255 * (td - 0.668) / kBand), 255, 0);
    return rgb(255, channel(255 - 128 * (td - 0.835) / kBand), 0);
}

ColorValue GetPlotColor(float fraction) {
    return rgb(0, 0, channel(255 - 255 * static_cast<double>(fraction)));
}

const std::array<ColorValue, kRainbowBars>& rainbowLegend() {
    static const std::array<ColorValue, kRainbowBars> colours = [] {
        std::array<ColorValue, kRainbowBars> c{};
        std::size_t n = 0;
        for (int v = 0; v <= 255; ++v) c[n++] = rgb(255, 0, v);    // red to magenta
        for (int v = 255; v >= 0; --v) c[n++] = rgb(v, 0, 255);    // magenta to blue
        for (int v = 0; v <= 255; ++v) c[n++] = rgb(0, v, 255);    // blue to cyan
        for (int v = 255; v >= 0; --v) c[n++] = rgb(0, 255, v);    // cyan to green
        for (int v = 0; v <= 255; ++v) c[n++] = rgb(v, 255, 0);    // green to yellow
        for (int v = 255; v >= 127; --v) c[n++] = rgb(255, v, 0);  // yellow to orange
        return c;
    }();
    return colours;
}

void PaintRainbow(platform::ui::DrawSurface& picture, const BoxGeometry& box) {
    const double x = box.RightTop.x + 200;
    const auto step = static_cast<float>(static_cast<double>(box.RightCorner.y - box.RightTop.y) / 1408);
    auto y = static_cast<float>(box.RightTop.y);
    for (ColorValue colour : rainbowLegend()) {
        picture.Box(x, y, x + 125, static_cast<double>(y) + step, colour, true);
        y += step;
    }
}

}  // namespace analysis::plot3d
