#pragma once
// What the calibration graph and its printout both draw with: positions taken to whole twips
// and a text printed at a place.

#include <cmath>
#include <string_view>

#include "platform/core/number_rules.h"
#include "platform/ui/draw_surface.h"

namespace shared::calibration_drawing {

/// A position taken to the nearest whole twip; false when it does not fit 32 bits, which ends
/// the drawing of that procedure quietly.
inline bool twip(double v, double& out) {
    const double r = platform::roundHalfEven(v);
    if (!(std::fabs(r) <= 2147483647.0)) return false;
    out = r;
    return true;
}

inline void printAt(platform::ui::DrawSurface& surface, double x, double y, std::string_view text) {
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
}

}  // namespace shared::calibration_drawing
