#pragma once
// A drawing surface on an image the window keeps: the picture persists between paints (the window
// shows the image), and XOR marks erase themselves when drawn a second time.

#include "platform/ui/painter_surface.h"

#include <QImage>

#include <functional>
#include <optional>

namespace platform::ui {

class ImageSurface : public PainterSurface {
public:
    /// A picture of the given size in pixels, cleared to `BackColor`.
    ImageSurface(int widthPixels, int heightPixels);
    ~ImageSurface() override;

    double Width() const override;
    double Height() const override;

    /// New size in pixels: what was drawn stays at the top left, new area in `BackColor`.
    void resize(int widthPixels, int heightPixels);
    /// The picture as drawn so far.
    const QImage& image();
    /// Called after every drawing step (the window schedules a repaint).
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    QPainter& painter() override;
    /// Exclusive-or lines (the cursors) and dotted or dashed lines along the axes go straight to
    /// the pixels, as the painter would draw them; every other line goes through the painter.
    void drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) override;
    /// One-pixel solid polylines inside the picture are set straight into the pixels, the same
    /// pixels as the painter's; every other polyline goes through the painter.
    void drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) override;
    QPaintDevice* device() const override { return const_cast<QImage*>(&m_image); }
    void touched() override;

private:
    void endPainting();

    QImage m_image;
    std::optional<QPainter> m_painter;
    std::function<void()> m_changed;
};

}  // namespace platform::ui
