// The track builder's checks before a build, its lap choice and the marking of stretches.

#include "analysis/track/track_build_session.h"

#include <gtest/gtest.h>

#include "analysis/core/tests/outing_fixture.h"
#include "tools/testdata/circuit_lap_writer.h"

namespace analysis::track {
namespace {

// Opens outings written by the circuit test-data writer and makes lap 1 the current lap, so each
// test can put a TrackBuildSession on the fixture's session.
class TrackBuildSessionTest : public core::test::OutingFixture {
protected:
    void openCircuit(const testdata::CircuitOutingPlan& plan) {
        testdata::nameCircuitChannels(descriptors);
        ASSERT_TRUE(open(testdata::circuitOuting(plan)).Opened);
        outing().CurrentLap = 1;
    }
};

TEST_F(TrackBuildSessionTest, ABuildIsRefusedForEachMissingChannelAndWithoutBeacons) {
    struct Case {
        const char* name;
        std::int16_t mode;
        core::ChannelType removed;
        const char* title;
        const char* text;
    } cases[] = {
        {"no lateral G", 0, core::ChannelType::LateralG, "Track Map", "Lateral G channel not logged"},
        {"no gyro", 1, core::ChannelType::Gyro, "Track Map", "Gyro channel not logged"},
        {"no longitude", 2, core::ChannelType::GpsLong, "Track Map", "GPS channel(s) not logged"},
        {"no distance", 1, core::ChannelType::Distance, "Track Map", "Distance channel not logged"},
    };
    // Each case takes away a single channel that its mode needs, so the message must name exactly
    // that one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case so that a channel removed by the one before does not stay
        // missing.
        SetUp();
        openCircuit({});
        // An index of -1 marks the channel as not logged.
        outing().setSpecialChannel(c.removed, -1);
        TrackBuildSession build(*session);
        build.Settings.CreateMode = c.mode;
        const auto message = build.CreateTrack();
        // CreateTrack returns a message when it refuses and nothing when it has built, so an empty
        // result here would mean a track was made.
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, (core::UserMessage{c.title, c.text}));
        EXPECT_FALSE(build.built());
    }
    SetUp();
    testdata::CircuitOutingPlan oneLap;
    oneLap.laps = 1;
    openCircuit(oneLap);
    TrackBuildSession build(*session);
    build.Settings.CreateMode = 2;  // a GPS build does not need lateral G to be checked first
    outing().setSpecialChannel(core::ChannelType::LateralG, -1);
    const auto message = build.CreateTrack();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text, "No Beacons detected");
}

TEST_F(TrackBuildSessionTest, NextAndPreviousLapStayWithinTheFullLaps) {
    testdata::CircuitOutingPlan plan;
    plan.laps = 5;  // laps 0 to 4 and the closing record: full laps 1 to 3
    openCircuit(plan);
    TrackBuildSession build(*session);
    ASSERT_EQ(build.TrackLap, 1);
    // A step past either end returns false and leaves TrackLap where it was; the last full lap, 3,
    // behaves the same way.
    EXPECT_FALSE(build.previousLap());
    EXPECT_TRUE(build.nextLap());
    EXPECT_TRUE(build.nextLap());
    EXPECT_EQ(build.TrackLap, 3);
    EXPECT_FALSE(build.nextLap());
    // TrackLap is an index within the outing; the number shown adds the outing's own LapNumber to
    // it.
    EXPECT_EQ(build.lapNumber(), outing().LapNumber + 3);
    EXPECT_TRUE(build.previousLap());
    EXPECT_EQ(build.TrackLap, 2);
}

TEST_F(TrackBuildSessionTest, AMarkedStretchBecomesATurnBetweenItsEndsInEitherOrder) {
    testdata::CircuitOutingPlan plan;
    plan.shape = {200.0, 100.0, 60.0};
    // At 15 m/s round a 60 m corner the lateral acceleration is 225 / 60 = 3.75 m/s², about 0.38
    // G.
    plan.speed = 15.0;  // under 0.4 G in the corners: the whole lap is read as straight
    openCircuit(plan);
    TrackBuildSession build(*session);
    build.unloadTrack();
    ASSERT_FALSE(build.CreateTrack());
    ASSERT_TRUE(build.built());
    // Building fills in the track but does not mark it as loaded.
    EXPECT_EQ(session->Track.Loaded, core::kFalse);
    EXPECT_EQ(session->Track.TrackSegmentCount, 1);
    // The ends are given backwards on purpose. Both belong to the stretch, so points 100 to 250
    // become a turn.
    build.markStretch(250, 100, true);
    const auto& p = session->Track.TrackPoints;
    EXPECT_EQ(p[99].InTurn, 0);
    EXPECT_EQ(p[100].InTurn, 65535);
    EXPECT_EQ(p[250].InTurn, 65535);
    EXPECT_EQ(p[251].InTurn, 0);
    // The single straight is now straight, turn, straight. A boundary is the first point of the
    // next segment, hence 251 and not 250.
    ASSERT_EQ(session->Track.TrackSegmentCount, 3);
    EXPECT_EQ(session->Track.TrackSegmentBounds[1], 100);
    EXPECT_EQ(session->Track.TrackSegmentBounds[2], 251);
    // Marking point 180 as straight cuts the turn into 100 to 180, 180 to 181 and 181 to 251,
    // which makes five segments with the two outer straights.
    build.markStretch(180, 180, false);  // one point alone
    EXPECT_EQ(session->Track.TrackSegmentCount, 5);
}

}  // namespace
}  // namespace analysis::track
