#pragma once
// Form and drawing sizes are given in twips; the screen has 15 twips a pixel.

#include <cmath>

namespace platform::ui {

inline constexpr int kTwipsPerPixel = 15;

/// Pixels of a length in twips, rounded to the nearest pixel. Halves would go to the even
/// neighbour, but 15 is odd, so no length in whole twips lies halfway between two pixels.
constexpr int twipsToPixels(int twips) {
    int q = twips / kTwipsPerPixel;
    int r = twips % kTwipsPerPixel;
    if (r < 0) {
        r += kTwipsPerPixel;
        --q;
    }
    return 2 * r > kTwipsPerPixel ? q + 1 : q;
}

/// Pixels of a length in twips that need not be whole, rounded to the nearest pixel (halves
/// away from zero).
inline int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

/// Twips of a length in pixels.
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace platform::ui
