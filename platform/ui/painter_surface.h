#pragma once
// The drawing surface over QPainter, shared by the window's image and the printer page.

#include "platform/ui/colour.h"
#include "platform/ui/draw_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    void deviceChanged() {
        m_fonts.clear();
        m_setFontCache = nullptr;
    }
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
    void drawPicture(const SurfacePicture& picture, double x, double y, double width, double height) override;
    double measureWidth(std::string_view text) const override;
    double measureHeight(std::string_view text) const override;

    double devicePerTwip() const { return m_devicePerTwip; }
    void setDevicePerTwip(double factor) { m_devicePerTwip = factor; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    /// A font as the device draws it, with the widths and laid-out texts it has drawn: a picture
    /// drawn again with the same texts lays out and measures nothing anew.
    struct FontCache {
        SurfaceFont Font;
        QFont Qt;
        QFontMetricsF Metrics;
        std::unordered_map<std::string, double, TextHash, std::equal_to<>> Widths;
        std::unordered_map<std::string, QStaticText, TextHash, std::equal_to<>> Texts;
    };
    struct PreparedPen {
        SurfacePen Pen;
        double ScreenPixel = 0;
        QPen Qt;
    };

    double map(double twips) const;
    QPainter& prepare(const SurfacePen& pen, const ColorValue* fill);
    /// The Qt pen of a surface pen; made once and kept.
    const QPen& qtPen(const SurfacePen& pen, double screenPixel);
    FontCache& fontCache() const;
    const QFontMetricsF& metrics() const { return fontCache().Metrics; }

    double m_devicePerTwip;
    bool m_snap;
    mutable std::vector<std::unique_ptr<FontCache>> m_fonts;
    // The Qt pens and brush of the drawing steps, kept while they are asked for again: making
    // them anew costs an allocation each, and every redraw and cursor move draws with the same.
    std::vector<PreparedPen> m_pens;
    std::optional<std::pair<ColorValue, QBrush>> m_brush;
    // The painter's font as last set and the cache entry it came from: setting a font costs an
    // allocation, and the painter keeps it until it is ended.
    QFont m_setFont;
    const FontCache* m_setFontCache = nullptr;
    // The polygon handed to Qt, kept so that its storage serves every trace. In floating point,
    // as the raster engine would otherwise copy every long polyline to a new array.
    QPolygonF m_polygon;
};

}  // namespace platform::ui
