#include "platform/ui/image_surface.h"

#include "platform/ui/twips.h"

#include <algorithm>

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
