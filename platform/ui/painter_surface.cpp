/*
 * Draws shapes, text and pictures, placed in twips (polylines in pixels), through a QPainter that
 * the derived class supplies. Shape methods get their mode, pen and brush from prepare; clearTo,
 * drawText and drawPicture set what they need themselves, since the painter keeps its state
 * between calls. Each drawing method ends in touched(). Widths and laid-out texts are kept per
 * font and belong to one device, so deviceChanged must drop them when the device changes.
 */
#include "platform/ui/painter_surface.h"

#include "platform/ui/twips.h"

#include <QImage>
#include <QPolygon>

#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

// XOR drawn twice gives back what was there: 5 xor 3 is 6, and 6 xor 3 is 5 again.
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
    case DrawStyle::DashDot: return Qt::DashDotLine;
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

// Only a snapping surface rounds, and halves go to the even neighbour in the default rounding
// mode: 2.5 becomes 2, 3.5 becomes 4.
double PainterSurface::map(double twips) const {
    const double device = twips * m_devicePerTwip;
    return m_snap ? std::nearbyint(device) : device;
}

namespace {

// Kept pens and texts a surface holds at most; past them it starts afresh.
constexpr std::size_t kKeptPens = 32;
// Counted per font, and separately for widths and laid-out texts. A full map is emptied whole, so
// the 513th text drops the 512 before it.
constexpr std::size_t kKeptTexts = 512;

}  // namespace

// The reference points into m_pens, which the next call may clear or reallocate, so use it at
// once. The mode is not compared, as it is set on the painter and not on the pen.
const QPen& PainterSurface::qtPen(const SurfacePen& pen, double screenPixel) {
    for (const PreparedPen& kept : m_pens) {
        if (kept.Pen.colour == pen.colour && kept.Pen.style == pen.style &&
            kept.Pen.widthPixels == pen.widthPixels && kept.ScreenPixel == screenPixel)
            return kept.Qt;
    }
    if (m_pens.size() >= kKeptPens) m_pens.clear();
    QPen qpen(toQColor(pen.colour));
    qpen.setStyle(penStyleOf(pen.style));
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
    qpen.setWidthF(pen.widthPixels <= 1 && m_snap ? 0.0 : pen.widthPixels * screenPixel);
    qpen.setCapStyle(Qt::FlatCap);
    m_pens.push_back(PreparedPen{pen, screenPixel, qpen});
    return m_pens.back().Qt;
}

QPainter& PainterSurface::prepare(const SurfacePen& pen, const ColorValue* fill) {
    QPainter& p = painter();
    // Marks drawn twice must restore every pixel, so nothing is blended at the edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(compositionOf(pen.mode));
    p.setPen(qtPen(pen, kTwipsPerPixel * m_devicePerTwip));
    if (!fill) {
        p.setBrush(Qt::NoBrush);
    } else {
        if (!m_brush || m_brush->first != *fill) m_brush.emplace(*fill, QBrush(toQColor(*fill)));
        p.setBrush(m_brush->second);
    }
    return p;
}

// Entries are held by pointer so that references to them, and m_setFontCache, stay valid while
// m_fonts grows.
PainterSurface::FontCache& PainterSurface::fontCache() const {
    const SurfaceFont& wanted = font();
    for (const auto& kept : m_fonts) {
        if (kept->Font == wanted) return *kept;
    }
    QFont qfont = toQFont(wanted, device());
    m_fonts.push_back(
        std::make_unique<FontCache>(FontCache{wanted, qfont, QFontMetricsF(qfont, device()), {}, {}}));
    return *m_fonts.back();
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
        // Without a pen the fill stops short of the far edge: corners at 10 and 20 would fill 10
        // to 19, and the added unit brings in 20.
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
    p.setPen(qtPen(SurfacePen{colour}, kTwipsPerPixel * m_devicePerTwip));
    FontCache& cache = fontCache();
    // A painter begun anew has lost the font even when the cache entry is the same; isCopyOf
    // detects that. The font is read back after setting because the painter may store its own
    // resolved copy.
    if (m_setFontCache != &cache || !p.font().isCopyOf(m_setFont)) {
        p.setFont(cache.Qt);
        m_setFont = p.font();
        m_setFontCache = &cache;
    }
    auto kept = cache.Texts.find(text);
    if (kept == cache.Texts.end()) {
        if (cache.Texts.size() >= kKeptTexts) cache.Texts.clear();
        QStaticText laidOut(toQString(text));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        kept = cache.Texts.emplace(std::string(text), std::move(laidOut)).first;
    }
    // The text's top at y: its base line one ascent below.
    p.drawStaticText(QPointF(map(x), map(y)), kept->second);
    touched();
}

void PainterSurface::drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) {
    QPainter& p = prepare(pen, nullptr);
    const double scale = kTwipsPerPixel * m_devicePerTwip;
    m_polygon.resize(static_cast<qsizetype>(points.size()));
    QPointF* out = m_polygon.data();
    if (m_snap && scale == 1.0) {
        for (const PixelPoint& point : points) *out++ = QPointF(point.x, point.y);
    } else {
        for (const PixelPoint& point : points) *out++ = QPointF(point.x * scale, point.y * scale);
    }
    p.drawPolyline(m_polygon);
    touched();
}

void PainterSurface::drawPicture(const SurfacePicture& picture, double x, double y, double width,
                                 double height) {
    // The image wraps the picture's memory without copying it, so Pixels must hold Width * Height
    // * 4 bytes, with no padding between rows.
    const QImage image(reinterpret_cast<const uchar*>(picture.Pixels.data()), picture.Width, picture.Height,
                       picture.Width * 4, QImage::Format_ARGB32);
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const double left = map(x);
    const double top = map(y);
    // Both edges are mapped and then subtracted, so that adjoining pictures meet. At 0.1 units a
    // twip with snapping, x 14 and width 14 give edges 1 and 3, and a neighbour at 28 starts at 3;
    // mapping the width alone would give 1 and leave a gap.
    p.drawImage(QRectF(left, top, map(x + width) - left, map(y + height) - top), image);
    touched();
}

double PainterSurface::measureWidth(std::string_view text) const {
    FontCache& cache = fontCache();
    auto kept = cache.Widths.find(text);
    if (kept == cache.Widths.end()) {
        if (cache.Widths.size() >= kKeptTexts) cache.Widths.clear();
        kept =
            cache.Widths.emplace(std::string(text), cache.Metrics.horizontalAdvance(toQString(text))).first;
    }
    return kept->second / m_devicePerTwip;
}

// The text is ignored: the result is one line's height in the current font, even for an empty
// text.
double PainterSurface::measureHeight(std::string_view) const { return metrics().height() / m_devicePerTwip; }

}  // namespace platform::ui
