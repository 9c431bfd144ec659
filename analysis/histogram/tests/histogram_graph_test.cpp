// The histogram drawn on a recording surface: the bars' places and heights on each scale, the
// combined histogram of the axis channel over outings, the scales and the value axis, and the
// read-outs under the mouse.

#include "analysis/histogram/histogram_graph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/histogram/histogram_counts.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"
#include "shared/format_helpers.h"

namespace analysis::histogram {
namespace {

using platform::ui::DrawnItem;

// The drawing tests share this geometry. On the 6000 by 4000 picture the plot runs from x 750 to
// 5700 and from y 400 down to the baseline at 3350, so it is 4950 wide and 2950 high. With ten
// bins, each is 495 wide.
struct HistogramGraphTest : plot::test::PlotFixture, ::testing::Test {
    HistogramGraphTest() {
        options.HorizontalGrid = core::kFalse;
        options.VerticalGrid = core::kFalse;
        folder().Options.HistoBins = 10;
        folder().TimeZoomRange = {0, 1000};
    }
    // Returns a reference into the folder, so writing through it changes what the graph draws
    // next. The three indexes count from 0 and must name an existing outing, lap and channel.
    core::LapChannelRecord& record(std::int16_t slot, std::int16_t lap, std::int16_t channel) {
        return folder()
            .Outings[static_cast<std::size_t>(slot)]
            .Laps[static_cast<std::size_t>(lap)]
            .Channels[static_cast<std::size_t>(channel)];
    }
    // Counts set by hand: `counts` in the first bins, the rest empty.
    void counted(std::int16_t slot, std::int16_t lap, std::int16_t channel, std::vector<std::int32_t> counts,
                 std::int32_t steps) {
        auto& r = record(slot, lap, channel);
        // The bins cover 0 to 100 in as many steps as HistoBins says at this moment, so a test
        // that changes HistoBins must do so before calling this. There must not be more counts
        // than bins.
        r.Bins = makeBins(0, 100, folder().Options.HistoBins);
        for (std::size_t b = 0; b < counts.size(); ++b) r.Bins[b].Count = counts[b];
        r.HistoSampleCount = steps;
    }
    std::vector<DrawnItem> bars() const { return picture.itemsOf(DrawnItem::Kind::FilledBox); }
    // The filled boxes that are bars, not the cleared strips of the bottom axis.
    std::vector<DrawnItem> barsOnly() const {
        auto all = bars();
        // The strips are told from bars by their white pen alone, so a trace drawn in white would
        // be left out too.
        std::erase_if(all, [](const DrawnItem& i) { return i.pen.colour == 0xFFFFFF; });
        return all;
    }

    // The picture is declared before the graph because members are built in this order and the
    // graph is handed the picture on construction.
    platform::ui::RecordingSurface picture{6000, 4000};
    HistogramGraph graph{context, picture, {}};
};

// The filled bin has index 2 and starts at 750 + 2 * 495 = 1740. Three traces share its width, 165
// each, so the bar in place 1 runs from 1905 to 2070.
TEST_F(HistogramGraphTest, BarsStandSideBySideInEachBinAtTheirHeightOnEachScale) {
    outing(0, {0, 10000}, 3);
    folder().ShownTraceCount = 3;
    // 500 of 2000 steps is a share of 0.25. Fixed at 50 % that fills half the height: 3350 - 0.5 *
    // 2950 = 1875. On the automatic scale the largest share, also 0.25, reaches the top at 400. In
    // seconds the share is taken as it is: 3350 - 0.25 * 2950 = 2612.5.
    counted(0, 0, 1, {0, 0, 500}, 2000);
    const struct {
        const char* scale;
        // These flags are on at -1 and off at 0.
        std::int16_t timeScale, autoScale;
        float percent, maxFraction;
        double top;
    } cases[] = {
        {"fixed at 50 %", 0, 0, 50, 0.9f, 1875},
        {"automatic", 0, -1, 100, 0.25f, 400},
        {"seconds", -1, 0, 100, 0.9f, 2612.5},
        {"seconds, whatever the automatic scale says", -1, -1, 100, 0.9f, 2612.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        options.HistoTimeScale = c.timeScale;
        options.HistoAutoScale = c.autoScale;
        folder().Options.HistoScale = c.percent;
        folder().HistoMaxFraction = c.maxFraction;
        // Emptied between the cases, since the recording would otherwise still hold the previous
        // bar and the count of one would fail.
        picture.Cls();
        graph.DrawOneHisto(0, 0, 1, 1);
        const auto drawn = bars();
        ASSERT_EQ(drawn.size(), 1u) << "empty bins draw nothing";
        EXPECT_DOUBLE_EQ(std::min(drawn[0].x1, drawn[0].x2), 1905);
        EXPECT_DOUBLE_EQ(std::max(drawn[0].x1, drawn[0].x2), 2070);
        EXPECT_DOUBLE_EQ(std::max(drawn[0].y1, drawn[0].y2), 3350);
        EXPECT_NEAR(std::min(drawn[0].y1, drawn[0].y2), c.top, 1e-3);
        EXPECT_EQ(drawn[0].fillColor, 0x101) << "the trace's colour";
    }
}

// Each call takes away one divisor: the counted steps behind a bar's share, the shown traces
// behind its width, then the bins themselves. The other values are put back each time, so a single
// zero is tested at once.
TEST_F(HistogramGraphTest, BarsWithoutASizeAreNotDrawn) {
    outing(0, {0, 10000}, 1);
    counted(0, 0, 0, {5, 5}, 0);
    folder().ShownTraceCount = 1;
    graph.DrawOneHisto(0, 0, 0, 0);
    counted(0, 0, 0, {5, 5}, 10);
    folder().ShownTraceCount = 0;
    graph.DrawOneHisto(0, 0, 0, 0);
    folder().Options.HistoBins = 0;
    folder().ShownTraceCount = 1;
    graph.DrawOneHisto(0, 0, 0, 0);
    // One check at the end covers all three calls, because the picture is not cleared between
    // them.
    EXPECT_TRUE(bars().empty());
}

// Outing 0 has two laps of two channels, one of them hidden, which leaves three traces. Outing 1
// adds one and the hidden outing 2 has one more: five places, four of them drawn.
TEST_F(HistogramGraphTest, ARedrawCountsEveryShownTraceAndNumbersThePlacesInWalkOrder) {
    outing(0, {0, 1000, 2000}, 2);
    outing(1, {0, 1000}, 1);
    outing(2, {0, 1000}, 1).Hidden = core::kTrue;
    folder().Outings[0].Laps[1].Channels[0].Shown = core::kFalse;
    for (std::int16_t s : {0, 1, 2})
        for (std::int16_t l = 0; l < folder().Outings[static_cast<std::size_t>(s)].LapCount; ++l)
            for (std::int16_t c = 0; c < folder().Outings[static_cast<std::size_t>(s)].ChannelCount; ++c)
                samples(s, l, c, std::vector<float>(1001, 5.0f));
    int fetched = 0;
    HistogramCalls calls;
    calls.getChannelData = [&](std::int16_t, std::int16_t, std::int16_t) { ++fetched; };
    // A graph of its own is needed here, because the fixture's graph was built without callbacks.
    HistogramGraph counting(context, picture, calls);
    counting.DrawHistograms();
    EXPECT_EQ(fetched, 4) << "shown traces of shown outings";
    EXPECT_EQ(folder().ShownTraceCount, 5) << "the hidden outing's trace keeps its room";
    // A full redraw also clears the strips of the bottom axis, so the plain list of filled boxes
    // would hold more than the four bars.
    const auto drawn = barsOnly();
    ASSERT_EQ(drawn.size(), 4u);
    // 4950 / 10 / 5 gives 99 for each place. All samples are 5, so the bars stand in the first bin
    // at 750, 849, 948 and 1047, and the fifth place stays empty.
    const double barWidth = (6000.0 - 1050) / 10 / 5;
    for (std::size_t p = 0; p < drawn.size(); ++p)
        EXPECT_NEAR(std::min(drawn[p].x1, drawn[p].x2), 750 + p * barWidth, 1e-3) << p;
    // -1000 lies off the picture and stands for no cursor drawn.
    EXPECT_EQ(counting.CursorX, -1000);
    EXPECT_EQ(counting.caption(), "Channel 0 - Histogram");
}

// Two outings keep the same channel at different indexes, so a sum made by index instead of by
// name would pick up the 1000s of outing 1. Done right, the bins add up to 10 + 30 and 30 + 30,
// out of 40 + 60 steps.
struct TotalsTest : HistogramGraphTest {
    TotalsTest() {
        options.HistoTotal = core::kTrue;
        options.HistoAutoScale = core::kTrue;
        // Set before the counts below, which build their bins from it.
        folder().Options.HistoBins = 2;
        // The axis channel CH1 at index 1 in outing 0, at index 0 in outing 1.
        outing(0, {0, 1000}, 2);
        outing(1, {0, 1000}, 2);
        auto& second = folder().Outings[1];
        std::swap(second.Channels[0], second.Channels[1]);
        folder().CurrentChannel = 1;
        counted(0, 0, 1, {10, 30}, 40);
        counted(1, 0, 0, {30, 30}, 60);
        counted(1, 0, 1, {1000, 1000}, 2000);  // CH0 of outing 1: not the axis channel
    }
};

TEST_F(TotalsTest, TheAxisChannelIsSummedByNameOverTheShownLapsOfTheShownOutings) {
    // A third outing without the channel, a hidden one and one whose lap channel is hidden.
    outing(2, {0, 1000}, 1);
    // Renaming its only channel leaves this outing without the axis channel while it is still
    // shown.
    platform::storeText(folder().Outings[2].Channels[0].ShortName, "OTHER");
    outing(3, {0, 1000}, 2).Hidden = core::kTrue;
    counted(3, 0, 1, {500, 0}, 500);
    outing(4, {0, 1000}, 2);
    // Both 500s sit in the first bin, so letting in the hidden outing or the hidden lap channel
    // would show at once as 540 or more instead of 40.
    counted(4, 0, 1, {500, 0}, 500);
    record(4, 0, 1).Shown = core::kFalse;
    graph.DrawHistoTotal();
    // Two bins of counts and one element more; a loop over the bins must go by HistoBins, not by
    // this size.
    ASSERT_EQ(folder().HistoTotalBins.size(), 3u);
    EXPECT_EQ(folder().HistoTotalBins[0], 40.0f);
    EXPECT_EQ(folder().HistoTotalBins[1], 60.0f);
    EXPECT_EQ(folder().HistoTotalCount, 100.0f);
    // The fuller bin holds 60 of 100 steps. On the automatic scale it reaches the top at 400, and
    // the other takes 0.4 / 0.6 of the height: 3350 - 1966.667 = 1383.333.
    EXPECT_FLOAT_EQ(folder().HistoMaxFraction, 0.6f);
    // Outings 0, 1, 2 and 4 are shown; only the hidden outing 3 is left out. The seconds scale of
    // the combined histogram is multiplied by this number.
    EXPECT_EQ(graph.TotalOutingCount, 4) << "every shown outing, with or without the channel";
    const auto drawn = bars();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(std::min(drawn[0].y1, drawn[0].y2), 1383.333, 1e-3);
    EXPECT_NEAR(std::min(drawn[1].y1, drawn[1].y2), 400, 1e-3);
    // The combined histogram has a single series, so nothing divides the bin: 4950 / 2 = 2475.
    EXPECT_DOUBLE_EQ(std::max(drawn[1].x1, drawn[1].x2) - std::min(drawn[1].x1, drawn[1].x2), 2475)
        << "a bar spans its whole bin";
}

TEST_F(TotalsTest, TheBarsTakeTheAxisChannelsColourWhateverOutingWasSearchedLast) {
    // The last outing searched holds the channel at index 0, whose colour differs; one after it
    // lacks the channel altogether.
    outing(2, {0, 1000}, 1);
    platform::storeText(folder().Outings[2].Channels[0].ShortName, "OTHER");
    graph.DrawHistoTotal();
    const auto drawn = bars();
    ASSERT_FALSE(drawn.empty());
    for (const auto& bar : drawn) EXPECT_EQ(bar.fillColor, 0x101) << "channel 1's colour in the current lap";
}

TEST_F(TotalsTest, LapChannelsThatCountedNoStepsAddNothing) {
    // The bins of this lap channel still hold 30 and 30. The step count of 0 is what keeps them
    // out, leaving the 10 and 30 of outing 0.
    record(1, 0, 0).HistoSampleCount = 0;
    graph.DrawHistoTotal();
    EXPECT_EQ(folder().HistoTotalCount, 40.0f);
    EXPECT_EQ(folder().HistoTotalBins[0], 10.0f);
    // An axis channel the current outing does not have ends before summing, drawing nothing.
    folder().CurrentChannel = 7;
    // A marker value: it must come through untouched, while the total count, 40 from the drawing
    // above, must be back at 0. The picture is cleared so that the earlier bars are not taken for
    // new ones.
    folder().HistoMaxFraction = 0.5f;
    picture.Cls();
    graph.DrawHistoTotal();
    EXPECT_EQ(folder().HistoTotalCount, 0.0f);
    EXPECT_EQ(folder().HistoMaxFraction, 0.5f);
    EXPECT_TRUE(bars().empty());
}

// The current trace has 500 and 1500 of its 2000 steps in the first two bins, which the tests
// below read back as 25 and 75 percent.
struct AxesTest : HistogramGraphTest {
    AxesTest() {
        outing(0, {0, 100000}, 2);
        folder().CurrentChannel = 1;
        counted(0, 0, 1, {500, 1500}, 2000);
    }
    // Finds a row of labels by its exact height and returns the texts in the order they were
    // drawn, which is what lets the tests index them from left to right.
    std::vector<std::string> textsAtY(double y) const {
        std::vector<std::string> found;
        for (const auto& t : picture.itemsOf(DrawnItem::Kind::Text))
            if (t.y1 == y) found.push_back(t.text);
        return found;
    }
};

// A label is a tenth of the scale's top further than the one before and is cut to three characters
// and a percent sign. With the top at 50 the step is 5, so the second label reads " 5.%" and the
// third " 10%".
TEST_F(AxesTest, ThePercentScaleHasFiftyTicksAndTenLabelsOfTheTopsShare) {
    const struct {
        std::int16_t autoScale;
        float percent, maxFraction;
        std::vector<std::string> labels;
    } cases[] = {
        {0, 100, 0, {" 0.%", " 10%", " 20%", " 30%", " 40%", " 50%", " 60%", " 70%", " 80%", " 90%"}},
        {0, 50, 0, {" 0.%", " 5.%", " 10%", " 15%", " 20%", " 25%", " 30%", " 35%", " 40%", " 45%"}},
        {-1, 100, 0, {" 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%"}},
        {0, 200, 0, {" 0.%", " 20%", " 40%", " 60%", " 80%", " 10%", " 12%", " 14%", " 16%", " 18%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        options.HistoAutoScale = c.autoScale;
        folder().Options.HistoScale = c.percent;
        // Matters only in the automatic case. There it is 0, so the scale's top is 0 as well: the
        // labels all read zero, and the fifty ticks are still drawn.
        folder().HistoMaxFraction = c.maxFraction;
        picture.Cls();
        graph.DrawLeftAxis();
        EXPECT_EQ(picture.texts(), c.labels);
        EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Line).size(), 50u);
    }
    // Ticks every 59 twips up from the baseline; a label ends on its tick.
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    EXPECT_EQ(lines.front().y1, 3350);
    // The step is 2950 / 50 = 59 and the first tick sits on the baseline, so the last of the fifty
    // stands at 459, one step short of the plot's top at 400.
    EXPECT_EQ(lines.back().y1, 3350 - 59 * 49);
    EXPECT_EQ(picture.findText(" 0.%")->y1, 3350 - platform::ui::RecordingSurface::kLineHeight);
    // Halves go to the even neighbour: 3025 / 50 = 60.5 gives a step of 60.
    picture.resize(6000, 4075);
    picture.Cls();
    graph.DrawLeftAxis();
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Line)[1].y1, 4075 - 650 - 60);
}

TEST_F(AxesTest, TheSecondsScaleSpansTheTimeWindowAndTheCombinedOnesOutings) {
    // The window is in milliseconds. 60 seconds over ten labels gives steps of 6, and the last
    // label is 54 because the top itself has none.
    folder().TimeZoomRange = {0, 60000};
    graph.DrawTimeAxis();
    const auto texts = picture.texts();
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[0], "0.000");
    EXPECT_EQ(texts[1], "6.000");
    EXPECT_EQ(texts[2], "12.00");
    EXPECT_EQ(texts[9], "54.00");
    EXPECT_EQ(texts[10], "secs");
    // 459 is the height of the topmost tick, and the unit stands 250 above it.
    EXPECT_EQ(picture.findText("secs")->y1, 459 - 250);
    options.HistoTotal = core::kTrue;
    // Set by hand, since the combined histogram is not drawn here. Two outings double the window
    // to 120 seconds, so the step becomes 12.
    graph.TotalOutingCount = 2;
    picture.Cls();
    graph.DrawTimeAxis();
    EXPECT_EQ(picture.texts()[1], "12.00");
}

TEST_F(AxesTest, TheValueAxisLabelsEachBinsLowerEdgeAndShowsEachBinsValueAbove) {
    auto& channel = folder().Outings[0].Channels[1];
    channel.ScaleMinimum = 0;
    channel.ScaleMaximum = 8000;
    folder().Options.HistoBins = 20;
    // Counted again because the constructor made its bins while HistoBins was still 10. Twenty
    // bins over 0 to 8000 are 400 wide, which gives the labels 0, 400, 1200 and at last 7600.
    counted(0, 0, 1, {500, 1500}, 2000);
    // Wide enough for all twenty labels to find room; the narrow case comes at the end.
    picture.resize(20000, 4000);
    ASSERT_TRUE(graph.DrawBottomAxis());
    const auto labels = textsAtY(3525);
    ASSERT_EQ(labels.size(), 21u) << "twenty bin labels and the units";
    EXPECT_EQ(labels[0], "0.000");
    EXPECT_EQ(labels[1], "400.0");
    EXPECT_EQ(labels[3], "1200");
    EXPECT_EQ(labels[19], "7600");
    EXPECT_EQ(labels[20], "u1              ");
    EXPECT_EQ(picture.findText("u1              ")->x1, 20000 - 550);
    const auto row = textsAtY(150);
    ASSERT_EQ(row.size(), 20u);
    // The row above shows each bin's share in percent: 500 of 2000 is 25, 1500 is 75, and an empty
    // bin still gets its 0.00.
    EXPECT_EQ(row[0], "25.00");
    EXPECT_EQ(row[1], "75.00");
    EXPECT_EQ(row[2], "0.00");
    EXPECT_EQ(graph.caption(), "Channel 1 - Histogram");

    // Seconds: the share of the time window.
    options.HistoTimeScale = core::kTrue;
    folder().TimeZoomRange = {0, 60000};
    picture.Cls();
    ASSERT_TRUE(graph.DrawBottomAxis());
    // 1500 of 2000 steps is three quarters of the 60 second window.
    EXPECT_EQ(textsAtY(150)[1], "45.00");

    // A narrow picture leaves out the rightmost labels, not their ticks or values; a negative
    // minimum keeps its sign.
    channel.ScaleMinimum = -50;
    options.HistoTimeScale = core::kFalse;
    picture.resize(6000, 4000);
    picture.Cls();
    ASSERT_TRUE(graph.DrawBottomAxis());
    const auto narrow = textsAtY(3525);
    EXPECT_EQ(narrow.front(), "-50.00");
    EXPECT_LT(narrow.size(), 21u);
    EXPECT_EQ(textsAtY(150).size(), 20u);
}

TEST_F(AxesTest, TheValueAxisStopsWhereTheCurrentTraceHasNoData) {
    // Drawn once in full to have a caption to compare with: the stop further down must leave it as
    // it is.
    graph.DrawBottomAxis();
    const std::string caption = graph.caption();
    // A current trace never counted: the first bin's label and tick, then the stop.
    record(0, 0, 1).Bins.clear();
    picture.Cls();
    EXPECT_FALSE(graph.DrawBottomAxis());
    EXPECT_EQ(textsAtY(3525), std::vector<std::string>{"0.000"});
    // No outing in the current slot: both strips cleared, nothing more.
    session.CurrentOuting = 5;
    picture.Cls();
    EXPECT_FALSE(graph.DrawBottomAxis());
    // The two boxes are the cleared strips, which shows that the clearing comes before the check
    // for an outing.
    EXPECT_EQ(bars().size(), 2u);
    EXPECT_TRUE(picture.texts().empty());
    EXPECT_EQ(graph.caption(), caption);
}

TEST_F(AxesTest, TheReadOutsShowTheValueAndHeightUnderTheMouseInsideThePlotOnly) {
    auto& channel = folder().Outings[0].Channels[1];
    channel.ScaleMinimum = 0;
    channel.ScaleMaximum = 100;
    // Cursor lines are not the subject here; only the read-outs are checked.
    options.VerticalCursor = core::kFalse;
    const double middle = (3350 + 400) / 2.0;
    // The plot's left edge itself counts as outside; 751, used further down, is the first whole
    // position inside.
    graph.MouseMove(0, 0, 750, middle);
    EXPECT_EQ(graph.readouts().Value, "");
    graph.MouseMove(1, 0, 3000, middle);
    EXPECT_EQ(graph.readouts().Value, "") << "moving with the left button shows nothing";
    // A move with the left button shows no values, but it still makes the histogram the active
    // window.
    EXPECT_EQ(globals.ActiveWindowType, plot::kHistogram);
    // Half the plot's width over a scale of 0 to 100 reads 50, and half its height reads 50
    // percent. Unlike the left button, the right one does not hold the read-outs back.
    graph.MouseMove(2, 0, 750 + (6000 - 1050) / 2.0, middle);
    EXPECT_EQ(graph.readouts().Value, " 50.0");
    EXPECT_EQ(graph.readouts().Height, shared::FormatValue(50));
    options.HistoTimeScale = core::kTrue;
    folder().TimeZoomRange = {0, 60000};
    // The plot's top stands for the whole window of 60000 ms.
    graph.MouseMove(0, 0, 751, 400);
    EXPECT_EQ(graph.readouts().Height, shared::FormatMinutesSeconds(60000));
    // 295 is a tenth of the plot's height, so a tenth of the window is shown: 6000 ms, taken as a
    // distance from the baseline.
    graph.MouseMove(0, 0, 751, 3350 + 295);
    EXPECT_EQ(graph.readouts().Height, shared::FormatMinutesSeconds(6000)) << "below the baseline, no sign";
}

TEST_F(AxesTest, TheRightButtonTakesTheCursorAwayBeforeTheMenu) {
    options.VerticalCursor = core::kTrue;
    options.HorizontalCursor = core::kFalse;
    // Moving without a button draws the vertical cursor at 1000 and remembers the place in
    // CursorX.
    graph.MouseMove(0, 0, 1000, 1000);
    EXPECT_EQ(graph.CursorX, 1000);
    EXPECT_FALSE(graph.MouseUp(1, 0, 1000, 1000));
    // Counted after the left button's release, so that the one line added below can only come from
    // the right button.
    const auto before = picture.itemsOf(DrawnItem::Kind::Line).size();
    EXPECT_TRUE(graph.MouseUp(2, 0, 1000, 1000));
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().x1, 1000);
    // A line drawn in XOR mode vanishes when the same line is drawn over it again. Taking the
    // cursor away therefore adds a line at the old x of 1000 instead of removing one, and CursorX
    // goes back to -1000 so that it is not drawn over once more.
    EXPECT_EQ(lines.back().pen.mode, platform::ui::DrawMode::XorPen);
    EXPECT_EQ(graph.CursorX, -1000);
}

}  // namespace
}  // namespace analysis::histogram
