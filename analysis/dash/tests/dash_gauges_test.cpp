// The virtual dash's reading: road speed from the outing's System Speed channel and engine
// speed in thousands from "RPM", at the folder's cursor in the current lap.

#include "analysis/dash/dash_gauges.h"

#include <gtest/gtest.h>

#include "analysis/plot/tests/plot_fixture.h"

namespace analysis::dash {
namespace {

// Channels 1 and 2 are sampled at 0.1 per millisecond, so the sample index is a tenth of the
// cursor time, rounded down: 49.9 ms gives 4.99, sample 4.
class DashGaugesTest : public ::testing::Test, protected plot::test::PlotFixture {
protected:
    void SetUp() override {
        core::OutingRecord& o = outing(0, {0, 1000, 2000}, 3, 0.1f);
        platform::storeText(o.Channels[1].ShortName, "System Speed");
        // Stored in lower case although the gauge looks for "RPM", so these tests pass only if the
        // name match ignores case.
        platform::storeText(o.Channels[2].ShortName, "rpm");
        o.setSpecialChannel(core::ChannelType::SystemSpeed, 1);
        o.CurrentLap = 1;
        // Six speed samples against nine engine samples: indexes 6 to 8 exist for the engine
        // alone, which the 70 ms case below relies on.
        samples(0, 1, 1, {0, 10, 20, 30, 40, 50});
        samples(0, 1, 2, {0, 1000, 2000, 12000, 12500, 13000, 14000, 15000, 16000});
        samples(0, 0, 2, std::vector<float>(9, 99999));  // another lap, never read
        folder().CursorTime = 49.9f;                     // sample 4
    }
    core::OutingRecord& outing0() { return folder().Outings[0]; }
};

TEST_F(DashGaugesTest, BothGaugesTakeTheSamplesAtTheCursorOfTheCurrentLap) {
    const DashReading reading = UpdateGauges(session);
    EXPECT_EQ(reading.Speed, 40.0);
    // 12,500 rpm puts the pointer at 12.5.
    EXPECT_EQ(reading.EngineSpeed, 12.5);
}

// A missing speed channel just skips its gauge, but a speed index past the lap ends the update
// before the engine is read. At 70 ms the index is 7: the engine has a sample there, yet both
// readings stay empty.
TEST_F(DashGaugesTest, AMissingChannelLeavesItsGaugeAndASpeedPastTheLapLeavesBoth) {
    struct Case {
        const char* name;
        std::int16_t speedChannel;
        const char* rpmName;
        float cursor;
        std::optional<double> speed, engine;
    } cases[] = {
        {"no System Speed channel", -1, "rpm", 49.9f, std::nullopt, 12.5},
        {"System Speed at channel 0 counts as none", 0, "rpm", 49.9f, std::nullopt, 12.5},
        {"no channel named RPM", 1, "Revs", 49.9f, 40.0, std::nullopt},
        {"a cursor past the speed samples stops before the engine speed", 1, "rpm", 70, std::nullopt,
         std::nullopt},
        {"the last speed sample", 1, "rpm", 59.9f, 50.0, 13.0},
    };
    // The cases share one fixture, so each sets both channels and the cursor again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outing0().setSpecialChannel(core::ChannelType::SystemSpeed, c.speedChannel);
        platform::storeText(outing0().Channels[2].ShortName, c.rpmName);
        folder().CursorTime = c.cursor;
        const DashReading reading = UpdateGauges(session);
        EXPECT_EQ(reading.Speed, c.speed);
        EXPECT_EQ(reading.EngineSpeed, c.engine);
    }
    // 95 ms gives index 9, one past the last of the nine engine samples. The speed channel is
    // taken away first, so that the engine's own bound is what stops the reading.
    folder().CursorTime = 95;
    outing0().setSpecialChannel(core::ChannelType::SystemSpeed, -1);
    platform::storeText(outing0().Channels[2].ShortName, "RPM");
    EXPECT_EQ(UpdateGauges(session).EngineSpeed, std::nullopt);  // past the lap's nine samples
}

}  // namespace
}  // namespace analysis::dash
