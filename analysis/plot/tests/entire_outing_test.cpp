/*
 * Checks the switch of a folder between its laps and the whole outing, which is shown as lap 0.
 * Entering remembers the current lap, carries that lap's channel settings to lap 0 and hides the
 * other laps; leaving carries lap 0's settings back to the remembered lap and shows that one
 * alone. Each toggle also makes two callbacks, which the fixture records: a count for the tree and
 * the new on or off state.
 */
#include "analysis/plot/entire_outing.h"

#include <gtest/gtest.h>

#include "plot_fixture.h"

namespace analysis::plot {
namespace {

struct EntireOutingTest : test::PlotFixture, ::testing::Test {
    EntireOutingTest() {
        auto& o = outing(0, {0, 1000, 2000, 3000, 4000}, 3);
        o.CurrentLap = 2;
        for (auto& lap : o.Laps) lap.Shown = core::kFalse;
        o.Laps[1].Shown = core::kTrue;
        o.Laps[2].Shown = core::kTrue;
        // A hidden channel and colour 9 mark lap 2, so the test can see these settings arrive on
        // lap 0, which gets neither here.
        o.Laps[2].Channels[0].Shown = core::kFalse;
        o.Laps[2].Channels[2].ColourIndex = 9;
        folder().TimeZoomRange = {500, 900};
        folder().TimeZoomUndoCount = 3;
    }
    core::OutingRecord& o() { return folder().Outings[0]; }
    int trees = 0;
    std::vector<bool> checks;
    EntireOutingCalls calls{[this] { ++trees; }, [this](bool c) { checks.push_back(c); }};
};

TEST_F(EntireOutingTest, EnteringShowsLapZeroWithTheCurrentLapsChannelsAndLeavingReturnsToIt) {
    ToggleEntireOuting(context, 1, calls);
    EXPECT_EQ(folder().LapsDisplayed, core::kEntireOuting);
    EXPECT_EQ(o().CurrentLap, 0);
    EXPECT_EQ(o().RememberedLap, 2);
    EXPECT_EQ(o().Laps[0].Shown, core::kTrue);
    EXPECT_EQ(o().Laps[0].Channels[0].Shown, core::kFalse);
    EXPECT_EQ(o().Laps[0].Channels[2].ColourIndex, 9);
    EXPECT_EQ(o().Laps[1].Shown, core::kFalse);
    EXPECT_EQ(o().Laps[2].Shown, core::kFalse);
    EXPECT_EQ(o().Laps[2].Channels[1].Shown, core::kFalse);
    EXPECT_EQ(folder().TimeZoomRange.Start, 0);
    EXPECT_EQ(folder().TimeZoomRange.End, 900) << "the end is the tree's to fit";
    EXPECT_EQ(folder().TimeZoomUndoCount, 0);

    o().Laps[0].Channels[1].ColourIndex = 4;  // changed while in Entire Outing
    ToggleEntireOuting(context, 2, calls);
    EXPECT_EQ(folder().LapsDisplayed, 2);
    EXPECT_EQ(o().CurrentLap, 2);
    EXPECT_EQ(o().Laps[2].Shown, core::kTrue);
    EXPECT_EQ(o().Laps[2].Channels[1].ColourIndex, 4) << "what changed on lap 0 goes over";
    EXPECT_EQ(o().Laps[0].Shown, core::kFalse);
    EXPECT_EQ(o().Laps[0].Channels[1].Shown, core::kFalse);
    EXPECT_EQ(o().Laps[1].Shown, core::kFalse) << "only the remembered lap comes back";
    EXPECT_EQ(trees, 2);
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
}

TEST_F(EntireOutingTest, AFolderWithoutOutingsOnlyFlips) {
    o().Loaded = core::kFalse;
    EnterEntireOuting(context);
    EXPECT_EQ(folder().TimeZoomRange.Start, 500) << "entering changes nothing";
    LeaveEntireOuting(context);
    EXPECT_EQ(folder().TimeZoomRange.Start, 0) << "leaving zeroes the starts";
    ToggleEntireOuting(context, 255, calls);
    // The first toggle enters, and this one leaves and stores the lap count it is given, just as 2
    // is stored in the test above. Here that count is 255, the same value as kEntireOuting, so the
    // folder still reads as being in Entire Outing.
    ToggleEntireOuting(context, 255, calls);
    EXPECT_EQ(folder().LapsDisplayed, core::kEntireOuting) << "a group of 255 laps reads as Entire Outing";
}

}  // namespace
}  // namespace analysis::plot
