/*
 * Checks stepping the axis channel through the shown traces and the numbering of tiles and event
 * lanes. Stepping moves the session's outing, that outing's current lap and the folder's channel
 * together, while counting writes tile and lane numbers into the lap channels.
 */
#include "analysis/plot/axis_channel.h"

#include <gtest/gtest.h>

#include "plot_fixture.h"

namespace analysis::plot {
namespace {

struct AxisChannelTest : test::PlotFixture, ::testing::Test {
    AxisChannelTest() {
        outing(0, {0, 1000, 2000, 3000}, 3);
        outing(2, {0, 1000, 2000}, 2);
    }
    // The lap is read from the outing that is current now, so a step to another outing is seen
    // with that outing's own lap.
    std::tuple<std::int16_t, std::int16_t, std::int16_t> axis() {
        return {session.CurrentOuting,
                folder().Outings[static_cast<std::size_t>(session.CurrentOuting)].CurrentLap,
                folder().CurrentChannel};
    }
    int labels = 0;
    int nodes = 0;
    AxisStepCalls calls{[this] { ++labels; }, [this] { ++nodes; }};
};

TEST_F(AxisChannelTest, StepsThroughShownTracesAndWrapsOnce) {
    folder().Outings[0].Laps[0].Channels[1].Shown = core::kFalse;
    NextAxisChannel(context, calls);
    EXPECT_EQ(axis(), std::tuple(0, 0, 2)) << "channel 1 is not shown";
    EXPECT_EQ(folder().CurrentOuting, 0);
    // From the last trace of the highest outing: wraps to the first of the lowest.
    session.CurrentOuting = 2;
    folder().Outings[2].CurrentLap = 1;
    folder().CurrentChannel = 1;
    NextAxisChannel(context, calls);
    EXPECT_EQ(axis(), std::tuple(0, 0, 0));
    // Backwards from channel 0 of lap 0: the current outing's last lap first.
    PreviousAxisChannel(context, calls);
    EXPECT_EQ(axis(), std::tuple(0, 2, 2));
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(nodes, 3);

    folder().Outings[0].Hidden = core::kTrue;
    NextAxisChannel(context, calls);
    EXPECT_EQ(axis(), std::tuple(2, 0, 0)) << "a hidden outing is skipped";

    for (auto& o : folder().Outings) o.Loaded = core::kFalse;
    NextAxisChannel(context, calls);
    EXPECT_EQ(axis(), std::tuple(2, 0, 0)) << "nothing to step to";
    // Five calls gave five label updates, so the callback runs even where there is nothing to step
    // to.
    EXPECT_EQ(labels, 5);
}

TEST_F(AxisChannelTest, TilesPerChannelNameAndEventLanes) {
    auto& second = outing(1, {0, 1000, 2000}, 2);
    platform::storeText(second.Channels[1].ShortName, "CH2");  // shares outing 0's channel 2 tile
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    folder().Outings[0].Laps[2].Shown = core::kFalse;
    folder().Outings[2].Loaded = core::kFalse;
    folder().Outings[0].Channels[2].EventFlag = core::kTrue;
    second.Channels[0].EventFlag = core::kTrue;
    GetTileCount(context);
    GetEventCount(context);
    // Tiles go by short name: the three names of outing 0 make the three tiles, and the second
    // outing's traces join tiles 0 and 2.
    EXPECT_EQ(globals.TileCount, 3);
    const auto& lap0 = folder().Outings[0].Laps[0].Channels;
    const auto& other = second.Laps[0].Channels;
    EXPECT_EQ(lap0[0].TileNumber, 0);
    EXPECT_EQ(other[0].TileNumber, 0);
    EXPECT_EQ(other[0].TileField, 1);
    EXPECT_EQ(other[1].TileNumber, 2);
    EXPECT_EQ(other[1].TileField, 1) << "second trace of the tile";
    EXPECT_EQ(second.Laps[1].Channels[1].TileField, 2);
    // Three traces less one; tile 1 holds outing 0's channel 1 alone and so has 0.
    EXPECT_EQ(globals.TileFill[2], 2);
    EXPECT_EQ(globals.TileFill[1], 0);
    // Event lanes go by trace and are not shared by name: the second outing's channel 0 takes lane
    // 1 for its first lap and lane 2 for its second.
    EXPECT_EQ(lap0[2].EventIndex, 0);
    EXPECT_EQ(other[0].EventIndex, 1);
    EXPECT_EQ(second.Laps[1].Channels[0].EventIndex, 2);
}

}  // namespace
}  // namespace analysis::plot
