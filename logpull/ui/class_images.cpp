/*
 * Paints the icons that mark a channel's class, one per entry of a colour and letter table; the
 * position in the table is the image index.
 */
#include "logpull/ui/class_images.h"

#include <QPainter>
#include <QPixmap>

namespace logpull::ui {

std::array<QIcon, kClassImages> buildClassImages() {
    // A coloured tile with the class letter stands for each image of the list.
    static constexpr struct {
        QRgb colour;
        char letter;
    } kLooks[kClassImages] = {
        {0x2E7D32, 'A'}, {0x1565C0, 'D'}, {0xC62828, 'E'}, {0xF9A825, 'T'},
        {0x6A1B9A, 'M'}, {0x00838F, 'G'}, {0x4E342E, 'P'},
    };
    std::array<QIcon, kClassImages> images;
    for (int i = 0; i < kClassImages; ++i) {
        QPixmap tile(16, 16);
        // A new pixmap holds undefined pixels; clearing it keeps the corners outside the rounded
        // tile see-through.
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        // QColor ignores the alpha byte of a QRgb, so 0x2E7D32 paints opaque.
        painter.setBrush(QColor(kLooks[i].colour));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(kLooks[i].letter)));
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        images[static_cast<std::size_t>(i)] = QIcon(tile);
    }
    return images;
}

}  // namespace logpull::ui
