#include "platform/ui/suite_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform::ui {
namespace {

constexpr QRgb kTile = 0x17324D;
constexpr QRgb kTrace = 0xF2A900;

QPixmap paintedAt(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 64-unit square, scaled to the size asked for.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kTile));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // The flag's corner: four by three squares at the top right.
    constexpr double kSquare = 7;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            p.setBrush((row + column) % 2 == 0 ? QColor(Qt::white) : QColor(Qt::black));
            p.drawRect(QRectF(30 + column * kSquare, 9 + row * kSquare, kSquare, kSquare));
        }
    }
    // The trace: a lap's speed, braking into a corner and pulling away again.
    QPainterPath trace;
    trace.moveTo(9, 48);
    trace.lineTo(18, 30);
    trace.lineTo(25, 44);
    trace.lineTo(33, 38);
    trace.lineTo(42, 50);
    trace.lineTo(55, 35);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kTrace), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trace);
    return pixmap;
}

}  // namespace

QIcon suiteIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) icon.addPixmap(paintedAt(size));
    return icon;
}

}  // namespace platform::ui
