// The printed value axis, tile axes and channel axes on a page of 16,000 x 11,000 twips with
// the default margins: the plotting area runs from x 750 to 13,900 and from y 500 to 8,000.

#include <gtest/gtest.h>

#include "analysis/print/graphs/channel_axes.h"
#include "analysis/print/graphs/tests/print_fixture.h"
#include "analysis/print/graphs/tile_axis.h"
#include "analysis/print/graphs/value_axis.h"

namespace analysis::print::graphs {
namespace {

using platform::ui::DrawStyle;
using test::DrawnItem;
using test::PrintFixture;
using test::RecordingSurface;

struct ValueAxisTest : PrintFixture, ::testing::Test {
    void SetUp() override {
        core::OutingRecord& o = outing(0, {0, 1000}, 3);
        o.Channels[1].TimeScaleMinimum = 0;
        o.Channels[1].TimeScaleMaximum = 50;
        o.Channels[1].DistanceScaleMinimum = 100;
        o.Channels[1].DistanceScaleMaximum = 150;
        folder().CurrentChannel = 1;
    }
    double labelX() const { return 750 - page.TextWidth("00.00") - 200; }
    // The y of every tick mark, from tick 0 up.
    std::vector<double> tickYs() const {
        std::vector<double> ys;
        for (const DrawnItem& line : page.itemsOf(DrawnItem::Kind::Line))
            if (line.x2 == 750 && line.y1 == line.y2 && line.x1 < 750) ys.push_back(line.y1);
        return ys;
    }
};

// 50 ticks 150 twips apart from the frame's bottom, a label above every fifth, the units above
// the top tick and the axis line, in the axis channel's trace colour; grid lines at the
// labelled ticks but the first, in the grid style and colour, one twip-pixel wide.
TEST_F(ValueAxisTest, PrintsTheAxisChannelsScaleAlongTheLeftEdge) {
    options.PrintGridColor = 0x00AA00;
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
    const auto ticks = tickYs();
    ASSERT_EQ(ticks.size(), 50u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 8000 - 150.0 * i) << i;
    EXPECT_EQ(page.texts(), (std::vector<std::string>{"0.000", "5.000", "10.00", "15.00", "20.00", "25.00",
                                                      "30.00", "35.00", "40.00", "45.00", "u1"}));
    const DrawnItem* five = page.findText("5.000");
    ASSERT_NE(five, nullptr);
    EXPECT_DOUBLE_EQ(five->x1, labelX());
    EXPECT_DOUBLE_EQ(five->y1, 7250 - page.TextHeight("0"));
    EXPECT_EQ(five->pen.colour, palette[1]);
    const DrawnItem* units = page.findText("u1");
    EXPECT_DOUBLE_EQ(units->x1, labelX() + 75);
    EXPECT_DOUBLE_EQ(units->y1, 650 - 120);
    const auto grid = horizontalLines(750, 13900);
    ASSERT_EQ(grid.size(), 9u);
    EXPECT_EQ(grid.front().y1, 7250);
    EXPECT_EQ(grid.front().pen.colour, 0x00AA00);
    EXPECT_EQ(grid.front().pen.style, DrawStyle::Dot);
    EXPECT_EQ(grid.front().pen.widthPixels, 1);
    const DrawnItem axis = page.itemsOf(DrawnItem::Kind::Line).back();
    EXPECT_EQ(axis.x1, 750);
    EXPECT_EQ(axis.y1, 500);
    EXPECT_EQ(axis.y2, 8000);
    EXPECT_EQ(axis.pen.colour, palette[1]);
    EXPECT_EQ(page.ForeColor(), platform::ui::kBlack);
    EXPECT_EQ(page.drawStyle(), DrawStyle::Solid);
}

TEST_F(ValueAxisTest, GridLinesFollowTheGridOptions) {
    const struct {
        std::int16_t horizontal;
        std::int16_t compact;
        std::size_t lines;
    } cases[] = {{-1, 0, 9}, {-1, -1, 49}, {0, -1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        page.Cls();
        options.HorizontalGrid = c.horizontal;
        options.PrintGridCompact = c.compact;
        ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
        EXPECT_EQ(horizontalLines(750, 13900).size(), c.lines) << c.horizontal << " " << c.compact;
        EXPECT_EQ(page.texts().size(), 11u);  // labels at every fifth tick only
    }
}

// The distance graph's axis reads the distance scale; the time graph's and XY plot's the time scale.
TEST_F(ValueAxisTest, TheKindChoosesTheScale) {
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Distance));
    EXPECT_EQ(page.texts().front(), "100.0");
    EXPECT_EQ(page.texts()[1], "105.0");
}

TEST_F(ValueAxisTest, AutomaticTilesLeaveTheAxisOut) {
    folder().StackedBands = core::kTrue;
    page.setForeColor(0x123456);
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
    EXPECT_TRUE(page.items().empty());
    EXPECT_EQ(page.ForeColor(), 0x123456);
}

// In the channels' own tiles the ticks are squeezed into the axis channel's tile (20 % to
// 60 %: a pitch of 60, tick 0 at the tile's bottom), the axis line still spans the frame.
TEST_F(ValueAxisTest, OwnTilesCompressTheTicksIntoTheAxisChannelsTile) {
    folder().StackedBands = core::kTrue;
    options.AutoTileMode = core::kFalse;
    folder().Outings[0].Channels[1].TileBottomPercent = 20;
    folder().Outings[0].Channels[1].TileTopPercent = 60;
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
    const auto ticks = tickYs();
    ASSERT_EQ(ticks.size(), 50u);
    EXPECT_EQ(ticks[0], 6500);
    EXPECT_EQ(ticks[49], 6500 - 49 * 60);
    const DrawnItem axis = page.itemsOf(DrawnItem::Kind::Line).back();
    EXPECT_EQ(axis.y1, 500);
    EXPECT_EQ(axis.y2, 8000);
}

// A tile over the whole of a frame 16,500 twips high: 100 x 330 passes 16 bits, and the
// ticks still climb 330 twips apart to the top of the frame.
TEST_F(ValueAxisTest, TheCompressedPitchOfATallFrameDoesNotOverflow) {
    EXPECT_EQ(compressedTickPitch(100, 330), 330);
    EXPECT_EQ(compressedTickPitch(40, 150), 60);
    EXPECT_EQ(compressedTickPitch(25, 2), 0);  // 0.5 goes to the even number
    EXPECT_EQ(compressedTickPitch(75, 2), 2);  // 1.5 too
    page.resize(16000, 20000);
    folder().StackedBands = core::kTrue;
    options.AutoTileMode = core::kFalse;
    folder().Outings[0].Channels[1].TileBottomPercent = 0;
    folder().Outings[0].Channels[1].TileTopPercent = 100;
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
    const auto ticks = tickYs();
    ASSERT_EQ(ticks.size(), 50u);
    EXPECT_EQ(ticks[0], 17000);
    EXPECT_EQ(ticks[49], 17000 - 49 * 330);
}

// The pitch is the frame height / 50 rounded half to even: 12,525 gives 250.
TEST_F(ValueAxisTest, ThePitchRoundsHalfToEven) {
    page.resize(16000, 12525 + 3500);
    ASSERT_TRUE(PrintValueAxis(context, page, ScaleKind::Time));
    const auto ticks = tickYs();
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0] - ticks[1], 250);
}

TEST_F(ValueAxisTest, AnAxisChannelTheOutingLacksFailsTheAxis) {
    folder().CurrentChannel = 7;
    EXPECT_FALSE(PrintValueAxis(context, page, ScaleKind::Time));
    EXPECT_TRUE(page.items().empty());
}

// Four automatic tiles on a frame 12,000 twips high: 25 ticks 120 apart over one tile.
struct TileAxisTest : PrintFixture, ::testing::Test {
    void SetUp() override {
        page.resize(16000, 15500);
        core::OutingRecord& o = outing(0, {0, 1000}, 4);
        for (int c = 0; c < 4; ++c) {
            o.Channels[static_cast<std::size_t>(c)].TimeScaleMinimum = 0;
            o.Channels[static_cast<std::size_t>(c)].TimeScaleMaximum = 25;
            o.Laps[0].Channels[static_cast<std::size_t>(c)].TileNumber = static_cast<std::int16_t>(c);
        }
        folder().StackedBands = core::kTrue;
        globals.TileCount = 4;
    }
};

TEST_F(TileAxisTest, PrintsTheTracesScaleOverItsTile) {
    // Tile 3 is the bottom one: its base is the frame's bottom, 12,500.
    PrintTileAxis(context, page, 0, 0, 3, ScaleKind::Time);
    std::vector<double> ticks;
    for (const DrawnItem& line : linesIn(palette[3]))
        if (line.y1 == line.y2) ticks.push_back(line.y1);
    ASSERT_EQ(ticks.size(), 25u);
    EXPECT_EQ(ticks[0], 12500);
    EXPECT_EQ(ticks[24], 12500 - 2880);
    EXPECT_EQ(page.texts(), (std::vector<std::string>{"0.000", "5.000", "10.00", "15.00", "20.00",
                                                      "Channel 3" + std::string(23, ' ')}));
    const DrawnItem* name = page.findText("Channel 3" + std::string(23, ' '));
    EXPECT_DOUBLE_EQ(name->y1, 9620 - 50);
    // The tile's axis line reaches one pitch above tick 24: the height of one tile.
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    const DrawnItem& axis = lines[lines.size() - 2];
    EXPECT_EQ(axis.x1, 750);
    EXPECT_EQ(axis.y1, 9500);
    EXPECT_EQ(axis.y2, 12500);
    const DrawnItem& base = lines.back();
    EXPECT_EQ(base.y1, 12500);
    EXPECT_EQ(base.x2, 13900);
    EXPECT_EQ(base.pen.colour, platform::ui::kBlack);
    // Grid lines at the labelled ticks above the base, in the button-shadow grey.
    const auto grid = horizontalLines(750, 13900);
    ASSERT_EQ(grid.size(), 5u);  // 4 grid lines and the base line
    EXPECT_EQ(grid[0].pen.colour, platform::ui::kButtonShadow);
    EXPECT_EQ(grid[0].pen.widthPixels, 1);
}

TEST_F(TileAxisTest, TheTileOffsetPlacesEachTile) {
    PrintTileAxis(context, page, 0, 0, 0, ScaleKind::Time);  // the top tile
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    EXPECT_EQ(lines.back().y1, 12500 - 9000);
}

TEST_F(TileAxisTest, CompactGridLabelsEveryTick) {
    options.PrintGridCompact = core::kTrue;
    PrintTileAxis(context, page, 0, 0, 3, ScaleKind::Time);
    EXPECT_EQ(page.texts().size(), 26u);
    EXPECT_EQ(horizontalLines(750, 13900).size(), 25u);  // 24 grid lines and the base line
}

// The tile axis takes the lap channel's own colour, also where the lap has a colour.
TEST_F(TileAxisTest, UsesTheLapChannelsColourNotTheLaps) {
    folder().Outings[0].Laps[0].LapColourIndex = 9;
    PrintTileAxis(context, page, 0, 0, 2, ScaleKind::Time);
    EXPECT_FALSE(linesIn(palette[2]).empty());
    EXPECT_TRUE(linesIn(palette[9]).empty());
}

TEST_F(TileAxisTest, NothingUnlessTheTilesAreAutomatic) {
    for (auto [tiled, automatic] :
         {std::pair{core::kFalse, core::kTrue}, std::pair{core::kTrue, core::kFalse}}) {
        page.Cls();
        folder().StackedBands = tiled;
        options.AutoTileMode = automatic;
        PrintTileAxis(context, page, 0, 0, 3, ScaleKind::Time);
        EXPECT_TRUE(page.items().empty());
    }
}

// No tile counted yet: there is no tile height to divide, and no tile axis is printed.
TEST_F(TileAxisTest, ATileCountOfZeroPrintsNoTileAxis) {
    globals.TileCount = 0;
    PrintTileAxis(context, page, 0, 0, 3, ScaleKind::Time);
    EXPECT_TRUE(page.items().empty());
}

struct ChannelAxesTest : PrintFixture, ::testing::Test {
    void SetUp() override {
        core::OutingRecord& o = outing(0, {0, 1000}, 10);
        for (auto& channel : o.Channels) {
            channel.TimeScaleMinimum = 0;
            channel.TimeScaleMaximum = 50;
        }
    }
    // The units printed and where, in axis order.
    std::vector<std::pair<std::string, double>> units() const {
        std::vector<std::pair<std::string, double>> found;
        for (const DrawnItem& text : page.itemsOf(DrawnItem::Kind::Text))
            if (text.text[0] == 'u') found.emplace_back(text.text, text.x1);
        return found;
    }
};

// Shown channels 3, 5 and 8 with axis channel 5: channel 3 in the right margin, channel 8
// inside the frame at its left edge, no third axis.
TEST_F(ChannelAxesTest, SkipsTheAxisChannelAndEndsWhenTheChannelsRunOut) {
    showOnly(0, {3, 5, 8});
    folder().CurrentChannel = 5;
    PrintChannelAxes(context, page, ScaleKind::Time);
    EXPECT_EQ(units(), (std::vector<std::pair<std::string, double>>{{"u3", 13900 + 175}, {"u8", 750 + 125}}));
    EXPECT_EQ(linesIn(palette[3]).size(), 50u);
    EXPECT_EQ(linesIn(palette[8]).size(), 50u);
    // The frame's right edge comes with the first axis.
    bool rightEdge = false;
    for (const DrawnItem& line : linesIn(platform::ui::kBlack))
        rightEdge |= line.x1 == 13900 && line.x2 == 13900 && line.y1 == 500 && line.y2 == 8000;
    EXPECT_TRUE(rightEdge);
    EXPECT_EQ(page.ForeColor(), platform::ui::kBlack);
}

// Where each axis stands: ticks out of the frame on the right margin, into it on the other two.
TEST_F(ChannelAxesTest, ThreeAxesStandInTheirPlaces) {
    showOnly(0, {1, 2, 3, 4});
    folder().CurrentChannel = 0;
    PrintChannelAxes(context, page, ScaleKind::Time);
    EXPECT_EQ(units().size(), 3u);
    const struct {
        int channel;
        double from;
        double major;
        double minor;
    } axes[] = {{1, 13900, 14050, 13975}, {2, 750, 900, 825}, {3, 13900, 13750, 13825}};
    for (const auto& axis : axes) {
        const auto lines = linesIn(palette[static_cast<std::size_t>(axis.channel)]);
        ASSERT_EQ(lines.size(), 50u);
        EXPECT_EQ(lines[0].x1, axis.from);
        EXPECT_EQ(lines[0].x2, axis.major);
        EXPECT_EQ(lines[0].y1, 8000);
        EXPECT_EQ(lines[1].x2, axis.minor);
        EXPECT_EQ(lines[49].y1, 8000 - 49 * 150);
    }
    EXPECT_TRUE(linesIn(palette[4]).empty());
    // The right margin's axis labels by magnitude, the inner ones with the channel's decimals.
    const auto texts = page.texts();
    EXPECT_EQ(texts[0], "0.000");
    EXPECT_EQ(texts[11], " 0.0");
    EXPECT_EQ(texts[12], " 5.0");
}

// One shown channel that is the axis channel: axis 1 repeats its scale, there is no other.
TEST_F(ChannelAxesTest, TheAxisChannelAloneIsRepeatedInTheRightMargin) {
    showOnly(0, {5});
    folder().CurrentChannel = 5;
    PrintChannelAxes(context, page, ScaleKind::Time);
    EXPECT_EQ(units(), (std::vector<std::pair<std::string, double>>{{"u5", 13900 + 175}}));
}

// One channel index shown in two outings and two laps gets one axis, from the first trace.
TEST_F(ChannelAxesTest, AChannelShownInSeveralTracesGetsOneAxis) {
    outing(0, {0, 1000, 2000}, 4);
    outing(1, {0, 1000}, 4);
    showOnly(0, {2});
    showOnly(1, {2});
    folder().Outings[0].Laps[0].Shown = core::kFalse;
    folder().Outings[0].Channels[2].TimeScaleMaximum = 5;
    folder().CurrentChannel = 0;
    PrintChannelAxes(context, page, ScaleKind::Time);
    ASSERT_EQ(units().size(), 1u);
    EXPECT_EQ(page.texts()[1], "0.500");  // slot 0's scale of channel 2
}

TEST_F(ChannelAxesTest, TheKindChoosesTheScale) {
    showOnly(0, {1});
    folder().Outings[0].Channels[1].DistanceScaleMinimum = 200;
    folder().Outings[0].Channels[1].DistanceScaleMaximum = 250;
    PrintChannelAxes(context, page, ScaleKind::Distance);
    EXPECT_EQ(page.texts().front(), "200.0");
}

}  // namespace
}  // namespace analysis::print::graphs
