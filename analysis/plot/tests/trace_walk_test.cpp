#include "analysis/plot/trace_walk.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "analysis/plot/tests/plot_fixture.h"

namespace analysis::plot {
namespace {

using Visit = std::tuple<int, int, int>;

// Slot 0: two laps of two channels, lap 1 not shown, channel 1 of lap 0 not shown, and a
// closing lap record that is shown with its channel 0. Slot 1 is hidden. Slot 2 shows its
// channel 1 with a shown flag of 1 (set, but not True). Slot 3 is not loaded.
struct TraceWalkTest : test::PlotFixture, ::testing::Test {
    TraceWalkTest() {
        core::OutingRecord& first = outing(0, {0, 1000, 2000}, 2);
        first.Laps[1].Shown = core::kFalse;
        first.Laps[0].Channels[1].Shown = core::kFalse;
        first.Laps[2].Shown = core::kTrue;
        first.Laps[2].Channels[0].Shown = core::kTrue;
        first.Laps[2].Channels[1].Shown = core::kFalse;
        outing(1, {0, 1000}, 1).Hidden = core::kTrue;
        outing(2, {0, 1000}, 2).Laps[0].Channels[1].Shown = 1;
    }

    std::vector<Visit> walk(const TraceFilter& filter) {
        std::vector<Visit> visits;
        EXPECT_TRUE(forEachShownTrace(
            folder(), filter, [&](const ShownTrace& t) { visits.emplace_back(t.Slot, t.Lap, t.Channel); }));
        return visits;
    }
};

TEST_F(TraceWalkTest, FilterChoosesHiddenOutingsShownFlagsAndTheClosingLap) {
    const struct {
        const char* what;
        TraceFilter filter;
        std::vector<Visit> visits;
    } cases[] = {
        {"drawn traces", kDrawnTraces, {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}}},
        {"hidden outings too", {false, false, false}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}}},
        {"shown only when True", {true, true, false}, {{0, 0, 0}, {2, 0, 0}}},
        {"through the closing lap",
         {false, false, true},
         {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.filter), c.visits);
    }
}

TEST_F(TraceWalkTest, VisitEndsTheWalkAndMissingRecordsEndTheirOutingOrLap) {
    int visits = 0;
    EXPECT_FALSE(forEachShownTrace(folder(), kDrawnTraces, [&](const ShownTrace&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);

    // Counts that promise more laps and channels than slot 0 holds: its walk ends where the
    // records end, and the next outing's traces still come.
    folder().Outings[0].LapCount = 5;
    folder().Outings[0].ChannelCount = 3;
    folder().Outings[0].Laps[0].Channels[1].Shown = core::kTrue;
    EXPECT_EQ(walk(kDrawnTraces),
              (std::vector<Visit>{{0, 0, 0}, {0, 0, 1}, {0, 2, 0}, {2, 0, 0}, {2, 0, 1}}));
}

}  // namespace
}  // namespace analysis::plot
