#include "platform/ui/painter_surface.h"

#include "platform/ui/twips.h"

#include <QPolygon>

#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

QPainter::CompositionMode compositionOf(DrawMode mode) {
    switch (mode) {
    case DrawMode::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case DrawMode::MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case DrawMode::CopyPen: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

Qt::PenStyle penStyleOf(DrawStyle style) {
    switch (style) {
    case DrawStyle::Dash: return Qt::DashLine;
    case DrawStyle::Dot: return Qt::DotLine;
    case DrawStyle::Solid: break;
    }
    return Qt::SolidLine;
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont PainterSurface::toQFont(const SurfaceFont& font, QPaintDevice* device) {
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    return device ? QFont(qfont, device) : qfont;
}

double PainterSurface::map(double twips) const {
    const double device = twips * m_devicePerTwip;
    return m_snap ? std::nearbyint(device) : device;
}

QPainter& PainterSurface::prepare(const SurfacePen& pen, const ColorValue* fill) {
    QPainter& p = painter();
    // Marks drawn twice must restore every pixel, so nothing is blended at the edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(compositionOf(pen.mode));
    const double screenPixel = kTwipsPerPixel * m_devicePerTwip;
    if (!m_pen || m_pen->Pen.colour != pen.colour || m_pen->Pen.style != pen.style ||
        m_pen->Pen.widthPixels != pen.widthPixels || m_pen->ScreenPixel != screenPixel) {
        QPen qpen(toQColor(pen.colour));
        qpen.setStyle(penStyleOf(pen.style));
        qpen.setWidthF(pen.widthPixels <= 1 && m_snap ? 0.0 : pen.widthPixels * screenPixel);
        qpen.setCapStyle(Qt::FlatCap);
        m_pen = PreparedPen{pen, screenPixel, qpen};
    }
    p.setPen(m_pen->Qt);
    if (!fill) {
        p.setBrush(Qt::NoBrush);
    } else {
        if (!m_brush || m_brush->first != *fill) m_brush.emplace(*fill, QBrush(toQColor(*fill)));
        p.setBrush(m_brush->second);
    }
    return p;
}

void PainterSurface::clearTo(ColorValue colour) {
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRectF(0, 0, map(Width()) + 1, map(Height()) + 1), toQColor(colour));
    touched();
}

void PainterSurface::drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) {
    prepare(pen, nullptr).drawLine(QPointF(map(x1), map(y1)), QPointF(map(x2), map(y2)));
    touched();
}

void PainterSurface::drawBox(double x1, double y1, double x2, double y2, const SurfacePen& pen,
                             const ColorValue* fill) {
    const QRectF rect = QRectF(QPointF(map(x1), map(y1)), QPointF(map(x2), map(y2))).normalized();
    QPainter& p = prepare(pen, fill);
    if (fill && *fill == pen.colour) {
        // A filled box covers its corners exactly once, so XOR and mask pen stay reversible.
        p.setPen(Qt::NoPen);
        p.drawRect(rect.adjusted(0, 0, 1, 1));
    } else {
        p.drawRect(rect);
    }
    touched();
}

void PainterSurface::drawCircle(double x, double y, double radius, const SurfacePen& pen,
                                const ColorValue* fill) {
    const double r = map(radius);
    prepare(pen, fill).drawEllipse(QPointF(map(x), map(y)), r, r);
    touched();
}

void PainterSurface::drawPoint(double x, double y, const SurfacePen& pen) {
    prepare(pen, nullptr).drawPoint(QPointF(map(x), map(y)));
    touched();
}

void PainterSurface::drawText(double x, double y, std::string_view text, ColorValue colour) {
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(toQColor(colour));
    const QFontMetricsF& fontMetrics = metrics();
    p.setFont(*m_qfont);
    p.drawText(QPointF(map(x), map(y) + fontMetrics.ascent()), toQString(text));
    touched();
}

void PainterSurface::drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) {
    QPainter& p = prepare(pen, nullptr);
    const double scale = kTwipsPerPixel * m_devicePerTwip;
    if (m_snap && scale == 1.0) {
        m_polygon.resize(static_cast<qsizetype>(points.size()));
        QPoint* out = m_polygon.data();
        for (const PixelPoint& point : points) *out++ = QPoint(point.x, point.y);
        p.drawPolyline(m_polygon);
    } else {
        std::vector<QPointF> scaled;
        scaled.reserve(points.size());
        for (const PixelPoint& point : points) {
            scaled.emplace_back(point.x * scale, point.y * scale);
        }
        p.drawPolyline(scaled.data(), static_cast<int>(scaled.size()));
    }
    touched();
}

const QFontMetricsF& PainterSurface::metrics() const {
    if (!m_metrics) {
        m_qfont = toQFont(font(), device());
        m_metrics.emplace(*m_qfont, device());
    }
    return *m_metrics;
}

double PainterSurface::measureWidth(std::string_view text) const {
    return metrics().horizontalAdvance(toQString(text)) / m_devicePerTwip;
}

double PainterSurface::measureHeight(std::string_view) const { return metrics().height() / m_devicePerTwip; }

}  // namespace platform::ui
