#pragma once
// The 3D plot's colour scale: a rainbow from red at the top of the Z range down through
// magenta, blue, cyan, green and yellow to orange at the floor, the legend of it painted
// beside the box, and a plain blue ramp offered beside it.

#include <array>
#include <cstddef>

#include "analysis/xy3d/plot3d/projection.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot3d {

using platform::ui::ColorValue;

/// 0x00BBGGRR of red, green and blue.
constexpr ColorValue rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

/// The colour of a Z value's fraction of its range (0 the minimum, 1 the maximum): red at 1,
/// orange (255, 129, 0) at 0; fractions outside 0..1 take the colour of the nearer end, and
/// one that is not a number that of 0.
ColorValue GetRainbowColor(float fraction);

/// Blue from 255 at 0 down to 0 at 1, no red or green.
ColorValue GetPlotColor(float fraction);

/// The legend's colours from its top (red) to its bottom (orange).
inline constexpr std::size_t kRainbowBars = 5 * 256 + 129;
const std::array<ColorValue, kRainbowBars>& rainbowLegend();

/// The legend: a column of bars 125 twips wide, 200 right of the right wall's top edge, from
/// the box top down to one bar below its floor.
void PaintRainbow(platform::ui::DrawSurface& picture, const BoxGeometry& box);

}  // namespace analysis::plot3d
