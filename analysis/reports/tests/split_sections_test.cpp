#include "analysis/reports/split_sections.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis::reports {
namespace {

// Ten samples a second (0.01 a ms), 10 m a sample: sample j at j x 100 ms and j x 10 m.
std::vector<float> steadyLap(int samples, float startMetres = 0) {
    std::vector<float> d;
    for (int j = 0; j < samples; ++j) d.push_back(startMetres + 10.0f * static_cast<float>(j));
    return d;
}

TEST(SplitSections, ASplitPointIsPassedWhereTheDistanceReachesIt) {
    const struct {
        const char* what;
        std::vector<std::int32_t> splits;
        std::vector<std::int32_t> times;
        std::vector<bool> timed;
    } cases[] = {
        // 25 m lies half a step before the sample at 30 m: passed at 250 ms, not at 350 ms.
        {"between samples", {25, 45}, {250, 200, 450}, {true, true, true}},
        {"on a sample", {30, 60}, {300, 300, 300}, {true, true, true}},
        {"no split point", {}, {900}, {true}},
        // One sample ends at most one section: the second split point passed in the same step
        // ends its section at the next sample.
        {"two in one step", {22, 28}, {220, 80, 600}, {true, true, true}},
        // A split point the lap never reaches leaves its section and every later one untimed.
        {"beyond the lap", {25, 500}, {250, 0, 650}, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto samples = steadyLap(12, 1000);
        const auto splits = timeLapSections(samples, 0.01f, 9, 1000.0, c.splits);
        ASSERT_TRUE(splits.ok()) << splits.message();
        EXPECT_EQ(splits->Times, c.times);
        EXPECT_EQ(splits->Timed, c.timed);
        EXPECT_EQ(splits->complete(), c.timed == std::vector<bool>(c.timed.size(), true));
    }
}

TEST(SplitSections, RefusesMissingSamplesAndAMissingRate) {
    const auto samples = steadyLap(5);
    EXPECT_FALSE(timeLapSections(samples, 0.01f, 9, 0.0, std::vector<std::int32_t>{80}).ok());
    EXPECT_FALSE(timeLapSections(samples, 0.0f, 4, 0.0, std::vector<std::int32_t>{20}).ok());
}

}  // namespace
}  // namespace analysis::reports
