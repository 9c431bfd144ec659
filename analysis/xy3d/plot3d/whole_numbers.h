#pragma once
// Whole numbers of the 3D plot's geometry: a fraction rounded to the nearest whole number with
// halves to the even neighbour, and a failure (none) when it is not finite or lies outside the
// 32-bit range the window keeps its twips in.

#include <cstdint>
#include <optional>

#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"

namespace analysis::plot3d {

inline std::optional<std::int32_t> wholeLong(double value) {
    const double r = platform::roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

/// A twips position as a screen pixel: rounded, then divided by the 15 twips of a pixel
/// truncating towards zero, as positions passed straight to the device are.
inline std::optional<std::int32_t> pixelOf(double twips) {
    const auto whole = wholeLong(twips);
    if (!whole) return std::nullopt;
    return *whole / platform::ui::kTwipsPerPixel;
}

}  // namespace analysis::plot3d
