#pragma once
// One-pixel solid polylines through whole-pixel points, drawn straight into 32-bit pixels. Every
// pixel is the one the raster painter's aliased cosmetic pen sets for the same polyline: its steps
// along the major axis at pixel centres in 26.6 fixed point, the end pixel of each segment left
// to the next, the pixel a turn would repeat dropped and the one a sharp turn would miss put in.
// A trace of thousands of points is drawn this way in a fraction of the painter's time.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ui/draw_surface.h"

namespace platform::ui {

/// 32-bit pixels, `stride` pixels from one row to the next.
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

/// Whether `drawThinPolyline` draws these points as the painter would: at least two points, every
/// one inside the pixels, not ending where it began (the painter joins such a line's two ends);
/// pictures up to 16,384 pixels a side.
bool drawsAsPainter(const PixelRows& rows, std::span<const PixelPoint> points);

/// Sets the pixels of the polyline to `pixel`. The points must pass `drawsAsPainter`.
void drawThinPolyline(const PixelRows& rows, std::span<const PixelPoint> points, std::uint32_t pixel);

}  // namespace platform::ui
