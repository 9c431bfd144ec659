#pragma once
// The drawing surface over QPainter, shared by the window's image and the printer page.

#include "platform/ui/colour.h"
#include "platform/ui/draw_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>

#include <optional>

namespace platform::ui {

class PainterSurface : public DrawSurface {
public:
    /// The Qt font of a surface font on a device.
    static QFont toQFont(const SurfaceFont& font, QPaintDevice* device);

protected:
    /// `devicePerTwip` device units a twip; `snap` rounds positions to whole device units (the screen).
    PainterSurface(double devicePerTwip, bool snap) : m_devicePerTwip(devicePerTwip), m_snap(snap) {}

    /// The painter of the target, begun; a back-end opens it on first use.
    virtual QPainter& painter() = 0;
    /// The paint device, for font metrics.
    virtual QPaintDevice* device() const = 0;
    /// Called when the device changes (a new image or page size) so font metrics are taken again.
    void deviceChanged() { m_metrics.reset(); }
    virtual void touched() {}

    void clearTo(ColorValue colour) override;
    void drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) override;
    void drawBox(double x1, double y1, double x2, double y2, const SurfacePen& pen,
                 const ColorValue* fill) override;
    void drawCircle(double x, double y, double radius, const SurfacePen& pen,
                    const ColorValue* fill) override;
    void drawPoint(double x, double y, const SurfacePen& pen) override;
    void drawText(double x, double y, std::string_view text, ColorValue colour) override;
    void drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) override;
    double measureWidth(std::string_view text) const override;
    double measureHeight(std::string_view text) const override;

    double devicePerTwip() const { return m_devicePerTwip; }
    void setDevicePerTwip(double factor) { m_devicePerTwip = factor; }

private:
    double map(double twips) const;
    QPainter& prepare(const SurfacePen& pen, const ColorValue* fill);
    const QFontMetricsF& metrics() const;
    void fontChanged() override { m_metrics.reset(); }

    double m_devicePerTwip;
    bool m_snap;
    mutable std::optional<QFont> m_qfont;
    mutable std::optional<QFontMetricsF> m_metrics;
    // The Qt pen and brush of the last drawing step, kept while the next asks for the same:
    // making them anew costs an allocation each, and a cursor move draws several steps.
    struct PreparedPen {
        SurfacePen Pen;
        double ScreenPixel = 0;
        QPen Qt;
    };
    std::optional<PreparedPen> m_pen;
    std::optional<std::pair<ColorValue, QBrush>> m_brush;
    // The polygon handed to Qt, kept so that its storage serves every trace.
    QPolygon m_polygon;
};

}  // namespace platform::ui
