/*
 * Paints the icons of the report dialogs in code, so none is loaded from an image file. Each
 * public function picks a drawing by number or enumerator and hands it to painted(), which
 * supplies a transparent square with an antialiased painter and turns the result into an icon.
 * Nothing is cached: every call paints again, so two icons of one picture have equal pixels but
 * are separate objects. A number without a drawing gives a null icon.
 */
#include "analysis/reports/ui/report_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace analysis::reports::ui {
namespace {

// Runs the drawing on a new pixmap of size by size pixels. A QPixmap needs the GUI application to
// exist, so no picture can be made before it. The painter is ended before the icon takes the
// pixmap, so the drawing is complete and the pixmap is no longer in use as a paint device.
QIcon painted(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

void stackedWindows(QPainter& p) {
    // Back to front: i = 2 draws the window at 7.5, 7.5 first and i = 0 the one at 1.5, 1.5 last,
    // so the upper left window covers the others.
    for (int i = 2; i >= 0; --i) {
        const QRectF r(1.5 + 3 * i, 1.5 + 3 * i, 8, 7);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), QColor(0, 0, 128));
    }
}

// The text is centred in a fixed 16 by 16 box, so this suits only the 16-pixel pictures. The font
// size is in pixels, not points, so the screen's resolution does not change the fit.
void glyph(QPainter& p, const QString& text, QColor colour, int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

}  // namespace

QIcon reportKindPicture(int kind) {
    switch (kind) {
    case 0:  // a chequered flag
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(QColor(96, 64, 32), 1.5));
            p.drawLine(QPointF(2.5, 1), QPointF(2.5, 15));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Four by three squares of 3 pixels fill 12 by 9, the size of the frame drawn
                    // below. Squares with an even x + y are black, so the pattern starts black at
                    // the top of the pole.
                    p.fillRect(QRectF(3 + 3 * x, 2 + 3 * y, 3, 3), (x + y) % 2 ? Qt::white : Qt::black);
                }
            }
            p.setPen(QPen(Qt::black, 0.6));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 2, 12, 9));
        });
    case 1:  // a globe
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(QColor(0, 64, 160), 1));
            p.setBrush(QColor(120, 180, 255));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
            p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
        });
    case 2: return painted(16, stackedWindows);
    case 3:  // a page with the letter alpha
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 0.5, 11, 15));
            glyph(p, QString::fromUtf8("\u03B1"), QColor(0, 0, 160), 12);
        });
    case 4:  // a circuit outline in red and black
        return painted(16, [](QPainter& p) {
            QPainterPath track;
            track.moveTo(3, 12);
            track.cubicTo(0, 6, 4, 1, 8, 3);
            track.cubicTo(11, 4, 10, 7, 13, 6);
            track.cubicTo(16, 5, 16, 12, 12, 13);
            track.closeSubpath();
            // The same path is stroked twice: the red line of 1.4 over the black one of 3 leaves
            // 0.8 of black on either side.
            p.setPen(QPen(Qt::black, 3));
            p.drawPath(track);
            p.setPen(QPen(QColor(220, 0, 0), 1.4));
            p.drawPath(track);
        });
    default: return {};
    }
}

QIcon channelPicture(int number) {
    switch (number) {
    case 1:  // a sensor with an arrow
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(192, 192, 192));
            p.drawEllipse(QRectF(1.5, 5.5, 8, 8));
            p.setPen(QPen(QColor(200, 0, 0), 1.5));
            p.drawLine(QPointF(8, 7), QPointF(14, 2));
            p.drawLine(QPointF(14, 2), QPointF(10.5, 2.5));
            p.drawLine(QPointF(14, 2), QPointF(13.5, 5.5));
        });
    case 2:  // a chart with square-wave traces
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.5, 0.5, 15, 15));
            p.setPen(QPen(QColor(0, 128, 0), 1));
            p.drawPolyline(QPolygonF({{2, 7}, {5, 7}, {5, 3}, {9, 3}, {9, 7}, {14, 7}}));
            p.setPen(QPen(QColor(0, 0, 200), 1));
            p.drawPolyline(
                QPolygonF({{2, 13}, {4, 13}, {4, 10}, {7, 10}, {7, 13}, {11, 13}, {11, 10}, {14, 10}}));
        });
    case 3: return painted(16, stackedWindows);
    case 4:  // a can
        return painted(16, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(200, 160, 40));
            p.drawRect(QRectF(3.5, 3.5, 9, 10));
            // The ellipses come after the body and are centred on its top and bottom edges, 3.5
            // and 13.5, so they round off the straight edges.
            p.drawEllipse(QRectF(3.5, 1.5, 9, 4));
            p.drawEllipse(QRectF(3.5, 11.5, 9, 4));
        });
    case 5: return painted(16, [](QPainter& p) { glyph(p, "f(x)", QColor(0, 0, 160), 8); });
    case 6:  // a yellow speech balloon
        return painted(16, [](QPainter& p) {
            QPainterPath balloon;
            balloon.addRoundedRect(QRectF(0.5, 0.5, 15, 10), 4, 4);
            balloon.moveTo(4, 10);
            balloon.lineTo(3, 15);
            balloon.lineTo(8, 10);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(255, 230, 60));
            p.drawPath(balloon.simplified());
        });
    default: return {};
    }
}

QIcon buttonPicture(ButtonPicture picture) {
    switch (picture) {
    case ButtonPicture::New:
        return painted(18, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{3.5, 1.5}, {11, 1.5}, {14.5, 5}, {14.5, 16.5}, {3.5, 16.5}}));
            p.drawPolyline(QPolygonF({{11, 1.5}, {11, 5}, {14.5, 5}}));
        });
    case ButtonPicture::Edit:
        return painted(18, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(240, 200, 80));
            p.drawPolygon(QPolygonF({{1.5, 6.5}, {6, 6.5}, {7.5, 8}, {13.5, 8}, {13.5, 16.5}, {1.5, 16.5}}));
            p.setBrush(QColor(255, 225, 120));
            p.drawPolygon(QPolygonF({{3.5, 10}, {16.5, 10}, {13.5, 16.5}, {1.5, 16.5}}));
            p.setPen(QPen(QColor(0, 100, 0), 1.4));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock: this runs from 30 to 180 degrees.
            p.drawArc(QRectF(8, 1.5, 8, 9), 30 * 16, 150 * 16);
            p.drawLine(QPointF(15, 5), QPointF(16.5, 7.5));
            p.drawLine(QPointF(15, 5), QPointF(13, 7));
        });
    case ButtonPicture::Delete:
        return painted(18, [](QPainter& p) {
            p.setPen(QPen(Qt::black, 2.5));
            p.drawLine(QPointF(4, 4), QPointF(14, 14));
            p.drawLine(QPointF(14, 4), QPointF(4, 14));
        });
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

}  // namespace analysis::reports::ui
