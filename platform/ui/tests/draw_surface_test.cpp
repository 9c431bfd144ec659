/*
 * Draws lines, boxes, circles and text on recording, image and printer surfaces and checks what is
 * left behind: a list of items, pixels or a PDF file. Drawing coordinates are twips, fifteen to a
 * pixel, while images are read back in pixels. Colours go in as blue-green-red and are read back
 * as red-green-blue. A surface keeps its pen, fill, colours and text position between calls, so a
 * setter has to come before the drawing it should affect. Tests that paint or open widgets call
 * guiApp() first; the recorder tests do without it.
 */
#include "platform/ui/image_surface.h"
#include "platform/ui/printer_surface.h"
#include "platform/ui/recording_surface.h"
#include "platform/ui/surface_view.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tools/testsupport/gui_app.h"

namespace {

using namespace platform::ui;

// QImage::pixel() returns alpha in the top byte; the mask drops it so that results compare with
// plain 0xRRGGBB values.
std::uint32_t rgbAt(ImageSurface& surface, int x, int y) { return surface.image().pixel(x, y) & 0xFFFFFF; }

TEST(DrawSurfaceTest, ColoursAreStoredBlueGreenRedAndSystemColoursResolve) {
    // 0x80FFFF holds blue 80, green FF and red FF, which reads FFFF80 as red-green-blue. The
    // system colour index 99 is expected to come out black instead of failing.
    const struct {
        ColorValue colour;
        std::uint32_t rgb;
    } cases[] = {
        {0x0000FF, 0xFF0000},       {0xFF0000, 0x0000FF},        {0x80FFFF, 0xFFFF80},
        {kWhite, 0xFFFFFF},         {kButtonShadow, 0xA0A0A0},   {kButtonFace, 0xF0F0F0},
        {systemColor(8), 0x000000}, {systemColor(99), 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(toRgb(c.colour), c.rgb);
    }
}

TEST(DrawSurfaceTest, RecorderKeepsWhatWasDrawnWithItsPenAndTheTextPositionFollows) {
    RecordingSurface surface(9000, 6000);
    surface.Line(100, 200, 300, 400);
    EXPECT_EQ(surface.CurrentX(), 300);
    EXPECT_EQ(surface.CurrentY(), 400);

    surface.setDrawStyle(DrawStyle::Dot);
    surface.setDrawMode(DrawMode::XorPen);
    surface.Line(0, 0, 10, 10, kWhite);
    // Pen settings are stored with each item as it is drawn, so going back to Solid and CopyPen
    // here must not alter the dotted line already recorded.
    surface.setDrawStyle(DrawStyle::Solid);
    surface.setDrawMode(DrawMode::CopyPen);
    surface.Box(10, 20, 30, 40, 0x00FF00, true);
    surface.Box(10, 20, 30, 40, 0x00FF00, false);
    surface.setFillStyle(FillStyle::Solid);
    surface.setFillColor(0x123456);
    // The negative radius is recorded as its absolute value, 100. The fill style set just above
    // makes this circle filled, while the unfilled box drawn before it stays unfilled.
    surface.Circle(500, 600, -100, 0);

    surface.setCurrentX(750);
    surface.setCurrentY(1000);
    surface.setForeColor(0xFF);
    surface.Print("12.5", PrintEnd::StayOnLine);
    // StayOnLine moves the position right by the four characters of "12.5" and keeps the line; the
    // default ending used next returns x to 0 and goes one line down.
    EXPECT_EQ(surface.CurrentX(), 750 + 4 * RecordingSurface::kCharWidth);
    EXPECT_EQ(surface.CurrentY(), 1000);
    surface.Print("km/h");
    EXPECT_EQ(surface.CurrentX(), 0);
    EXPECT_EQ(surface.CurrentY(), 1000 + RecordingSurface::kLineHeight);

    const std::vector<DrawnItem>& items = surface.items();
    // Two lines, two boxes, a circle and two texts make seven. This is an ASSERT because the
    // checks below index into the list.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].pen.colour, kBlack) << "a line without a colour takes ForeColor";
    EXPECT_EQ(items[1].pen.style, DrawStyle::Dot);
    EXPECT_EQ(items[1].pen.mode, DrawMode::XorPen);
    EXPECT_EQ(items[2].kind, DrawnItem::Kind::FilledBox);
    EXPECT_EQ(items[3].kind, DrawnItem::Kind::Box);
    EXPECT_FALSE(items[3].filled);
    EXPECT_EQ(items[4].kind, DrawnItem::Kind::Circle);
    EXPECT_EQ(items[4].x2, 100) << "radius";
    EXPECT_TRUE(items[4].filled);
    EXPECT_EQ(items[4].fillColor, 0x123456);
    const DrawnItem* label = surface.findText("km/h");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 750 + 4 * RecordingSurface::kCharWidth);
    EXPECT_EQ(label->y1, 1000);
    EXPECT_EQ(label->pen.colour, 0xFF);
    EXPECT_EQ(surface.texts(), (std::vector<std::string>{"12.5", "km/h"}));

    surface.setBackColor(0x000000);
    // Cls drops the recorded items, remembers the back colour it cleared to and puts the text
    // position back at the origin.
    surface.Cls();
    EXPECT_TRUE(surface.items().empty()) << "a cleared picture shows nothing";
    EXPECT_EQ(surface.clearedTo(), 0x000000);
    EXPECT_EQ(surface.CurrentX(), 0);
    EXPECT_EQ(surface.CurrentY(), 0);
}

TEST(DrawSurfaceTest, RecorderTextSizesFollowTheFontSize) {
    RecordingSurface surface(1000, 1000);
    EXPECT_EQ(surface.TextWidth("00.00"), 5 * RecordingSurface::kCharWidth);
    // The degree sign takes two bytes in UTF-8, so counting bytes would give three character
    // widths here.
    EXPECT_EQ(surface.TextWidth("°C"), 2 * RecordingSurface::kCharWidth) << "characters, not bytes";
    // 16.5 points is twice 8.25, hence the doubled line height.
    surface.setFont(SurfaceFont{"Arial", 16.5, true, false});
    EXPECT_EQ(surface.TextHeight("0"), 2 * RecordingSurface::kLineHeight);
}

TEST(ImageSurfaceTest, XorMarkDrawnTwiceRestoresEveryPixel) {
    test_support::guiApp();
    // 200 by 120 pixels is 3000 by 1800 twips. The box below covers pixels 40 to 100 across and 20
    // to 60 down, so the marks cross both plain background and drawn content.
    ImageSurface surface(200, 120);
    surface.Cls();
    // A busy picture under the cursor: a trace, a filled box, a text.
    const PixelPoint trace[] = {{0, 100}, {50, 10}, {100, 90}, {199, 20}};
    surface.setForeColor(0x0000FF);
    surface.Polyline(trace);
    surface.Box(600, 300, 1500, 900, 0x00C000, true);
    surface.setCurrentX(150);
    surface.setCurrentY(150);
    surface.setForeColor(kBlack);
    surface.Print("Speed 123.4");
    // The deep copy keeps the later drawing out of the reference picture.
    const QImage before = surface.image().copy();

    surface.setDrawMode(DrawMode::XorPen);
    // This mark runs down pixel column 100 (1500 / 15) and the next along row 40 (600 / 15). They
    // meet at (100, 40), where two exclusive-ors with white cancel out.
    surface.Line(1500, 0, 1500, 1799, kWhite);
    surface.Line(750, 600, 2250, 600, kWhite);
    EXPECT_EQ(rgbAt(surface, 100, 5), 0xFFFFFF ^ 0xFFFFFF) << "white XOR white gives black";
    EXPECT_EQ(rgbAt(surface, 100, 50), 0xFFFFFF ^ 0x00C000) << "white XOR green inverts it";
    EXPECT_EQ(rgbAt(surface, 100, 40), 0x00C000) << "where the two marks cross, the second restores";
    EXPECT_NE(surface.image(), before);

    surface.Line(1500, 0, 1500, 1799, kWhite);
    surface.Line(750, 600, 2250, 600, kWhite);
    surface.setDrawMode(DrawMode::CopyPen);
    EXPECT_EQ(surface.image(), before) << "the second drawing erases the mark";
}

TEST(ImageSurfaceTest, MaskPenTintsAndCopyPenCovers) {
    test_support::guiApp();
    ImageSurface surface(40, 40);
    surface.Cls();
    surface.Box(0, 0, 300, 300, 0x404040, true);
    // MaskPen combines pen and picture with a bitwise AND: 0x404040 & 0xFFFF80 = 0x404000.
    // Repeating an AND with the same value changes nothing, so the second box must leave the same
    // pixels.
    surface.setDrawMode(DrawMode::MaskPen);
    surface.Box(0, 0, 600, 600, 0x80FFFF, true);
    surface.Box(0, 0, 600, 600, 0x80FFFF, true);
    EXPECT_EQ(rgbAt(surface, 30, 30), 0xFFFF80) << "white under the mask takes the mask's colour";
    EXPECT_EQ(rgbAt(surface, 10, 10), 0x404000)
        << "what lies beneath shows through, also after a second pass";
    surface.setDrawMode(DrawMode::CopyPen);
    surface.Box(0, 0, 600, 600, 0x00FF00, true);
    EXPECT_EQ(rgbAt(surface, 10, 10), 0x00FF00);
}

TEST(ImageSurfaceTest, DottedLinesLeaveGapsAndTextLandsAtTheTextPosition) {
    test_support::guiApp();
    ImageSurface surface(200, 60);
    surface.Cls();
    surface.setDrawStyle(DrawStyle::Dot);
    // 2985 / 15 = 199 is the last column; the dotted line lies on row 10 and the solid one on row
    // 20.
    surface.Line(0, 150, 2985, 150, kBlack);
    surface.setDrawStyle(DrawStyle::Solid);
    surface.Line(0, 300, 2985, 300, kBlack);
    int dotted = 0;
    int solid = 0;
    for (int x = 0; x < 200; ++x) {
        dotted += rgbAt(surface, x, 10) == 0 ? 1 : 0;
        solid += rgbAt(surface, x, 20) == 0 ? 1 : 0;
    }
    // The limits are wide because the exact dot pattern is not fixed here, only that there are
    // both dots and gaps.
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 150);
    EXPECT_GE(solid, 199);

    EXPECT_GT(surface.TextWidth("0000"), surface.TextWidth("0"));
    EXPECT_GT(surface.TextHeight("0"), 100) << "the 8.25 point font is some 13 pixels high";
    surface.setCurrentX(1500);
    surface.setCurrentY(450);
    const double width = surface.TextWidth("88");
    surface.Print("88");
    int inked = 0;
    int outside = 0;
    // Starting at row 25 skips the two lines but still catches ink above the text's top at row 30
    // (450 / 15).
    for (int y = 25; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (rgbAt(surface, x, y) != 0xFFFFFF) {
                // Print starts at column 100 (1500 / 15). The width is in twips, so it is divided
                // by 15, with one pixel allowed for rounding.
                const bool inside = x >= 100 && x <= 100 + width / 15 + 1 && y >= 30;
                (inside ? inked : outside) += 1;
            }
        }
    }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(outside, 0);
}

TEST(ImageSurfaceTest, ResizeKeepsTheDrawingAndWidensWithTheBackColour) {
    test_support::guiApp();
    SurfaceView view;
    QSignalSpy resized(&view, &SurfaceView::resized);
    view.resize(50, 40);
    view.show();
    // Qt holds back a hidden widget's resize event until it is shown, so the signal is counted
    // after show().
    ASSERT_GE(resized.count(), 1);
    ImageSurface& surface = view.surface();
    EXPECT_EQ(surface.Width(), 750);
    EXPECT_EQ(surface.Height(), 600);
    surface.setBackColor(0x0000FF);
    surface.Cls();
    // Changing the back colour does not repaint. Only the columns added by the resize, 50 to 79,
    // take green, and column 10 stays red. The surface reference is used across the resize, so the
    // view has to keep the same object.
    surface.setBackColor(0x00FF00);
    view.resize(80, 40);
    EXPECT_EQ(rgbAt(surface, 10, 10), 0xFF0000);
    EXPECT_EQ(rgbAt(surface, 70, 10), 0x00FF00);
}

TEST(ImageSurfaceTest, PictureControlReportsTheMouseInTwips) {
    test_support::guiApp();
    SurfaceView view;
    view.resize(100, 100);
    view.show();
    QSignalSpy down(&view, &SurfaceView::mouseDown);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
    ASSERT_EQ(down.count(), 1);
    // The arguments are button, shift state, x and y: left gives 1, Shift gives 1, and pixel (20,
    // 30) becomes 20 * 15 = 300 and 30 * 15 = 450 twips.
    EXPECT_EQ(down[0][0].toInt(), 1);
    EXPECT_EQ(down[0][1].toInt(), 1);
    EXPECT_EQ(down[0][2].toDouble(), 300);
    EXPECT_EQ(down[0][3].toDouble(), 450);
}

TEST(PrinterSurfaceTest, PagesGoToAPdfFileWithoutAPrinter) {
    test_support::guiApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("graph.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    {
        PrinterSurface surface(printer);
        EXPECT_GT(surface.Width(), 10000) << "a page is some 8 inches wide";
        EXPECT_GT(surface.Height(), surface.Width());
        // A point is 20 twips, so 8.25 points with 1.15 line spacing is about 190; the tolerance
        // leaves room for the font actually found.
        EXPECT_NEAR(surface.TextHeight("0"), 8.25 * 20 * 1.15, 60)
            << "the font height is in twips on paper too";
        surface.Line(0, 0, 1440, 1440);
        surface.setCurrentX(1440);
        surface.Print("Lap 1");
        surface.NewPage();
        surface.Circle(2000, 2000, 500, 0xFF);
        // The document is ended, and the surface destroyed with its scope, before the file is read
        // back.
        EXPECT_TRUE(surface.EndDoc());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

}  // namespace

namespace {

// Exclusive-or lines across and along the picture, as cursors draw them, against the same lines
// drawn by QPainter with the surface's own pen: every pixel (its alpha too) must agree.
TEST(DrawSurfaceTest, ExclusiveOrLinesAlongTheAxesMatchThePaintersPixels) {
    test_support::guiApp();
    // The lines run both ways along each axis, shrink to one point, pass the edges or lie wholly
    // outside. Some need rounding: 1508 / 15 and 1492 / 15 give columns 101 and 99.
    const struct {
        double x1, y1, x2, y2;  // twips
    } lines[] = {
        {1500, 400, 1500, 3000},   {1500, 3000, 1500, 400},   {750, 900, 1500, 900},
        {1500, 900, 750, 900},     {600, 600, 600, 600},      {600, 600, 600, 615},
        {600, 600, 615, 600},      {1000, -15000, 1000, 200}, {-300, 450, 20000, 450},
        {1007, 400, 1007, 1807},   {1508, 1000, 1492, 1000},  {3000, -1000, 3250, -1000},
        {2990, 100, 2990, 100000}, {-15, 300, -15, 900},
    };
    const ColorValue colours[] = {kWhite, 0x123456};
    for (const ColorValue colour : colours) {
        for (const auto& only : lines) {
            // Each line gets a fresh surface, so no earlier line can cancel or hide a wrong pixel.
            ImageSurface surface(200, 150);
            surface.setBackColor(0x336699);
            surface.Cls();
            QImage reference = surface.image().copy();
            surface.setDrawMode(DrawMode::XorPen);
            for (const auto& l : {only}) {
                surface.Line(l.x1, l.y1, l.x2, l.y2, colour);
                surface.Line(l.x1, l.y1, l.x2, l.y2, colour);  // twice: gone again
                // Three drawings leave what one would, so the reference draws the line once; a
                // second pass that failed to undo the first would show in the comparison.
                surface.Line(l.x1, l.y1, l.x2, l.y2, colour);
                QPainter p(&reference);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                QPen pen(toQColor(colour));
                // Width zero is Qt's cosmetic pen, always one pixel wide.
                pen.setWidthF(0.0);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                // Whole twips never fall on half a pixel, so how nearbyint treats ties does not
                // matter here.
                p.drawLine(QPointF(std::nearbyint(l.x1 / 15), std::nearbyint(l.y1 / 15)),
                           QPointF(std::nearbyint(l.x2 / 15), std::nearbyint(l.y2 / 15)));
            }
            const QImage& drawn = surface.image();
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    ASSERT_EQ(drawn.pixel(x, y), reference.pixel(x, y))
                        << x << ", " << y << " colour " << colour << " line " << only.x1 << "," << only.y1
                        << " " << only.x2 << "," << only.y2;
                }
            }
        }
    }
}

}  // namespace
