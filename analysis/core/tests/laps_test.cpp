/*
 * Checks how beacon times become lap records, how the fast lap is chosen and how a lap's distance
 * is matched to the track length. The build() helper fills a beacon table, runs BuildLapList() and
 * returns outing and table together; beaconTimes() then reads the lap openings and the closing
 * time for comparison. Tests of refused input call BuildLapList() directly on records with known
 * contents, to show that these are kept.
 */
#include "analysis/core/laps.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace analysis::core {
namespace {

// The table is returned as well because BuildLapList() changes it: for a wrapped outing it
// replaces LoggedTime.
struct Built {
    OutingRecord outing;
    BeaconTable table;
};

// Times are in milliseconds, the minimum lap in seconds. A refusal is reported as a failure but
// does not stop the caller, so use this only for input that should be accepted.
Built build(std::int32_t loggedTime, std::initializer_list<std::int32_t> beacons, bool processBeacon = true,
            std::int32_t minimumLapS = 0, std::int16_t wrap = 0, std::int32_t wrapTime = 0) {
    Built b;
    b.table.LoggedTime = loggedTime;
    b.table.WrapTime = wrapTime;
    b.table.BeaconCount = static_cast<std::int16_t>(beacons.size());
    std::size_t i = 0;
    for (auto t : beacons) b.table.BeaconTimes[i++] = t;
    b.outing.WrapFlag = wrap;
    // Room for the start at 0, one record for each beacon and the closing record.
    b.outing.Laps.resize(beacons.size() + 2);
    EXPECT_TRUE(BuildLapList(b.outing, b.table, processBeacon, minimumLapS).ok());
    return b;
}

std::vector<std::int32_t> beaconTimes(const OutingRecord& o) {
    std::vector<std::int32_t> t;
    for (int k = 0; k <= o.LapCount; ++k) t.push_back(o.Laps[static_cast<std::size_t>(k)].BeaconTime);
    return t;
}

// The closing time is the logged time less 500, and beacons after it are dropped: 240400 closes at
// 239900, so the beacon at 240000 opens no lap. In the first case laps 1 and 2 both last 90 s and
// the earlier one wins. Without a lap between the out and in laps the fast lap is 0.
TEST(BuildLapList, LapsFromBeaconsEndHalfASecondBeforeTheData) {
    struct Case {
        std::int32_t logged;
        std::initializer_list<std::int32_t> beacons;
        std::vector<std::int32_t> times;
        std::int16_t fastLap;
    } cases[] = {
        {300000, {60000, 150000, 240000}, {0, 60000, 150000, 240000, 299500}, 1},
        {240400, {60000, 150000, 240000}, {0, 60000, 150000, 239900}, 1},
        {300000, {60000, 150000, 310000}, {0, 60000, 150000, 299500}, 1},
        {300000, {}, {0, 299500}, 0},
        {400, {}, {-100}, 0},
        {300000, {100000}, {0, 100000, 299500}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "logged " << c.logged << ", " << c.beacons.size() << " beacons");
        auto b = build(c.logged, c.beacons);
        EXPECT_EQ(beaconTimes(b.outing), c.times);
        EXPECT_EQ(b.outing.FastLap, c.fastLap);
    }
}

// Only the last 400000 of 1000000 ms are kept, so beacons move back by 600000: 700000 becomes
// 100000. The one at 500000 would fall at -100000 and is held at 0, where it still opens a lap.
TEST(BuildLapList, WrappedOutingMovesBeaconsOntoTheRetainedData) {
    auto b = build(1000000, {500000, 700000, 900000}, true, 0, 1, 400000);
    EXPECT_EQ(b.table.LoggedTime, 400000);
    EXPECT_EQ(beaconTimes(b.outing), (std::vector<std::int32_t>{0, 0, 100000, 300000, 399500}));
}

TEST(BuildLapList, IgnoringBeaconsMakesOneLap) {
    auto b = build(300000, {60000, 150000}, false);
    EXPECT_EQ(b.outing.LapCount, 1);
    EXPECT_EQ(b.outing.LapNumber, 1);
    EXPECT_EQ(beaconTimes(b.outing), (std::vector<std::int32_t>{0, 299500}));
    EXPECT_EQ(b.outing.FastLap, 0);
}

TEST(BuildLapList, RefusesLapRecordsTooSmallForTheBeacons) {
    OutingRecord o;
    o.Laps.resize(2);
    // Three beacons can need five records and there are two. The 7 is a marker that the refusal
    // must leave in place.
    o.LapCount = 7;
    BeaconTable t;
    t.LoggedTime = 100000;
    t.BeaconCount = 3;
    EXPECT_FALSE(BuildLapList(o, t, true, 0).ok());
    EXPECT_EQ(o.LapCount, 7);
}

// The lowest value would overflow when the 500 ms are taken off, and -1 is the nearest value that
// is refused. In the wrapped case the logged time is positive, but the negative wrap time takes
// its place.
TEST(BuildLapList, RefusesANegativeLoggedTimeAndKeepsTheLaps) {
    struct Case {
        const char* name;
        std::int32_t logged;
        std::int16_t wrap;
        std::int32_t wrapTime;
        bool processBeacon;
    } cases[] = {
        {"lowest logged time", std::numeric_limits<std::int32_t>::min(), 0, 0, true},
        {"lowest logged time, beacons ignored", std::numeric_limits<std::int32_t>::min(), 0, 0, false},
        {"one millisecond short", -1, 0, 0, true},
        {"wrapped, negative wrap time", 100000, 1, -400000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutingRecord o;
        o.WrapFlag = c.wrap;
        // Three records are enough for one beacon, so the refusal cannot come from a lack of room.
        o.Laps.resize(3);
        o.Laps[1].BeaconTime = 1234;
        o.LapCount = 1;
        BeaconTable t;
        t.LoggedTime = c.logged;
        t.WrapTime = c.wrapTime;
        t.BeaconCount = 1;
        t.BeaconTimes[0] = 1000;
        EXPECT_FALSE(BuildLapList(o, t, c.processBeacon, 0).ok());
        EXPECT_EQ(o.LapCount, 1);
        EXPECT_EQ(o.Laps[1].BeaconTime, 1234);
    }
}

TEST(FindFastLap, MinimumLapTimeExcludesShortLaps) {
    // Laps 1..3 of 60 s, 61 s and 59 s; the out and in laps never count.
    auto b = build(400000, {10000, 70000, 131000, 190000, 395000}, true, 60);
    // The minimum itself does not qualify: the lap of exactly 60 s is passed over and the one of
    // 61 s wins. With no minimum the lap of 59 s does.
    EXPECT_EQ(b.outing.FastLap, 2);
    FindFastLap(b.outing, 0);
    EXPECT_EQ(b.outing.FastLap, 3);
}

// A lap's distance is the difference between its record and the next. Lap 0 gives 4000 / 3900 =
// 1.0256, inside 5 %; lap 1 gives 4000 / 3700, about 1.081, so its factor is 1.
TEST(CalcLapDistanceCorrection, AcceptsFactorsWithinThePercentage) {
    OutingRecord o;
    o.LapCount = 2;
    o.Laps.resize(3);
    o.Laps[0].BeaconDistance = 0.0f;
    o.Laps[1].BeaconDistance = 3900.0f;
    o.Laps[2].BeaconDistance = 7600.0f;  // 3,700 in lap 1
    TrackState track;
    track.Loaded = kTrue;
    track.TrackLength = 4000;
    CalcLapDistanceCorrection(o, track, 5);
    EXPECT_NEAR(o.Laps[0].DistanceCorrection, 1.0256f, 1e-4);
    EXPECT_FLOAT_EQ(o.Laps[1].DistanceCorrection, 1.0f);
    // Without a loaded track the factor from the first run must go back to 1, not linger.
    track.Loaded = kFalse;
    CalcLapDistanceCorrection(o, track, 5);
    EXPECT_FLOAT_EQ(o.Laps[0].DistanceCorrection, 1.0f);
}

}  // namespace
}  // namespace analysis::core
