// The distance axis's ticks: minor every fifth of the label step, major on the label step,
// counted from the lap's start and drawn only inside the window.

#include "analysis/distance/distance_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace analysis::distance {
namespace {

TEST(DistanceTicks, TheWorkedWindowsGiveTheirStepsAndFirstTicks) {
    const struct {
        float start;
        float end;
        double spacing;
        double firstTick;
        double firstMajor;
        std::size_t count;
    } cases[] = {
        {0, 5000, 100, 0, 0, 51},         // step 500
        {0, 1600, 50, 0, 0, 33},          // step 250
        {0, 800, 20, 0, 0, 41},           // step 100
        {0, 15, 0.2, 0, 0, 76},           // step 1 (r = 1.5 takes the smaller step)
        {0, 16, 0.5, 0, 0, 33},           // step 2.5
        {0, 35, 0.5, 0, 0, 71},           // step 2.5
        {0, 36, 1, 0, 0, 37},             // step 5
        {0, 75, 1, 0, 0, 76},             // step 5
        {0, 76, 2, 0, 0, 39},             // step 10
        {0, 10, 0.2, 0, 0, 51},           // step 1: ten labels
        {0, 9.9f, 0.2, 0, 0, 50},         // step 1 from the last row
        {0, 5, 0.1, 0, 0, 51},            // step 0.5
        {437, 687, 5, 440, 450, 50},      // step 25: counted from 0, not from the window's start
        {-100, 300, 10, -100, -100, 41},  // step 50, a window before the lap's start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        EXPECT_FLOAT_EQ(distanceTickSpacing(c.start, c.end), static_cast<float>(c.spacing));
        const auto ticks = distanceTicks(c.start, c.end);
        ASSERT_EQ(ticks.size(), c.count);
        EXPECT_NEAR(ticks.front().Distance, c.firstTick, 1e-9);
        for (std::size_t i = 1; i < ticks.size(); ++i)
            ASSERT_NEAR(ticks[i].Distance - ticks[i - 1].Distance, c.spacing, 1e-9);
        const auto major = std::find_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.Major; });
        ASSERT_NE(major, ticks.end());
        EXPECT_NEAR(major->Distance, c.firstMajor, 1e-9);
        // Every fifth tick is major, except where the step is below a tenth's resolution.
        const auto majors = std::count_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.Major; });
        if (c.spacing >= 0.2) {
            EXPECT_NEAR(static_cast<double>(majors), static_cast<double>(c.count) / 5, 1);
        }
    }
}

TEST(DistanceTicks, WithAStepOfATenthEveryTickIsMajor) {
    // Width 1.5: step 0.1, tick 0.02; the major test counts tenths of a unit.
    const auto ticks = distanceTicks(0, 1.5f);
    ASSERT_EQ(ticks.size(), 76u);
    for (const auto& t : ticks) EXPECT_TRUE(t.Major) << t.Distance;
}

TEST(DistanceTicks, ANarrowWindowFarIntoALongOutingEndsWithItsOwnTicks) {
    // A 32-bit float counted up from 0 by 0.02 stops moving near 524,288 and never reaches
    // the window: the ticks are found from the window's start instead.
    const struct {
        float start;
        float end;
        std::size_t count;
    } cases[] = {{600000, 600001, 51}, {2500000, 2500008, 41}, {16000000, 16000010, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto ticks = distanceTicks(c.start, c.end);
        ASSERT_EQ(ticks.size(), c.count);
        EXPECT_NEAR(ticks.front().Distance, c.start, 1e-6 * c.start);
        EXPECT_NEAR(ticks.back().Distance, c.end, 1e-6 * c.end);
        EXPECT_TRUE(ticks.front().Major);
    }
}

TEST(DistanceTicks, AnEmptyWindowHasNoTicks) {
    for (const auto& [start, end] : {std::pair{100.0f, 100.0f}, {300.0f, 100.0f}, {0.0f, NAN}}) {
        SCOPED_TRACE(testing::Message() << start << " .. " << end);
        EXPECT_TRUE(distanceTicks(start, end).empty());
        EXPECT_EQ(distanceTickSpacing(start, end), 0);
    }
}

}  // namespace
}  // namespace analysis::distance
