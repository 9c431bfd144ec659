/*
 * Holds ImageSurface to the pixels of PainterPolylines, the reference, by sending the same calls
 * to both through DrawSurface and comparing the finished images. One test draws pseudo-random
 * lines of several shapes from fixed seeds; the other takes hand-picked lines and pens and also
 * checks what drawsAsPainter says of their points. Both surfaces are cleared and given the same
 * box before the line, so the line is compared over equal preparation, and a mismatch is reported
 * as a count with coordinates.
 */
#include "platform/ui/image_surface.h"
#include "platform/ui/thin_polyline.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/painter_polylines.h"

namespace {

using namespace platform::ui;

constexpr int kWidth = 160;
constexpr int kHeight = 90;

// The pixels where two pictures differ, "x,y" each, the first few.
std::string differences(const QImage& a, const QImage& b) {
    // The count covers every differing pixel, but only the first eight are listed, row by row. b
    // is read at a's coordinates, so both pictures must have the same size.
    std::string out;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            if (++count <= 8) out += " " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return std::to_string(count) + " pixels differ:" + out;
}

using Shape = std::function<std::vector<PixelPoint>(std::mt19937&)>;

// The limit is exclusive: with 90 rows, 91 becomes 89 and -1 becomes 0.
int clampTo(int v, int limit) { return std::clamp(v, 0, limit - 1); }

// Lines as graphs draw them (a moving trace thinned to a few points a column, steps, spikes,
// turns back within one column) and lines that merely wander, cross and turn sharply.
const struct {
    const char* name;
    // Takes the generator by reference and draws all its randomness from it, so a seed always
    // gives the same points.
    Shape shape;
} kShapes[] = {
    {"moving trace, several points a column",
     [](std::mt19937& rng) {
         std::vector<PixelPoint> points;
         const double phase = rng() % 100;
         // The amplitude is 5 to 44, so with noise of up to 2 the trace can reach 45 + 44 + 2 = 91
         // and needs the clamp to stay within rows 0 to 89.
         const double amplitude = 5 + rng() % 40;
         for (int i = 0; i < 400; ++i) {
             const int noise = static_cast<int>(rng() % 5) - 2;
             // Integer division spreads 400 points over columns 0 to 159, so points 0, 1 and 2
             // share column 0 and point 3 starts column 1.
             points.push_back(
                 {i * (kWidth - 1) / 399,
                  clampTo(static_cast<int>(45 + amplitude * std::sin(phase + i * 0.05)) + noise, kHeight)});
         }
         return points;
     }},
    {"steps and spikes",
     [](std::mt19937& rng) {
         std::vector<PixelPoint> points;
         int y = static_cast<int>(rng() % kHeight);
         for (int x = 0; x < kWidth; x += 1 + static_cast<int>(rng() % 3)) {
             if (rng() % 6 == 0) y = static_cast<int>(rng() % kHeight);
             points.push_back({x, y});
         }
         return points;
     }},
    {"up and down within a column",
     [](std::mt19937& rng) {
         std::vector<PixelPoint> points;
         int x = static_cast<int>(rng() % 20);
         int y = static_cast<int>(rng() % kHeight);
         for (int i = 0; i < 200; ++i) {
             // x moves by at most 1 while y moves by up to 20 either way, so the line often
             // doubles back over its own column.
             x = clampTo(x + static_cast<int>(rng() % 3) - 1, kWidth);
             y = clampTo(y + static_cast<int>(rng() % 41) - 20, kHeight);
             points.push_back({x, y});
         }
         return points;
     }},
    {"short wandering steps with repeated points",
     [](std::mt19937& rng) {
         std::vector<PixelPoint> points;
         int x = static_cast<int>(rng() % kWidth);
         int y = static_cast<int>(rng() % kHeight);
         for (int i = 0; i < 300; ++i) {
             // Both steps range from -2 to 2, and when both are 0 the same point comes twice in a
             // row.
             x = clampTo(x + static_cast<int>(rng() % 5) - 2, kWidth);
             y = clampTo(y + static_cast<int>(rng() % 5) - 2, kHeight);
             points.push_back({x, y});
         }
         return points;
     }},
    {"long lines between any points, edges included",
     [](std::mt19937& rng) {
         std::vector<PixelPoint> points;
         for (int i = 0; i < 12; ++i) {
             int x = static_cast<int>(rng() % kWidth);
             int y = static_cast<int>(rng() % kHeight);
             // Each coordinate is put on an edge about one time in three, since random values
             // alone would seldom reach column 159 or row 89.
             if (rng() % 3 == 0) x = rng() % 2 ? 0 : kWidth - 1;
             if (rng() % 3 == 0) y = rng() % 2 ? 0 : kHeight - 1;
             points.push_back({x, y});
         }
         return points;
     }},
};

TEST(ThinPolylineTest, SetsThePixelsThePainterSetsOnAnyLineInsideThePicture) {
    test_support::guiApp();
    for (const auto& shape : kShapes) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            const std::vector<PixelPoint> points = shape.shape(rng);
            ImageSurface surface(kWidth, kHeight);
            test_support::PainterPolylines painter(kWidth, kHeight);
            for (DrawSurface* s :
                 {static_cast<DrawSurface*>(&surface), static_cast<DrawSurface*>(&painter)}) {
                s->Cls();
                s->Box(300, 300, 900, 900, 0x00C000, true);
                s->setForeColor(0xFF0000);
                s->Polyline(points);
            }
            ASSERT_EQ(surface.image(), painter.image()) << differences(surface.image(), painter.image());
        }
    }
}

TEST(ThinPolylineTest, LinesItCannotDrawAsThePainterGoToThePainter) {
    test_support::guiApp();
    const std::vector<PixelPoint> closed = {{10, 10}, {60, 40}, {20, 70}, {5, 30}, {10, 10}};
    const std::vector<PixelPoint> leaving = {{10, 10}, {80, 45}, {200, 100}, {-30, 60}, {40, 80}};
    const std::vector<PixelPoint> open = {{10, 10}, {60, 40}, {20, 70}, {5, 30}, {12, 11}};
    const struct {
        const char* name;
        std::vector<PixelPoint> points;
        DrawMode mode;
        DrawStyle style;
        int width;
        // What drawsAsPainter should answer. It is given the points but not the mode, style or
        // width, so the last four cases pass it although three of them use another pen than a
        // solid, copying one of width 1.
        bool pointsPass;
    } cases[] = {
        {"a closed line (its two ends are joined)", closed, DrawMode::CopyPen, DrawStyle::Solid, 1, false},
        {"a line leaving the picture", leaving, DrawMode::CopyPen, DrawStyle::Solid, 1, false},
        {"one point", {{30, 30}}, DrawMode::CopyPen, DrawStyle::Solid, 1, false},
        {"exclusive or", open, DrawMode::XorPen, DrawStyle::Solid, 1, true},
        {"dotted", open, DrawMode::CopyPen, DrawStyle::Dot, 1, true},
        {"two pixels wide", open, DrawMode::CopyPen, DrawStyle::Solid, 2, true},
        {"open, solid, one pixel", open, DrawMode::CopyPen, DrawStyle::Solid, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a null pixel pointer the check has to decide from the sizes and the points alone.
        const PixelRows rows{nullptr, kWidth, kHeight, kWidth};
        EXPECT_EQ(drawsAsPainter(rows, c.points), c.pointsPass);
        ImageSurface surface(kWidth, kHeight);
        test_support::PainterPolylines painter(kWidth, kHeight);
        for (DrawSurface* s : {static_cast<DrawSurface*>(&surface), static_cast<DrawSurface*>(&painter)}) {
            s->Cls();
            s->Box(300, 300, 900, 900, 0x00C000, true);
            s->setForeColor(0x0000FF);
            s->setDrawMode(c.mode);
            s->setDrawStyle(c.style);
            s->setDrawWidth(c.width);
            s->Polyline(c.points);
        }
        EXPECT_EQ(surface.image(), painter.image()) << differences(surface.image(), painter.image());
    }
}

}  // namespace
