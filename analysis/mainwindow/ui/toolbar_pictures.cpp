/*
 * Paints a toolbar button's icon afresh on each call, from a table that pairs the button's number
 * with a glyph and a colour. The first row with the number is drawn on a transparent square, the
 * frame first and the glyph over it, both with one pen. A number without a row yields a null icon.
 */
#include "analysis/mainwindow/ui/toolbar_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace analysis::mainwindow::ui {
namespace {

constexpr int kSize = 24;

// Colours by the kind of command: folders and outings, windows, zoom, channels, calibrations
// and math, laps.
constexpr QRgb kData = 0x1F5FA8;
constexpr QRgb kWindow = 0x2E7D32;
constexpr QRgb kZoom = 0xB26A00;
constexpr QRgb kChannel = 0x7B1FA2;
constexpr QRgb kCalibration = 0xB71C1C;
constexpr QRgb kPlain = 0x455A64;

struct Picture {
    int Number;
    const char* Glyph;  // UTF-8
    QRgb Colour;
};
constexpr Picture kPictures[] = {
    {2, "F+", kData},           {3, "O+", kData},          {4, "L+", kData},
    {5, "C+", kData},           {7, "i", kPlain},          {8, "P", kPlain},
    {9, "\u223F", kWindow},     {10, "T", kWindow},        {11, "R", kWindow},
    {13, "+", kZoom},           {14, "\u2212", kZoom},     {15, "[ ]", kZoom},
    {16, "\u2194", kZoom},      {18, "\u25CF", kChannel},  {19, "\u2261", kChannel},
    {20, "|\u00B7|", kChannel}, {21, "Cal", kCalibration}, {22, "ECU", kCalibration},
    {24, "fx", kCalibration},   {25, "K", kCalibration},   {26, "\u25C0", kData},
    {27, "\u25B6", kData},
};

}  // namespace

QIcon toolbarPicture(int number) {
    for (const Picture& picture : kPictures) {
        if (picture.Number != number) continue;
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // QColor built from a QRgb ignores the alpha byte, so the table's colours, whose alpha is
        // zero, still paint opaque.
        const QColor colour(picture.Colour);
        p.setPen(QPen(colour, 1.5));
        // The 1.5 wide pen reaches 0.75 beyond the rectangle, so the frame covers 0.75 to 23.25
        // and is not cut off at the edge.
        p.drawRoundedRect(QRectF(1.5, 1.5, kSize - 3, kSize - 3), 4, 4);
        const QString glyph = QString::fromUtf8(picture.Glyph);
        QFont font;
        // Three characters such as "Cal" need the smaller font to fit inside the frame; "fx" gets
        // 12 pixels.
        font.setPixelSize(glyph.size() > 2 ? 8 : 12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, glyph);
        return QIcon(pixmap);
    }
    return {};
}

}  // namespace analysis::mainwindow::ui
