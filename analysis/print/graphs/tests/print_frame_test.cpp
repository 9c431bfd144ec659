#include "analysis/print/graphs/print_frame.h"

#include <gtest/gtest.h>

#include "platform/ui/recording_surface.h"

namespace analysis::print::graphs {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// Every sample below 2,000; above, count / 2,000 rounded half to even.
TEST(PrintedTraceStep, FollowsTheSampleCount) {
    const struct {
        std::int64_t count;
        std::int32_t step;
    } cases[] = {{0, 1},    {1999, 1}, {2000, 1}, {2999, 1},  {3000, 2},
                 {5000, 2}, {7000, 4}, {9000, 4}, {11000, 6}, {1000000, 500}};
    for (const auto& c : cases) EXPECT_EQ(printedTraceStep(c.count), c.step) << c.count;
}

// A printed scale label: FormatValue without its blank; one that rounds to zero has no sign.
TEST(AxisValueText, ShowsTheValueWithoutItsBlankAndZeroWithoutASign) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0, "0.000"},   {-4.5e-8f, "0.000"}, {-0.0004f, "0.000"}, {-0.0005f, "-0.001"},
                 {-5, "-5.000"}, {12.5f, "12.50"},    {-1234, "-1234"}};
    for (const auto& c : cases) EXPECT_EQ(axisValueText(c.value), c.text) << c.value;
}

// The first point takes the page's pen colour; each later point is joined in the trace colour.
TEST(PrintedTrace, StartsWithAPointInThePenColourThenJoinsInTheTraceColour) {
    RecordingSurface page(16000, 11000);
    page.setForeColor(0x123456);
    PrintedTrace trace(page, 0x00FF00);
    trace.to(100, 200);
    trace.to(150, 250);
    trace.to(300, 100);
    const auto& items = page.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, DrawnItem::Kind::Point);
    EXPECT_EQ(items[0].pen.colour, 0x123456);
    EXPECT_EQ(items[1].kind, DrawnItem::Kind::Line);
    EXPECT_EQ(items[1].pen.colour, 0x00FF00);
    EXPECT_EQ(items[1].x1, 100);
    EXPECT_EQ(items[1].y1, 200);
    EXPECT_EQ(items[2].x1, 150);
    EXPECT_EQ(items[2].x2, 300);
}

// A grid line takes the grid style and width 1; the page is back to solid lines of width 2.
TEST(PrintGridLine, DrawsInTheGridStyleAndRestoresTheTracePen) {
    for (std::int16_t setting : {0, 1, 2, 3}) {
        RecordingSurface page(16000, 11000);
        core::UserOptions options;
        options.PrintGridStyle = setting;
        printGridLine(page, options, 0, 10, 100, 10, 0x808080);
        ASSERT_EQ(page.items().size(), 1u);
        EXPECT_EQ(static_cast<int>(page.items()[0].pen.style), setting);
        EXPECT_EQ(page.items()[0].pen.widthPixels, 1);
        EXPECT_EQ(page.drawStyle(), platform::ui::DrawStyle::Solid);
        EXPECT_EQ(page.DrawWidth(), kPrintLineWidth);
    }
}

// The logo stands at (left print margin, 5), stretched to 2,000 x 450 whatever its own size;
// a picture without its pixels paints nothing.
TEST(PrintLogo, PaintsTheLogoAtTheLeftMarginStretchedToItsBox) {
    platform::ui::SurfacePicture logo{4, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}};
    for (std::int32_t left : {750, 1200}) {
        RecordingSurface page(16000, 11000);
        core::UserOptions options;
        options.PrintLeftLegend = left;
        PrintLogo(options, page, logo);
        const auto pictures = page.itemsOf(DrawnItem::Kind::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].x1, left);
        EXPECT_EQ(pictures[0].y1, 5);
        EXPECT_EQ(pictures[0].x2, 2000);
        EXPECT_EQ(pictures[0].y2, 450);
    }
    RecordingSurface page(16000, 11000);
    logo.Pixels.pop_back();
    PrintLogo(core::UserOptions{}, page, logo);
    EXPECT_TRUE(page.items().empty());
}

}  // namespace
}  // namespace analysis::print::graphs
