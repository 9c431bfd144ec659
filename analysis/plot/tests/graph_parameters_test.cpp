/*
 * Checks the command that edits a graph's range through a dialog, with callbacks playing the
 * dialog and the redraw. The dialog callback keeps the range it is offered and answers with typed
 * numbers; the tests then read the fields the command wrote. The redraw count runs on through a
 * test, so it is compared with a total or an earlier reading.
 */
#include "analysis/plot/graph_parameters.h"

#include <gtest/gtest.h>

#include "analysis/core/reference_lap.h"
#include "plot_fixture.h"

namespace analysis::plot {
namespace {

struct GraphParametersTest : test::PlotFixture, ::testing::Test {
    GraphParametersTest() {
        outing(0, {0, 95300, 100000}, 2);
        core::ChooseReferenceLap(folder());
        folder().TimeZoomRange = {1000, 2000};
    }
    // Runs the command typing `min` and `max`.
    void type(std::int16_t window, float min, float max) {
        EditGraphParameters(
            context, window, "CH1",
            [&](ParameterRange& r) {
                shown = r;
                r = {min, max};
                return true;
            },
            [this] { ++redraws; });
    }
    ParameterRange shown;
    int redraws = 0;
};

TEST_F(GraphParametersTest, TimeWindowInSecondsLimitedToTheReferenceLap) {
    const struct {
        float min, max;
        std::int32_t start, end;
        std::int16_t pushes;
    } cases[] = {
        {10, 200, 10000, 95300, 1}, {-5, 20, 0, 20000, 1}, {-8, -2, 0, 95300, 1}, {30, 30, 1000, 2000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        // Each case needs the same start: the last one expects 1,000 .. 2,000 to survive, and the
        // dialog must offer 1 and 2 seconds.
        folder().TimeZoomRange = {1000, 2000};
        folder().TimeZoomUndoCount = 0;
        type(kTimeGraph, c.min, c.max);
        EXPECT_FLOAT_EQ(shown.ParameterMin, 1);
        EXPECT_FLOAT_EQ(shown.ParameterMax, 2);
        EXPECT_EQ(folder().TimeZoomRange.Start, c.start);
        EXPECT_EQ(folder().TimeZoomRange.End, c.end);
        EXPECT_EQ(folder().TimeZoomUndoCount, c.pushes);
    }
    EXPECT_EQ(redraws, 4) << "redrawn also when nothing was written";
}

TEST_F(GraphParametersTest, FrequencyScalesAndCancel) {
    // The dialog works in half the stored value: 500 is offered as 250, and 10 typed is stored as
    // 20. 2,000 typed ends at 2,000, not 4,000.
    folder().FreqRangeEnd = 500;
    type(kFrequency, 10, 2000);
    EXPECT_FLOAT_EQ(shown.ParameterMax, 250);
    EXPECT_FLOAT_EQ(folder().FreqRangeStart, 20);
    EXPECT_FLOAT_EQ(folder().FreqRangeEnd, 2000);
    EXPECT_EQ(folder().FreqRangeSet, core::kTrue);

    outing(3, {0, 1000}, 2);
    type(kXYPlot, -1, 7);
    EXPECT_EQ(folder().Outings[0].Channels[1].ScaleMaximum, 7);
    EXPECT_EQ(folder().Outings[3].Channels[1].ScaleMinimum, -1);
    // The histogram takes the current channel, so channel 0 changes although "CH1" is passed.
    folder().CurrentChannel = 0;
    type(kHistogram, 2, 3);
    EXPECT_EQ(folder().Outings[3].Channels[0].ScaleMaximum, 3);

    const int before = redraws;
    EditGraphParameters(
        context, kTimeGraph, "CH1", [](ParameterRange&) { return false; }, [this] { ++redraws; });
    EXPECT_EQ(redraws, before) << "Cancel redraws nothing";
    // Both dialogs would accept, so an unchanged count shows that neither call got as far as a
    // redraw.
    EditGraphParameters(
        context, kXYPlot, "Nope", [](ParameterRange&) { return true; }, [this] { ++redraws; });
    EditGraphParameters(
        context, std::nullopt, "CH1", [](ParameterRange&) { return true; }, [this] { ++redraws; });
    EXPECT_EQ(redraws, before) << "no X channel, no window: ends before the dialog";
}

}  // namespace
}  // namespace analysis::plot
