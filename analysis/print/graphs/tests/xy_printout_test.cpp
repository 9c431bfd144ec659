// The XY plot printout on a recorded page: each trace against the folder's XY axis channel of
// its own outing, joined or crossed, and the X axis of the current outing's XY axis channel.

#include "analysis/print/graphs/xy_printout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/plot/axis_channel.h"
#include "analysis/print/graphs/tests/print_fixture.h"
#include "analysis/print/graphs/tests/printed_page.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::graphs {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

using Page = test::DefaultPage;

// One outing of one lap of 100 s: channel 1 "CH1", the XY axis channel, rises 0.01 a sample at
// 100 samples a second (131.5 twips a unit on its fixed scale 0 .. 100); channel 0 at 200
// samples a second rises 0.005 a sample, so that the point of X sample i, paired with Y sample
// 2i, lies on the diagonal (75 twips a unit up); channel 2 holds 50. The zoom is the first 10 s;
// lap 0 shows channel 0.
struct XYPrintoutTest : test::PrintFixture, ::testing::Test {
    XYPrintoutTest() {
        core::OutingRecord& o = outing(0, {0, 100000}, 3, 0.1f);
        o.Channels[0].SampleRate = 0.2f;
        samples(0, 0, 0, ramp(20001, 0, 0.005f));
        samples(0, 0, 1, ramp(10001, 0, 0.01f));
        samples(0, 0, 2, std::vector<float>(10001, 50));
        for (std::int16_t c = 1; c < 3; ++c) o.Laps[0].Channels[c].Shown = core::kFalse;
        folder().Options.AxisXYChannel = "CH1";
        folder().TimeZoomRange = {0, 10000};
        plot::GetTileCount(context);
        page.setForeColor(0x123456);
    }
    std::vector<DrawnItem> lines() const { return page.itemsOf(DrawnItem::Kind::Line); }
    // Units print as stored: 16 characters, blank padded.
    static std::string units(std::string text) {
        text.resize(16, ' ');
        return text;
    }
};

TEST_F(XYPrintoutTest, AJoinedTraceStartsWithAPointAndPairsEachXSampleWithTheYSampleOfItsTime) {
    ASSERT_TRUE(PrintXYPlot(context, page, 0, 0, 0, 1));
    const auto& items = page.items();
    ASSERT_EQ(items.size(), 1000u) << "the 1,000 samples of the zoom, none left out";
    EXPECT_EQ(items[0].kind, DrawnItem::Kind::Point);
    EXPECT_EQ(items[0].pen.colour, 0x123456) << "the first point takes the page's pen colour";
    EXPECT_EQ(items[0].x1, Page::Left);
    EXPECT_EQ(items[0].y1, Page::Bottom);
    const auto& x = folder().Outings[0].Laps[0].Channels[1].Samples;
    const auto& y = folder().Outings[0].Laps[0].Channels[0].Samples;
    for (std::size_t i = 1; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(items[i].kind, DrawnItem::Kind::Line);
        EXPECT_EQ(items[i].pen.colour, 0x100);
        EXPECT_NEAR(items[i].x2, Page::Left + static_cast<double>(x[i]) * 131.5, 1e-3) << "x is not rounded";
        EXPECT_EQ(items[i].y2, std::nearbyint(Page::Bottom - static_cast<double>(y[2 * i]) * 75));
        EXPECT_EQ(items[i].x1, i == 1 ? items[0].x1 : items[i - 1].x2);
    }
}

TEST_F(XYPrintoutTest, UnjoinedPointsAreCrossesInTheTraceColour) {
    folder().Options.XYConnected = core::kFalse;
    ASSERT_TRUE(PrintXYPlot(context, page, 0, 0, 2, 1));
    const auto lines = this->lines();
    ASSERT_EQ(lines.size(), 2000u);
    EXPECT_EQ(page.items().size(), 2000u) << "no point, no joining line";
    const double x = Page::Left + 0.01 * 7 * 131.5;
    const DrawnItem& across = lines[14];
    const DrawnItem& down = lines[15];
    EXPECT_NEAR(across.x1, x - 40, 1e-3);
    EXPECT_NEAR(across.x2, x + 40, 1e-3);
    EXPECT_EQ(across.y1, 4250);
    EXPECT_EQ(across.y2, 4250);
    EXPECT_NEAR(down.x1, x, 1e-3);
    EXPECT_EQ(down.y1, 4250 - 40);
    EXPECT_EQ(down.y2, 4250 + 40);
    EXPECT_EQ(down.pen.colour, 0x102);
}

// Every n-th X sample of the zoom: n = count / 2,000 rounded half to even.
TEST_F(XYPrintoutTest, ATraceIsThinnedByTheXSamplesInTheZoom) {
    const struct {
        std::int32_t zoomEndMs;
        std::size_t points;
        double step;
    } cases[] = {{10000, 1000, 1}, {50000, 2500, 2}, {70000, 1750, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomEndMs);
        page.Cls();
        folder().TimeZoomRange = {0, c.zoomEndMs};
        ASSERT_TRUE(PrintXYPlot(context, page, 0, 0, 0, 1));
        ASSERT_EQ(page.items().size(), c.points);
        // Channel 1's own scale stays 0 .. 100: a sample is 1.315 twips along.
        EXPECT_NEAR(page.items()[1].x2 - page.items()[0].x1, c.step * 1.315, 1e-3);
    }
}

TEST_F(XYPrintoutTest, YIsHeldInsideTheFrameXIsNotAndMissingSamplesEndTheTrace) {
    std::vector<float> wild(20001);
    for (std::size_t i = 0; i < wild.size(); ++i) wild[i] = i % 4 == 0 ? 150.0f : -20.0f;
    samples(0, 0, 0, wild);
    folder().Outings[0].Channels[1].ScaleMaximum = 50;  // X runs on past the frame's right
    ASSERT_TRUE(PrintXYPlot(context, page, 0, 0, 0, 1));
    double rightmost = 0;
    for (const DrawnItem& item : page.items()) {
        const double y = item.kind == DrawnItem::Kind::Point ? item.y1 : item.y2;
        EXPECT_TRUE(y == Page::Top || y == Page::Bottom) << y;
        rightmost = std::max(rightmost, item.kind == DrawnItem::Kind::Point ? item.x1 : item.x2);
    }
    EXPECT_NEAR(rightmost, Page::Left + 9.99 * 263, 0.01) << "x stays where it falls";

    page.Cls();
    folder().TimeZoomRange = {95000, 105000};
    EXPECT_FALSE(PrintXYPlot(context, page, 0, 0, 0, 1)) << "the lap ends inside the zoom";
    EXPECT_EQ(page.items().size(), 501u) << "the samples up to the lap's end stay printed";

    page.Cls();
    EXPECT_FALSE(PrintXYPlot(context, page, 0, 0, 0, -1)) << "an outing without the XY axis channel";
    EXPECT_TRUE(page.items().empty());
}

TEST_F(XYPrintoutTest, TheXAxisTicksTheXChannelsScaleInItsTraceColour) {
    options.PrintGridColor = 0x808080;
    options.PrintGridStyle = 1;
    // The scale the X channel's traces left.
    folder().Outings[0].Channels[1].TimeScaleMaximum = 100;
    ASSERT_TRUE(PrintXYAxis(context, page));
    // 50 ticks 263 twips apart, every fifth labelled while the label fits left of
    // 13,900 - text width of "00.000" - 250; a grid line up from every fifth.
    const std::vector<std::string> labels{"0.000", "10.00", "20.00", "30.00", "40.00",
                                          "50.00", "60.00", "70.00", "80.00", "90.00"};
    std::vector<std::string> texts = page.texts();
    ASSERT_EQ(texts.back(), units("u1"));
    EXPECT_EQ(page.findText(units("u1"))->x1, Page::Right - 250);
    EXPECT_EQ(page.findText(units("u1"))->y1, Page::Bottom + 175);
    texts.pop_back();
    EXPECT_EQ(texts, labels);
    EXPECT_EQ(page.findText("50.00")->x1, Page::Left + 25 * 263);
    EXPECT_EQ(page.findText("50.00")->pen.colour, 0x101) << "labels in the X channel's colour too";
    std::size_t grid = 0;
    std::size_t ticks = 0;
    for (const DrawnItem& line : lines()) {
        if (line.y2 == Page::Top) {
            ++grid;
            EXPECT_EQ(line.pen.colour, 0x808080);
            EXPECT_EQ(line.pen.style, platform::ui::DrawStyle::Dash);
            EXPECT_EQ(line.pen.widthPixels, 1);
        } else {
            ++ticks;
            EXPECT_EQ(line.pen.colour, 0x101) << "the X channel's trace colour";
        }
    }
    EXPECT_EQ(grid, 10u) << "at ticks 0, 5, ..., 45";
    EXPECT_EQ(ticks, 51u) << "50 ticks and the axis line";
    EXPECT_EQ(lines().back().x2, Page::Right);
    EXPECT_EQ(page.ForeColor(), platform::ui::kBlack);

    page.Cls();
    options.VerticalGrid = core::kFalse;
    ASSERT_TRUE(PrintXYAxis(context, page));
    EXPECT_EQ(lines().size(), 51u) << "no grid lines";
}

// Outings list their channels each in their own order: the X axis is the XY axis channel of the
// current outing, whatever index it has in the outing loaded last.
TEST_F(XYPrintoutTest, TheXAxisIsTheCurrentOutingsOwnXChannel) {
    core::OutingRecord& other = outing(1, {0, 100000}, 2, 0.1f);
    platform::storeText(other.Channels[0].ShortName, "CH1");
    platform::storeText(other.Channels[1].ShortName, "CH0");
    samples(1, 0, 0, ramp(10001, 0, 0.01f));
    samples(1, 0, 1, ramp(10001, 0, 0.01f));
    platform::storeText(folder().Outings[0].Channels[2].ShortName, "CH9");
    session.CurrentOuting = 0;
    // The X axis names its channel's units at the right end of the axis.
    const auto xUnits = [this]() -> std::string {
        for (const DrawnItem& item : page.itemsOf(DrawnItem::Kind::Text))
            if (item.x1 == Page::Right - 250 && item.y1 == Page::Bottom + 175) return item.text;
        return "(no X axis)";
    };
    PrintXYGraph(context, page);
    EXPECT_EQ(xUnits(), units("u1")) << "the units of channel 1 of the current outing";

    // The current outing without the channel: no X axis; the traces and the page header stay.
    page.Cls();
    platform::storeText(folder().Outings[0].Channels[1].ShortName, "CH8");
    PrintXYGraph(context, page);
    EXPECT_EQ(xUnits(), "(no X axis)");
    EXPECT_NE(page.findText("File :"), nullptr);
    EXPECT_GT(page.itemsOf(DrawnItem::Kind::Line).size(), 1000u) << "the other outing's trace";
}

}  // namespace
}  // namespace analysis::print::graphs
