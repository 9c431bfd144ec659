// The label step chosen from a window's width, and the ticks inside a window: whole multiples
// of the spacing from the first visible one, near 0 and far from it.

#include "analysis/plot/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace analysis::plot {
namespace {

TEST(AxisTicks, TheLabelStepFollowsTheWidthReducedBelowTen) {
    const struct {
        double width;
        double distanceStep;
        double frequencyStep;
    } cases[] = {
        {5000, 500, 500}, {1600, 250, 200}, {800, 100, 100}, {1000, 100, 100}, {250, 25, 20},    {15, 1, 1},
        {16, 2.5, 2},     {35, 2.5, 2},     {36, 5, 5},      {75, 5, 5},       {76, 10, 10},     {10, 1, 1},
        {9.9, 1, 1},      {5, 0.5, 0.5},    {1.5, 0.1, 0.1}, {43, 5, 5},       {0.01, 0.1, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(labelStep(c.width, kDistanceStepMultiples), c.distanceStep);
        EXPECT_DOUBLE_EQ(labelStep(c.width, kFrequencyStepMultiples), c.frequencyStep);
    }
    // Infinity needs refusing as much as NaN, since dividing it by ten never brings it below ten.
    for (const double empty :
         {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(labelStep(empty, kDistanceStepMultiples), 0);
    }
}

// The first tick is the start over the spacing rounded up, the last is the end over the spacing
// rounded down: 437 / 5 gives 88 and 687 / 5 gives 137, so 50 ticks from 440 to 685.
TEST(AxisTicks, TicksAreTheWholeMultiplesInsideTheWindow) {
    const struct {
        const char* what;
        double start;
        double end;
        double spacing;
        double firstTick;
        double lastTick;
        std::int64_t count;
    } cases[] = {
        {"a window from 0", 0, 500, 20, 0, 500, 26},
        {"a window that starts between ticks", 437, 687, 5, 440, 685, 50},
        {"ends on multiples of a decimal spacing", 0.3, 0.9, 0.1, 0.3, 0.9, 7},
        {"a window before the lap's start", -250, 250, 50, -250, 250, 11},
        {"a narrow window far from 0 (a 32-bit counter stops at 2^24 ticks)", 600000, 600001, 0.02, 600000,
         600001, 51},
        {"a frequency range typed far above 0", 1e7, 1e7 + 0.5, 0.01, 1e7, 1e7 + 0.5, 51},
        {"a window narrower than the spacing between two ticks", 441, 444, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TickRange ticks = visibleTicks(c.start, c.end, c.spacing);
        ASSERT_EQ(ticks.count(), c.count);
        // Without a tick, as between 440 and 445, First and Last name no position to compare.
        if (c.count == 0) continue;
        EXPECT_NEAR(static_cast<double>(ticks.First) * c.spacing, c.firstTick, c.spacing * 1e-6);
        EXPECT_NEAR(static_cast<double>(ticks.Last) * c.spacing, c.lastTick, c.spacing * 1e-6);
    }
}

TEST(AxisTicks, NoTicksWithoutASpacingOrAFiniteWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordering test, so a check for values at or below zero would let it through.
    // The last row is finite and ordered but would ask for about 10^15 ticks.
    const struct {
        double start;
        double end;
        double spacing;
    } cases[] = {{0, 100, 0},   {0, 100, -1}, {0, 100, nan},  {100, 0, 1},
                 {nan, 100, 1}, {0, inf, 1},  {0, 1e12, 1e-3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end << " by " << c.spacing);
        EXPECT_EQ(visibleTicks(c.start, c.end, c.spacing).count(), 0);
    }
}

// The time axis ticks a fifth of the label step: 500 ms by 10, 10 s by 200 ms, a minute by 1 s;
// a span on a bound takes the smaller multiple.
TEST(AxisTicks, TimeTicksAreAFifthOfTheLabelStep) {
    // The label step here uses the multiples with 2.5: a span of 35 takes a label step of 2.5 and
    // ticks of 0.5, where a multiple of 2 would give 0.4.
    const struct {
        double spanMs;
        float step;
    } cases[] = {{500, 10}, {10000, 200}, {60000, 1000}, {15, 0.2f}, {35, 0.5f}, {76, 2}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(timeTickStep(c.spanMs), c.step) << c.spanMs;
}

}  // namespace
}  // namespace analysis::plot
