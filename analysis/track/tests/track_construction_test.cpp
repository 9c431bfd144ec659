// Building track maps from laps of circuits of known shape (a circle and a rounded rectangle)
// driven by the test-data writer, from lateral acceleration, yaw rate and GPS; and the
// construction's own rules on hand-made build samples.

#include "analysis/track/track_construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/core/tests/outing_fixture.h"
#include "tools/testdata/circuit_lap_writer.h"

namespace analysis::track {
namespace {

using testdata::CircuitOutingPlan;
using testdata::CircuitShape;

constexpr double kPi = std::numbers::pi;

class CircuitBuild : public core::test::OutingFixture {
protected:
    // Builds lap 1 of the circuit outing; the outcome of the construction.
    ConstructionOutcome build(const CircuitOutingPlan& plan, std::int16_t mode) {
        testdata::nameCircuitChannels(descriptors);
        EXPECT_TRUE(open(testdata::circuitOuting(plan)).Opened);
        settings.CreateMode = mode;
        const auto sampled = mode == 2 ? ProcessGPSTrack(folder(), 0, 1, false, rows)
                                       : ProcessTrack(folder(), 0, 1, mode, false, rows);
        EXPECT_EQ(sampled, SamplingOutcome::Done);
        std::int16_t turnState = 0;
        return mode == 2 ? CalculateGPSTrack(rows, settings, 1, turnState, track)
                         : CalculateTrack(rows, settings, plan.metric, 1, turnState, track);
    }

    ConstructionSettings settings;
    BuildSamples rows;
    core::TrackState track;
};

struct ShapeCase {
    const char* name;
    CircuitShape shape;
    std::int16_t mode;
    bool metric;
    double speed;
    bool closed = true;
};

TEST_F(CircuitBuild, MapsFromLateralGAndYawRateHaveTheCircuitsLengthAndShape) {
    const CircuitShape circle{0.0, 0.0, 50.0};
    const CircuitShape rectangle{200.0, 100.0, 50.0};
    const CircuitShape imperialCircle{0.0, 0.0, 150.0};  // feet
    const ShapeCase cases[] = {
        {"circle, lateral G", circle, 0, true, 20.0},
        {"rounded rectangle, lateral G", rectangle, 0, true, 20.0},
        {"circle, yaw rate", circle, 1, true, 20.0},
        {"rounded rectangle, yaw rate", rectangle, 1, true, 20.0},
        // Imperial data: the lateral G radius is turned into feet; a yaw-rate radius is in feet.
        // Left open, so that no closing correction hides a wrong radius.
        {"imperial circle, lateral G", imperialCircle, 0, false, 60.0, false},
        {"imperial circle, yaw rate", imperialCircle, 1, false, 60.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CircuitOutingPlan plan;
        plan.shape = c.shape;
        plan.metric = c.metric;
        plan.speed = c.speed;
        plan.withGps = false;
        settings.Closed = c.closed;
        const auto outcome = build(plan, c.mode);
        ASSERT_TRUE(outcome.Built);
        const double length = c.shape.lapLength();
        // The lap length is that of the whole distance samples of the lap, at most one step short.
        EXPECT_NEAR(track.TrackLength, length, c.speed / 10.0 + 1.0);
        // One point per unit of distance.
        EXPECT_EQ(track.TrackPointCount, track.TrackLength);
        ASSERT_EQ(track.TrackPoints.size(), static_cast<std::size_t>(track.TrackPointCount) + 1);
        // Closed: the last point is back at the start, heading one full turn round.
        const auto& last = track.TrackPoints[static_cast<std::size_t>(track.TrackPointCount) - 1];
        const double gap = c.closed ? 0.5 : 0.03 * length;
        EXPECT_NEAR(last.PointX, 0.0, gap);
        EXPECT_NEAR(last.PointY, 0.0, gap);
        EXPECT_NEAR(track.TrackRotation, kPi - 2 * kPi, c.closed ? 1e-4 : 0.1);
        // The extent: the long side runs along the start heading.
        const double across = 2.0 * c.shape.cornerRadius;
        EXPECT_NEAR(track.TrackMaxX - track.TrackMinX, c.shape.longStraight + across, 0.03 * length);
        EXPECT_NEAR(track.TrackMaxY - track.TrackMinY, c.shape.shortStraight + across, 0.03 * length);
        // Every point of a circle lies a radius from its middle.
        if (c.shape.longStraight == 0.0) {
            const double cx = (track.TrackMaxX + track.TrackMinX) / 2.0;
            const double cy = (track.TrackMaxY + track.TrackMinY) / 2.0;
            for (std::int32_t k = 0; k < track.TrackPointCount; k += 7) {
                const auto& p = track.TrackPoints[static_cast<std::size_t>(k)];
                ASSERT_NEAR(std::hypot(p.PointX - cx, p.PointY - cy), c.shape.cornerRadius,
                            0.05 * c.shape.cornerRadius)
                    << "point " << k;
            }
        }
    }
}

TEST_F(CircuitBuild, AGpsMapIsTheLapsPositionsTurnedAboutTheStart) {
    CircuitOutingPlan plan;
    plan.shape = {200.0, 100.0, 50.0};
    const auto outcome = build(plan, 2);
    ASSERT_TRUE(outcome.Built);
    EXPECT_EQ(track.TrackPointCount, rows.LastBuildSample);
    EXPECT_EQ(track.TrackPoints[0].PointX, 0.0f);
    EXPECT_EQ(track.TrackPoints[0].PointY, 0.0f);
    EXPECT_NEAR(track.TrackLength, plan.shape.lapLength(), 3.0);
    // In channel units (degrees x 10,000,000): latitude across, longitude along the lap start.
    const double unitsPerMetre = 1e7 / 111320.0;
    EXPECT_NEAR(track.TrackMaxX - track.TrackMinX, 200.0 * unitsPerMetre, 0.02 * 200.0 * unitsPerMetre);
    EXPECT_NEAR(track.TrackMaxY - track.TrackMinY, 300.0 * unitsPerMetre, 0.02 * 300.0 * unitsPerMetre);
    const auto& p = track.TrackPoints[10];
    EXPECT_EQ(p.PointLatitude, rows.Samples[10].Latitude);
    EXPECT_EQ(p.PointDistance, rows.Samples[10].Distance);
    EXPECT_EQ(track.TrackRotation, static_cast<float>(kPi));
}

// Build samples made by hand: one each `step` units and `dtMs` ms, with the given signals.
BuildSamples handRows(const std::vector<float>& signals, std::int32_t step = 10, std::int32_t dtMs = 100) {
    BuildSamples rows;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        rows.Samples[i].Distance = static_cast<std::int32_t>(i) * step;
        rows.Samples[i].Time = static_cast<std::int32_t>(i) * dtMs;
        rows.Samples[i].SensorValue = signals[i];
    }
    rows.LastBuildSample = static_cast<std::int16_t>(signals.size() - 1);
    return rows;
}

TEST(CalculateTrack, ASignalBelowTheResolutionGivesAStraightLineAlongTheStartHeading) {
    const auto rows = handRows(std::vector<float>(21, 0.2f));
    ConstructionSettings s;  // closed, yet no turn step means no correction
    core::TrackState track;
    std::int16_t turnState = -1;
    ASSERT_TRUE(CalculateTrack(rows, s, true, 1, turnState, track).Built);
    ASSERT_EQ(track.TrackPointCount, 200);
    EXPECT_EQ(turnState, 0);
    for (std::int32_t k = 0; k < 200; k += 50) {
        EXPECT_NEAR(track.TrackPoints[static_cast<std::size_t>(k)].PointX, -(k + 1), 1e-3);
        EXPECT_NEAR(track.TrackPoints[static_cast<std::size_t>(k)].PointY, 0.0, 1e-3);
        EXPECT_EQ(track.TrackPoints[static_cast<std::size_t>(k)].PointDistance, k);
    }
    EXPECT_EQ(track.TrackRotation, static_cast<float>(180.0 * kRadiansPerDegree));
    EXPECT_EQ(track.TrackMaxX, 1.0f);  // the bounds always hold the unit square
}

TEST(CalculateTrack, ATurnWithoutARadiusNeverGivesPointsThatAreNoNumbers) {
    struct Case {
        const char* name;
        std::int16_t mode;
        float offset;
        std::int32_t dtMs;
    } cases[] = {
        {"yaw rate, no time between rows", 1, 0.0f, 0},
        {"lateral G, no time between rows", 0, 0.0f, 0},
        {"lateral G equal to minus the offset", 0, -2.0f, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = handRows(std::vector<float>(15, 2.0f), 10, c.dtMs);
        ConstructionSettings s;
        s.CreateMode = c.mode;
        s.LatGOffset = c.offset;
        s.Closed = false;
        core::TrackState track;
        std::int16_t turnState = 0;
        ASSERT_TRUE(CalculateTrack(rows, s, true, 1, turnState, track).Built);
        ASSERT_EQ(track.TrackPointCount, 140);
        for (std::int32_t k = 0; k < track.TrackPointCount; ++k) {
            const auto& p = track.TrackPoints[static_cast<std::size_t>(k)];
            ASSERT_TRUE(std::isfinite(p.PointX) && std::isfinite(p.PointY)) << k;
        }
        EXPECT_TRUE(std::isfinite(track.TrackMinX) && std::isfinite(track.TrackMaxY));
        EXPECT_EQ(turnState, -1);  // the rows were still read as a turn
    }
}

TEST(CalculateTrack, ALapOf100UnitsOrLessIsRefused) {
    for (std::int32_t step : {10, 11}) {
        SCOPED_TRACE(step);
        const auto rows = handRows(std::vector<float>(11, 0.0f), step);
        core::TrackState track;
        std::int16_t turnState = 0;
        const auto outcome = CalculateTrack(rows, {}, true, 3, turnState, track);
        if (step == 10) {
            EXPECT_FALSE(outcome.Built);
            ASSERT_TRUE(outcome.Message);
            EXPECT_EQ(*outcome.Message,
                      (core::UserMessage{"Track Map", "Insufficient distance data : Lap (3)"}));
            EXPECT_EQ(track.TrackPointCount, 0);
        } else {
            EXPECT_TRUE(outcome.Built);
        }
    }
}

TEST(CalculateTrack, TheTurnStateFollowsTheLimitsAndCarriesOver) {
    // Start limit 1.5, end 0.5: 1.0 keeps the state it entered with.
    const auto rows = handRows({1.0f, 2.0f, 1.0f, 0.4f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    ConstructionSettings s;
    s.Closed = false;
    core::TrackState track;
    std::int16_t turnState = -1;
    ASSERT_TRUE(CalculateTrack(rows, s, true, 1, turnState, track).Built);
    const std::uint16_t expected[] = {0, 65535, 65535, 0, 0, 0};
    for (std::size_t row = 0; row < 6; ++row)
        EXPECT_EQ(track.TrackPoints[row * 10].InTurn, expected[row]) << row;
    SaveSegmentData(track, 110);
    EXPECT_EQ(track.TrackStartsInTurn, 0);
    EXPECT_EQ(track.TrackSegmentBounds, (std::vector<std::int32_t>{0, 10, 30, 110}));
}

TEST(SaveSegmentData, ALapThatStartsInATurnHasAnEmptyFirstStraightAndAtMost128Entries) {
    core::TrackState track;
    track.TrackPointCount = 400;
    track.TrackPoints.resize(401);
    for (std::int32_t k = 0; k < 400; ++k) {
        auto& p = track.TrackPoints[static_cast<std::size_t>(k)];
        p.PointDistance = k;
        p.InTurn = (k / 2) % 2 == 0 ? 65535 : 0;  // a change every second point
    }
    SaveSegmentData(track, 4000);
    EXPECT_EQ(track.TrackStartsInTurn, 1);
    EXPECT_EQ(track.TrackSegmentBounds[0], 0);
    EXPECT_EQ(track.TrackSegmentBounds[1], 0);
    EXPECT_EQ(track.TrackSegmentBounds[2], 2);
    EXPECT_EQ(track.TrackSegmentCount, 127);
    ASSERT_EQ(track.TrackSegmentBounds.size(), 128u);
    EXPECT_EQ(track.TrackSegmentBounds[127], 4000);
    EXPECT_EQ(track.TrackSegmentBounds[126], 250);
}

TEST(TurnValue, RoundsHalfToEvenAndNeverTurnsANonNumberIntoAWholeNumber) {
    EXPECT_EQ(turnValueOf(2.5f), 2);
    EXPECT_EQ(turnValueOf(-3.5f), -4);
    EXPECT_EQ(turnValueOf(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(turnValueOf(std::numeric_limits<float>::infinity()), 32767);
    EXPECT_EQ(turnValueOf(-1e9f), -32768);
}

}  // namespace
}  // namespace analysis::track
