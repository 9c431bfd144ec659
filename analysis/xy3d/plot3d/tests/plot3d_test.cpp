// The 3D plot window's engine on a recording surface over a hand-built folder: the full redraw
// and the refresh, the box's labels and the slice, the window's state as it loads, and its
// mouse and keys.

#include "analysis/xy3d/plot3d/plot3d.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/xy3d/plot3d/axes_box.h"
#include "analysis/xy3d/plot3d/colour_scale.h"
#include "platform/core/number_rules.h"
#include "platform/ui/recording_surface.h"

namespace analysis::plot3d {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

class Plot3DTest : public ::testing::Test, public plot::test::PlotFixture {
protected:
    void SetUp() override {
        // Two laps of 10 s, channels CH0, CH1 and CH2 at a hundred samples a second, each
        // ranging 0 .. 100 in its fixed and its time-graph scale.
        core::OutingRecord& o = outing(0, {0, 10000, 20000}, 3, 0.1f);
        for (auto& channel : o.Channels) {
            channel.TimeScaleMinimum = 0;
            channel.TimeScaleMaximum = 100;
        }
        for (std::int16_t c = 0; c < 3; ++c) samples(0, 0, c, ramp(1001, 0, 0.1f));
        o.CurrentLap = 0;
        folder().TimeZoomRange = {0, 10000};
        core::FolderOptions& f = folder().Options;
        f.AxisX3DChannel = "CH0             ";
        f.AxisY3DChannel = "CH1             ";
        f.AxisZ3DChannel = "CH2             ";
        f.Connected3D = core::kFalse;
        steps.redrawAxisLabels = [this] { ++axisLabelRedraws; };
        steps.showCurrentNode = [] {};
    }
    Plot3D& loaded() {
        plot3d.Load();
        return plot3d;
    }
    std::size_t count(DrawnItem::Kind kind) const { return picture.itemsOf(kind).size(); }
    bool printed(const std::string& text) const { return picture.findText(text) != nullptr; }
    std::size_t pointMarks() const {
        // Marks of the points: device lines in a colour of the rainbow or the slice's red.
        std::size_t n = 0;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Polyline))
            if (item.pen.colour != platform::ui::kBlack && item.pen.colour != kBoxPaint &&
                item.pen.colour != platform::ui::kButtonShadow)
                ++n;
        return n;
    }

    RecordingSurface picture{9000, 7000};
    plot::AxisStepCalls steps;
    int axisLabelRedraws = 0;
    Plot3D plot3d{context, picture, plot::AxisStepCalls{[this] { ++axisLabelRedraws; }, [] {}}};
};

TEST_F(Plot3DTest, AFullRedrawDrawsTheBoxTheSliceThePointsTheLegendTheAnglesAndTheCaption) {
    loaded().Draw3DPlot();
    EXPECT_EQ(picture.clearCount(), 1);
    EXPECT_EQ(plot3d.XChannel, 0);
    EXPECT_EQ(plot3d.YChannel, 1);
    EXPECT_EQ(plot3d.ZChannel, 2);
    EXPECT_EQ(plot3d.caption(), "Channel 0 vs Channel 1 vs Channel 2");
    EXPECT_EQ(count(DrawnItem::Kind::FilledBox), kRainbowBars);
    EXPECT_TRUE(printed("X deg : 0.0"));
    EXPECT_TRUE(printed("Y deg : 20.0"));
    EXPECT_TRUE(printed("Slice :  50.00 (u1)"));
    // 1,000 samples in the window: every one a plus sign.
    EXPECT_EQ(pointMarks(), 2000u);
    EXPECT_EQ(plot3d.lastCloud(), CloudEnd::Drawn);
    EXPECT_FLOAT_EQ(plot3d.scaleFactors().X, static_cast<float>(plot3d.box().XAxisLength / 100.0));
}

TEST_F(Plot3DTest, TheAxesCarryTheirChannelsRangesInTheTraceColourAndTheirNames) {
    loaded().Draw3DPlot();
    std::vector<std::string> z;
    std::vector<std::string> x;
    for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text)) {
        if (item.pen.colour == 0x102) z.push_back(item.text);
        if (item.pen.colour == 0x100) x.push_back(item.text);
    }
    // Palette colour i is 0x100 + i; each channel's lap record carries its index as colour.
    EXPECT_EQ(z, (std::vector<std::string>{"0.000", "10.00", "20.00", "30.00", "40.00", "50.00", "60.00",
                                           "70.00", "80.00", "90.00", "Channel 2 (Z)"}));
    EXPECT_EQ(x, (std::vector<std::string>{"10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00",
                                           "80.00", "90.00", "Channel 0 (X)"}));
}

TEST_F(Plot3DTest, AMissingChannelDrawsTheBoxAndTheOthersLabelsButNoPoints) {
    folder().Options.AxisZ3DChannel = "Lateral G       ";
    loaded().Draw3DPlot();
    EXPECT_EQ(plot3d.ZChannel, -1);
    EXPECT_EQ(plot3d.caption(), kChannelsNotFound);
    EXPECT_TRUE(printed("Channel 0 (X)"));
    EXPECT_TRUE(printed("Channel 1 (Y)"));
    EXPECT_FALSE(printed("Channel 2 (Z)"));
    EXPECT_EQ(pointMarks(), 0u);
    EXPECT_EQ(count(DrawnItem::Kind::FilledBox), 0u) << "no legend";
    EXPECT_FALSE(printed("X deg : 0.0"));
    EXPECT_GT(count(DrawnItem::Kind::Polyline), 0u) << "the box";
}

TEST_F(Plot3DTest, AChannelWithoutRangeOrABoxWithoutHeightDrawsNoPointsButKeepsTheRestOfThePlot) {
    struct Case {
        const char* what;
        std::int16_t channel;  // -1: none made empty
        double height;
    };
    const Case cases[] = {
        {"X range empty", 0, 7000},
        {"Y range empty", 1, 7000},
        {"Z range empty", 2, 7000},
        {"box of no height", -1, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& channel : folder().Outings[0].Channels) channel.TimeScaleMaximum = 100;
        if (c.channel >= 0)
            folder().Outings[0].Channels[static_cast<std::size_t>(c.channel)].TimeScaleMaximum = 0;
        picture.resize(9000, c.height);
        Plot3D fresh(context, picture, steps);
        fresh.Load();
        fresh.Draw3DPlot();
        EXPECT_EQ(fresh.lastCloud(), CloudEnd::NoExtent);
        EXPECT_EQ(pointMarks(), 0u);
        // The window stays whole: legend, angles and caption as ever.
        EXPECT_EQ(count(DrawnItem::Kind::FilledBox), kRainbowBars);
        EXPECT_TRUE(printed("Y deg : 20.0"));
        EXPECT_EQ(fresh.caption(), "Channel 0 vs Channel 1 vs Channel 2");
        // And it draws its points again once the range is back.
        for (auto& channel : folder().Outings[0].Channels) channel.TimeScaleMaximum = 100;
        picture.resize(9000, 7000);
        fresh.Draw3DPlot();
        EXPECT_EQ(fresh.lastCloud(), CloudEnd::Drawn);
        EXPECT_EQ(pointMarks(), 2000u);
    }
}

TEST_F(Plot3DTest, ANewWindowStandsUnturnedTiltedTwentyDegreesWithItsSliceMidRange) {
    folder().Outings[0].Channels[1].ScaleMinimum = 20;
    folder().Outings[0].Channels[1].ScaleMaximum = 220;
    plot3d.XAngle = 13;
    loaded();
    EXPECT_EQ(plot3d.XAngle, 0);
    EXPECT_EQ(plot3d.YAngle, 20);
    EXPECT_FLOAT_EQ(plot3d.SliceValue, 120);
    folder().Options.AxisY3DChannel = "Nowhere         ";
    loaded();
    EXPECT_FLOAT_EQ(plot3d.SliceValue, 0);
}

TEST_F(Plot3DTest, TheSliceStandsAtItsValueInThisDrawingsScale) {
    loaded().Draw3DPlot();
    // Slice 50 of 0 .. 100: halfway along the Y axis from the origin, on the floor.
    const BoxGeometry& box = plot3d.box();
    const double s = 50 * plot3d.scaleFactors().Y;
    const double x = platform::roundHalfEven(box.Origin.x + s * box.CosYAxis);
    const double y = platform::roundHalfEven(box.Origin.y - s * box.SinYAxis);
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    const bool outlined = std::any_of(lines.begin(), lines.end(), [&](const DrawnItem& l) {
        return l.pen.colour == platform::ui::kBlack && l.x1 == x && l.y1 == y;
    });
    EXPECT_TRUE(outlined);

    // At the Y minimum the slice lies on the X axis, the open front of the box.
    plot3d.SliceValue = 0;
    plot3d.Draw3DPlot();
    const auto front = picture.itemsOf(DrawnItem::Kind::Line);
    EXPECT_TRUE(std::any_of(front.begin(), front.end(), [&](const DrawnItem& l) {
        return l.pen.colour == platform::ui::kBlack && l.x1 == box.Origin.x && l.y1 == box.Origin.y &&
               std::abs(l.x2 - box.FrontCorner.x) <= 1 && std::abs(l.y2 - box.FrontCorner.y) <= 1;
    }));
    EXPECT_TRUE(printed("Slice :  0.000 (u1)"));
}

TEST_F(Plot3DTest, ALeftDragTurnsAndTiltsADegreeForEveryFiftyTwipsWithinTheLimits) {
    loaded();
    struct Step {
        int button;
        double x;
        double y;
        std::int16_t xAngle;
        std::int16_t yAngle;
        int draws;
    };
    const Step steps[] = {
        {0, 5000, 3000, 0, 20, 0},      // no button: the place is taken
        {1, 4970, 3030, 0, 20, 0},      // 30 twips: nothing yet
        {1, 4940, 3040, 1, 21, 1},      // 60 left and 40 down from where it was taken: 1.2 and 0.8
        {1, 3940, 3040, 21, 21, 2},     // a further 1,000 twips left: 20 degrees more
        {1, -6000, 3040, 40, 21, 3},    // however far: at most 40
        {1, -6000, -9000, 40, 5, 4},    // dragged up: no lower than 5
        {1, 20000, 20000, -40, 45, 5},  // and the other way: -40 and 45
    };
    int before = picture.clearCount();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        plot3d.MouseMove(s.button, s.x, s.y);
        EXPECT_EQ(plot3d.XAngle, s.xAngle);
        EXPECT_EQ(plot3d.YAngle, s.yAngle);
        EXPECT_EQ(picture.clearCount() - before, s.draws);
        EXPECT_EQ(plot3d.pointer(), s.button == 1 ? Pointer::SizeAll : Pointer::Default);
        EXPECT_EQ(globals.ActiveWindowType, plot::kPlot3D);
    }
    EXPECT_TRUE(printed("X deg : -40.0"));
    plot3d.MouseMove(2, 0, 0);
    EXPECT_EQ(plot3d.pointer(), Pointer::Default);
}

TEST_F(Plot3DTest, OnlyARightClickInsideThePlotAsksForTheMenu) {
    struct Case {
        int button;
        double x;
        bool menu;
    };
    const Case cases[] = {{2, 750, false},  {2, 751, true},   {2, 8749, true},
                          {2, 8750, false}, {1, 4000, false}, {3, 4000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.x);
        EXPECT_EQ(plot3d.MouseUp(c.button, c.x), c.menu);
    }
}

TEST_F(Plot3DTest, LeftAndRightMoveTheActiveSliceByFiveAndRedrawWithoutLookingTheChannelsUp) {
    loaded().Draw3DPlot();
    // A new name is taken at the next full redraw, not by the keys' refresh.
    folder().Options.AxisX3DChannel = "CH2             ";
    const int before = picture.clearCount();
    plot3d.KeyDown(plot::GraphKey::Left);
    EXPECT_FLOAT_EQ(plot3d.SliceValue, 45);
    plot3d.KeyDown(plot::GraphKey::Right);
    plot3d.KeyDown(plot::GraphKey::Right);
    EXPECT_FLOAT_EQ(plot3d.SliceValue, 55);
    EXPECT_EQ(picture.clearCount(), before + 3);
    EXPECT_EQ(plot3d.XChannel, 0);
    EXPECT_TRUE(printed("Slice :  55.00 (u1)"));

    folder().Options.ActiveSlice = core::kFalse;
    plot3d.KeyDown(plot::GraphKey::Left);
    EXPECT_FLOAT_EQ(plot3d.SliceValue, 55);
    EXPECT_EQ(picture.clearCount(), before + 3) << "no slice, no redraw";
}

TEST_F(Plot3DTest, UpAndDownStepTheFoldersAxisChannel) {
    loaded();
    folder().CurrentChannel = 0;
    plot3d.KeyDown(plot::GraphKey::Down);
    EXPECT_EQ(folder().CurrentChannel, 1);
    plot3d.KeyDown(plot::GraphKey::Up);
    EXPECT_EQ(folder().CurrentChannel, 0);
    EXPECT_EQ(axisLabelRedraws, 2);
}

TEST_F(Plot3DTest, PaintAndGridFollowTheFoldersSwitchesAndThePaintComesFirst) {
    struct Case {
        bool paint;
        bool grid;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "paint " << c.paint << ", grid " << c.grid);
        folder().Options.PaintGrid = c.paint ? core::kTrue : core::kFalse;
        folder().Options.GridLines = c.grid ? core::kTrue : core::kFalse;
        folder().Options.ActiveSlice = core::kFalse;
        loaded().Draw3DPlot();
        const auto& items = picture.items();
        const auto isPaint = [](const DrawnItem& i) { return i.pen.colour == kBoxPaint; };
        const auto isGrid = [](const DrawnItem& i) {
            return i.pen.colour == platform::ui::kButtonShadow && i.pen.style == platform::ui::DrawStyle::Dot;
        };
        const auto paint = std::find_if(items.begin(), items.end(), isPaint);
        const auto grid = std::find_if(items.begin(), items.end(), isGrid);
        EXPECT_EQ(paint != items.end(), c.paint);
        EXPECT_EQ(grid != items.end(), c.grid);
        if (c.paint && c.grid) {
            EXPECT_LT(paint, grid);
        }
        // The grid: 9 lines across each wall and 9 along each floor axis.
        EXPECT_EQ(std::count_if(items.begin(), items.end(), isGrid), c.grid ? 36 : 0);
    }
}

}  // namespace
}  // namespace analysis::plot3d
