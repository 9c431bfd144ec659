#include "platform/ui/image_surface.h"

#include "platform/ui/thin_polyline.h"
#include "platform/ui/twips.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// 96 dots per inch, so point sizes give the same pixel sizes as on the screen the layouts were made for.
constexpr int kDotsPerMeter = 3780;

QImage blankImage(int widthPixels, int heightPixels, ColorValue colour) {
    QImage image(std::max(widthPixels, 1), std::max(heightPixels, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(toQColor(colour));
    return image;
}

}  // namespace

ImageSurface::ImageSurface(int widthPixels, int heightPixels)
    : PainterSurface(1.0 / kTwipsPerPixel, true),
      m_image(blankImage(widthPixels, heightPixels, BackColor())) {}

ImageSurface::~ImageSurface() { endPainting(); }

double ImageSurface::Width() const { return pixelsToTwips(m_image.width()); }

double ImageSurface::Height() const { return pixelsToTwips(m_image.height()); }

void ImageSurface::resize(int widthPixels, int heightPixels) {
    if (widthPixels == m_image.width() && heightPixels == m_image.height()) {
        return;
    }
    endPainting();
    QImage grown = blankImage(widthPixels, heightPixels, BackColor());
    {
        QPainter copy(&grown);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, m_image);
    }
    m_image = std::move(grown);
    deviceChanged();
    touched();
}

const QImage& ImageSurface::image() {
    endPainting();
    return m_image;
}

void ImageSurface::drawLine(double x1, double y1, double x2, double y2, const SurfacePen& pen) {
    const double scale = devicePerTwip();
    // Exclusive-or lines, and dotted or dashed ones (the painter's stroker makes their pattern
    // anew for every line, on the heap), along an axis.
    const bool xorLine = pen.mode == DrawMode::XorPen && pen.style == DrawStyle::Solid;
    const bool patterned = pen.mode == DrawMode::CopyPen && pen.style != DrawStyle::Solid;
    if ((!xorLine && !patterned) || pen.widthPixels > 1 || scale * kTwipsPerPixel != 1.0) {
        PainterSurface::drawLine(x1, y1, x2, y2, pen);
        return;
    }
    const double ax = std::nearbyint(x1 * scale);
    const double ay = std::nearbyint(y1 * scale);
    const double bx = std::nearbyint(x2 * scale);
    const double by = std::nearbyint(y2 * scale);
    if (ax != bx && ay != by) {
        PainterSurface::drawLine(x1, y1, x2, y2, pen);
        return;
    }
    // Whole pixels from the lower end up to the higher one, which is left out, whichever way the
    // line runs, as the painter's one-pixel pen with flat caps covers them; a line of no length
    // is its one pixel.
    const QRgb colour = toQColor(pen.colour).rgb();
    const QRgb flip = colour & 0x00FFFFFFu;
    // The painter's patterns for a one-pixel pen, from the lower end: a dot is one pixel on and
    // two off, a dash four on and two off.
    const int period = pen.style == DrawStyle::Dot ? 3 : 6;
    const int on = pen.style == DrawStyle::Dot ? 1 : 4;
    const auto mark = [&](QRgb& pixel, int step) {
        if (xorLine) {
            pixel ^= flip;
        } else if (step % period < on) {
            pixel = colour | 0xFF000000u;
        }
    };
    const auto span = [](double a, double b, int limit) {
        const double low = std::min(a, b);
        const double high = a == b ? a + 1 : std::max(a, b);
        return std::pair<int, int>{static_cast<int>(std::clamp(low, 0.0, static_cast<double>(limit))),
                                   static_cast<int>(std::clamp(high, 0.0, static_cast<double>(limit)))};
    };
    const int w = m_image.width();
    const int h = m_image.height();
    if (ax == bx) {
        if (ax < 0 || ax >= w) return;
        const auto x = static_cast<int>(ax);
        const auto [from, to] = span(ay, by, h);
        for (int y = from; y < to; ++y) mark(reinterpret_cast<QRgb*>(m_image.scanLine(y))[x], y - from);
    } else {
        if (ay < 0 || ay >= h) return;
        QRgb* row = reinterpret_cast<QRgb*>(m_image.scanLine(static_cast<int>(ay)));
        const auto [from, to] = span(ax, bx, w);
        for (int x = from; x < to; ++x) mark(row[x], x - from);
    }
    touched();
}

void ImageSurface::drawPolyline(std::span<const PixelPoint> points, const SurfacePen& pen) {
    const bool thinSolid = pen.mode == DrawMode::CopyPen && pen.style == DrawStyle::Solid &&
                           pen.widthPixels <= 1 && devicePerTwip() * kTwipsPerPixel == 1.0 &&
                           m_image.format() == QImage::Format_RGB32;
    if (thinSolid) {
        const PixelRows rows{reinterpret_cast<std::uint32_t*>(m_image.bits()), m_image.width(),
                             m_image.height(), m_image.bytesPerLine() / 4};
        if (drawsAsPainter(rows, points)) {
            drawThinPolyline(rows, points, toQColor(pen.colour).rgb());
            touched();
            return;
        }
    }
    PainterSurface::drawPolyline(points, pen);
}

QPainter& ImageSurface::painter() {
    if (!m_painter) {
        m_painter.emplace(&m_image);
    }
    return *m_painter;
}

void ImageSurface::touched() {
    if (m_changed) {
        m_changed();
    }
}

void ImageSurface::endPainting() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

}  // namespace platform::ui
