/*
 * Checks how a measured range becomes a rounded scale and how a scale becomes a drawing factor,
 * the height divided by the scale's span. The plain table exercises the rounding alone; the
 * fixture tests go through the channel records, where a scale is either taken as set or measured
 * first. Within a fixture test the steps build on each other, since scales, tiling and zoom window
 * stay set from one call to the next.
 */
#include "analysis/plot/autoscale.h"

#include <gtest/gtest.h>

#include "plot_fixture.h"

namespace analysis::plot {
namespace {

using test::PlotFixture;

// The figures noted beside the rows are the range times 1.25: 7 gives 8.75, 0.6 gives 0.75. The
// step is a tenth of the span, the low end goes down to a multiple of the step and the high end is
// low plus span. So -37 with step 2.5 starts at -37.5, and the top may fall short of the maximum,
// as 1 does for 1.3.
TEST(Autoscale, RoundedSpansOfMeasuredRanges) {
    const struct {
        float min, max, span, step, low, high;
    } cases[] = {
        {12.3f, 87.9f, 100, 10, 10, 110},
        {-0.42f, 0.31f, 1, 0.1f, -0.5f, 0.5f},
        {0, 1500, 2000, 200, 0, 2000},
        {0, 1.3f, 1, 0.1f, 0, 1},
        {2.23f, 2.23f, 0.125f, 0.0125f, 2.225f, 2.35f},
        {0, 0.001f, 0.125f, 0.0125f, 0, 0.125f},
        {0, 0.6f, 0.5f, 0.05f, 0, 0.5f},   // 0.75 exactly takes 0.5
        {0, 1.4f, 1, 0.1f, 0, 1},          // 1.75 takes 1
        {0, 7, 7.5f, 0.75f, 0, 7.5f},      // 8.75 takes 7.5
        {0, 8000, 10000, 1000, 0, 10000},  // 10 is scaled again
        {-37, -12, 25, 2.5f, -37.5f, -12.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        const NiceScale s = niceScaleOf(c.min, c.max);
        EXPECT_FLOAT_EQ(s.Span, c.span);
        EXPECT_FLOAT_EQ(s.Step, c.step);
        EXPECT_NEAR(s.Minimum, c.low, 1e-5);
        EXPECT_NEAR(s.Maximum, c.high, 1e-5);
    }
    EXPECT_EQ(niceScaleOf(0, 7.0001f).Span, 10) << "just above 8.75";
    EXPECT_EQ(niceScaleOf(5, -5).Span, 0) << "a negative range has no span";
}

struct AutoscaleTest : PlotFixture, ::testing::Test {
    AutoscaleTest() {
        outing(0, {0, 1000, 2000}, 2);
        samples(0, 0, 0, {12.3f, 50, 87.9f});
        folder().TimeZoomRange = {0, 2};
    }
    core::ChannelRecord& channel(int c) { return folder().Outings[0].Channels[static_cast<std::size_t>(c)]; }
};

TEST_F(AutoscaleTest, FixedScaleSetsBothPairsAndGivesTheFactor) {
    // 3000 over the span: 5 gives 600, an empty span gives 0 instead of a division by zero, and a
    // reversed scale gives a negative factor.
    const struct { float lower, upper, factor; } cases[] = {{0, 5, 600}, {3, 3, 0}, {10, 0, -300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        channel(0).ScaleMinimum = c.lower;
        channel(0).ScaleMaximum = c.upper;
        EXPECT_FLOAT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), c.factor);
        EXPECT_EQ(channel(0).DistanceScaleMinimum, c.lower) << "the distance pair too";
        EXPECT_EQ(channel(0).DistanceScaleMaximum, c.upper);
        EXPECT_EQ(channel(0).TimeScaleMaximum, c.upper);
    }
}

TEST_F(AutoscaleTest, AutomaticScaleMeasuresTheCurrentLapInTheTimeWindow) {
    channel(0).AutoScale = core::kTrue;
    channel(0).DistanceScaleMinimum = -7;
    EXPECT_FLOAT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), 30);
    EXPECT_FLOAT_EQ(channel(0).TimeScaleMinimum, 10);
    EXPECT_FLOAT_EQ(channel(0).TimeScaleMaximum, 110);
    EXPECT_EQ(channel(0).DistanceScaleMinimum, -7) << "the other pair keeps its values";

    // Four stacked tiles share the height, so 750 over the span of 100 gives 7.5.
    folder().StackedBands = core::kTrue;
    globals.TileCount = 4;
    EXPECT_FLOAT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), 7.5f);
    EXPECT_FLOAT_EQ(AutoScaleChannel(context, 0, 0, 3000, false, false), 30) << "not tiled: no share";
    globals.TileCount = 0;
    EXPECT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), 0) << "no tiles counted ends quietly";
    // The channel's own tile bounds replace the equal shares: 25 to 75 percent of 3000 is 1500,
    // giving 15 although the tile count is still 0.
    options.AutoTileMode = core::kFalse;
    channel(0).TileBottomPercent = 25;
    channel(0).TileTopPercent = 75;
    EXPECT_FLOAT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), 15);

    EXPECT_EQ(AutoScaleChannel(context, 0, 5, 3000, true, false), 0) << "no such channel";
    folder().TimeZoomRange = {5000, 6000};
    folder().StackedBands = core::kFalse;
    // Setting the window directly does not touch the statistics measured earlier, so their flag is
    // cleared by hand.
    folder().Outings[0].Laps[0].Channels[0].TimeStatistics.Valid = core::kFalse;
    EXPECT_EQ(AutoScaleChannel(context, 0, 0, 3000, true, false), 0) << "no sample in the window";
}

TEST_F(AutoscaleTest, SpectrumScaleOverHalfItsPoints) {
    channel(1).FftAutoScale = core::kTrue;
    auto& lapChannel = folder().Outings[0].Laps[0].Channels[1];
    // Half of the 6 points are scanned, so the 100s stay out: 1 to 4 is a range of 3, 3.75 after
    // the 1.25, which takes span 2.5 from 1 to 3.5.
    lapChannel.Spectrum = {1, 4, 3, 100, 100, 100};
    EXPECT_FLOAT_EQ(AutoScaleFftChannel(context, 0, 0, 6, 1, 2500), 1000);
    EXPECT_FLOAT_EQ(channel(1).FftScaleInUseMinimum, 1);
    EXPECT_FLOAT_EQ(channel(1).FftScaleInUseMaximum, 3.5f);
    EXPECT_EQ(AutoScaleFftChannel(context, 0, 0, 0, 1, 2500), 0) << "no point scanned";

    // 65,536 points and more: the index does not overflow, the scale is measured like any other.
    lapChannel.Spectrum.assign(70000, 2);
    // The range 2 to 9 takes span 7.5 with step 0.75, so the scale runs from 1.5 to 9.
    lapChannel.Spectrum[39999] = 9;  // the last point scanned, far beyond 32,767
    EXPECT_GT(AutoScaleFftChannel(context, 0, 0, 80000, 1, 2500), 0);
    EXPECT_FLOAT_EQ(channel(1).FftScaleInUseMaximum, 9.0f);

    channel(1).FftAutoScale = core::kFalse;
    channel(1).FftScaleMinimum = 0;
    channel(1).FftScaleMaximum = 100;
    EXPECT_FLOAT_EQ(AutoScaleFftChannel(context, 0, 0, 6, 1, 2500), 25);
}

}  // namespace
}  // namespace analysis::plot
