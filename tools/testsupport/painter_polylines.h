#pragma once
// A window's picture that draws every polyline through the painter, as pictures did before
// one-pixel lines were set straight into the pixels: tests compare the two pictures pixel for pixel.

#include "platform/ui/image_surface.h"

namespace test_support {

class PainterPolylines : public platform::ui::ImageSurface {
public:
    using ImageSurface::ImageSurface;

protected:
    void drawPolyline(std::span<const platform::ui::PixelPoint> points,
                      const platform::ui::SurfacePen& pen) override {
        PainterSurface::drawPolyline(points, pen);
    }
};

}  // namespace test_support
