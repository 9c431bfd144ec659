/*
 * Checks how beacon shifts are worked out and taken into an outing's laps. Tests write a logger
 * file, open it and ask ShiftTime or ShiftDistance for a shift, whose Starts hold one time per lap
 * record, the closing one last. ApplyBeaconShift then puts it into the records in memory; the file
 * keeps its beacons, so reopening brings the old laps back. Working out and applying are separate
 * steps, so a shift can be out of date when it is applied, and it is then refused.
 */
#include "analysis/laps/beacon_shift.h"

#include <gtest/gtest.h>

#include "analysis/core/channel_caches.h"
#include "analysis/core/outing_open.h"
#include "platform/core/file_util.h"
#include "tools/testdata/logger_data_writer.h"
#include "analysis/laps/tests/outing_file_fixture.h"

namespace analysis::laps {
namespace {

// Shifting the beacons of an outing opened from a data file: 80 s with beacons at 20, 40 and
// 60 s (laps 0 .. 3, the closing record at 79.5 s), and a Distance channel at 100 samples a
// second that grows by 0.5 a sample.
class BeaconShiftTest : public test::OutingFileTest {
protected:
    core::OutingRecord& open(std::vector<int> distance = {},
                             std::vector<std::int32_t> beacons = {20000, 40000, 60000},
                             std::int32_t loggedTime = 80000) {
        if (distance.empty()) {
            // One sample per 10 ms, so 80,000 ms gives 8,000 samples. Sample k holds the count k,
            // which the calibration below turns into 0.5 * k: the beacon at 20 s is sample 2,000
            // and reads 1,000.
            distance.resize(static_cast<std::size_t>(loggedTime / 10));
            for (std::size_t k = 0; k < distance.size(); ++k) distance[k] = static_cast<int>(k);
        }
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(distance))
            .tagId(3, "DISTANCE")
            .loggedTime(loggedTime)
            .beacons(beacons);
        w.edit([](shared::CarConfig& c) {
            c.AnalogCalibrations[3].CalMethod = 1;
            c.AnalogCalibrations[3].CoeffB = 0.5f;
        });
        EXPECT_TRUE(w.write(file()).ok());
        return reopen();
    }
    // The beacon distance of every lap record, the closing record last.
    static std::vector<float> distances(const core::OutingRecord& o) {
        std::vector<float> d;
        // LapCount is the index of the closing record, not one past the last, hence <=: three
        // beacons give laps 0 to 3 and LapCount 4.
        for (std::int16_t k = 0; k <= o.LapCount; ++k)
            d.push_back(o.Laps[static_cast<std::size_t>(k)].BeaconDistance);
        return d;
    }
    // Takes a shift into the laps as the main window does: the laps' cached values go with it.
    void apply(const BeaconShift& shift) {
        ASSERT_TRUE(ApplyBeaconShift(session.Folders[0].Outings[0], shift).ok());
        core::ClearOutingCache(session.Folders[0], 0);
    }
};

TEST_F(BeaconShiftTest, ATimeShiftMovesTheBeaconsBetweenOutAndInLapInTheLapsOnly) {
    core::OutingRecord& o = open();
    o.Laps[2].Shown = core::kTrue;
    o.Laps[1].Hidden = core::kTrue;
    const auto bytes = *platform::readFile(file());
    const auto opened = starts(o);
    const auto distancesBefore = distances(o);
    const auto shift = ShiftTime(o, 0.5f);
    ASSERT_TRUE(shift.ok());
    apply(*shift);

    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 20500, 40500, 60000, 79500}))
        << "the in lap's beacon and the closing time stay";
    EXPECT_EQ(distances(o), distancesBefore) << "a time shift leaves the beacon distances";
    EXPECT_EQ(o.Laps[2].Shown, core::kTrue) << "a shift keeps the laps shown";
    EXPECT_EQ(o.Laps[1].Hidden, core::kTrue) << "and their hidden marks";
    EXPECT_EQ(*platform::readFile(file()), bytes) << "the data file is not touched";

    // The shift is worked out on the record as it now stands, so 20,500 becomes 21,000 rather than
    // 20,500 once more.
    const auto again = ShiftTime(o, 0.5f);
    ASSERT_TRUE(again.ok());
    apply(*again);
    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 21000, 41000, 60000, 79500}))
        << "a second shift starts from the first one's beacons";
    EXPECT_EQ(starts(reopen()), opened) << "the outing opened again has the file's laps";
}

TEST_F(BeaconShiftTest, TimeShiftsRoundHalfMillisecondsToEven) {
    core::OutingRecord& o = open({}, {1001, 1002, 3000}, 10000);
    // 1.5 ms puts the beacons at 1,002.5 and 1,003.5. Their even neighbours are 1,002 and 1,004,
    // where rounding half up would give 1,003 and 1,004. The third beacon opens the in lap and
    // stays.
    const auto shift = ShiftTime(o, 0.0015f);
    ASSERT_TRUE(shift.ok());
    EXPECT_EQ(shift->Starts, (std::vector<std::int32_t>{0, 1002, 1004, 3000, 9500}));
}

TEST_F(BeaconShiftTest, ADistanceShiftFindsWhereTheDistanceIsReachedBetweenSamples) {
    // The distance grows by 0.5 every 10 ms, so 10 takes 20 samples or 200 ms. 10.25 falls halfway
    // between two samples, so 205 shows that the time is interpolated; a negative offset searches
    // backwards, -5 giving -100 ms.
    struct Case {
        float distance;
        std::int32_t movedMs;
    } cases[] = {{10.0f, 200}, {10.25f, 205}, {0.0f, 0}, {-5.0f, -100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        core::OutingRecord& o = open();
        const auto bytes = *platform::readFile(file());
        const auto opened = starts(o);
        auto expectedDistances = distances(o);
        expectedDistances[1] += c.distance;
        expectedDistances[2] += c.distance;
        const auto shift = ShiftDistance(session.Folders[0], 0, c.distance);
        ASSERT_TRUE(shift.ok());
        EXPECT_TRUE(shift->ByDistance);
        EXPECT_TRUE(shift->UnmovedLaps.empty());
        apply(*shift);
        EXPECT_EQ(starts(o),
                  (std::vector<std::int32_t>{0, 20000 + c.movedMs, 40000 + c.movedMs, 60000, 79500}));
        EXPECT_EQ(distances(o), expectedDistances);
        EXPECT_EQ(*platform::readFile(file()), bytes) << "the data file is not touched";
        EXPECT_EQ(starts(reopen()), opened);
    }
}

TEST_F(BeaconShiftTest, ASecondDistanceShiftSearchesFromTheBeaconsTheFirstLeft) {
    core::OutingRecord& o = open();
    const auto opened = distances(o);
    const auto first = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_TRUE(first.ok());
    apply(*first);
    const auto second = ShiftDistance(session.Folders[0], 0, 5.0f);
    ASSERT_TRUE(second.ok());
    apply(*second);
    // 10 and then 5 add up to 15, which is 30 samples or 300 ms. Searching from the file's beacons
    // again would give 20,100.
    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 20300, 40300, 60000, 79500}));
    EXPECT_FLOAT_EQ(o.Laps[1].BeaconDistance, opened[1] + 15.0f);
    EXPECT_FLOAT_EQ(o.Laps[2].BeaconDistance, opened[2] + 15.0f);
    EXPECT_FLOAT_EQ(second->Distance, 5.0f) << "the offset shown next is the last shift's";
}

TEST_F(BeaconShiftTest, ALapWhoseDistanceIsNeverReachedStaysAndIsNamed) {
    // The car stands from 40 s on: lap 2 never gets 10 further.
    std::vector<int> distance(8000);
    // Counts stop at 4,000, a distance of 2,000. Lap 1 looks for 1,010 and finds it at 20.2 s; lap
    // 2 would need 2,010, which no sample holds.
    for (std::size_t k = 0; k < distance.size(); ++k)
        distance[k] = static_cast<int>(std::min<std::size_t>(k, 4000));
    core::OutingRecord& o = open(distance);
    const auto shift = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_TRUE(shift.ok());
    EXPECT_EQ(shift->Starts, (std::vector<std::int32_t>{0, 20200, 40000, 60000, 79500}))
        << "lap 2 is not moved by the offset of lap 1";
    EXPECT_EQ(shift->UnmovedLaps, (std::vector<std::int16_t>{2}));
    EXPECT_EQ(shift->Distances[2], o.Laps[2].BeaconDistance)
        << "its beacon stays where the distance was read";
    EXPECT_NE(unmovedLapsText(o, *shift).find(std::to_string(o.CountedLaps + 2)), std::string::npos);
}

TEST_F(BeaconShiftTest, AFailurePartWayOrLapsThatChangedSinceChangeNothing) {
    core::OutingRecord& o = open();
    const auto laps = starts(o);
    // Lap 2 has lost its lap channel records: lap 1 was already searched when this fails.
    std::vector<core::LapChannelRecord> kept = std::move(o.Laps[2].Channels);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    // The records are moved back below so that the next shift runs on intact laps.
    o.Laps[2].Channels.clear();
    const auto failed = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), kShiftErrorText);
    EXPECT_EQ(starts(o), laps);
    o.Laps[2].Channels = std::move(kept);

    // A shift worked out on four laps is not taken into an outing that has five by now.
    const auto shift = ShiftTime(o, 1.0f);
    ASSERT_TRUE(shift.ok());
    core::OutingRecord& five = open({}, {20000, 40000, 50000, 60000});
    const auto fiveLaps = starts(five);
    EXPECT_FALSE(ApplyBeaconShift(five, *shift).ok());
    EXPECT_EQ(starts(five), fiveLaps);
}

TEST_F(BeaconShiftTest, ShiftsThatMoveNothingOrPastANeighbour) {
    core::OutingRecord& o = open({}, {40000});  // laps 0, 1 and the closing record: no beacon moves
    const auto laps = starts(o);
    // The single beacon opens the in lap, so nothing lies between out and in lap to be moved. The
    // shift still succeeds and gives back the same times.
    const auto none = ShiftTime(o, 3.0f);
    ASSERT_TRUE(none.ok());
    apply(*none);
    EXPECT_EQ(starts(o), laps);

    core::OutingRecord& four = open();
    // Lap 2 would start at 65 s, beyond the in lap at 60 s. The -21 s below would put lap 1 at -1
    // s.
    EXPECT_FALSE(ShiftTime(four, 25.0f).ok()) << "lap 2's beacon would pass the in lap's";
    EXPECT_FALSE(ShiftTime(four, -21.0f).ok()) << "lap 1's beacon would leave the data";
}

TEST_F(BeaconShiftTest, WithoutADistanceChannelADistanceShiftMovesNothing) {
    // The channel carries no DISTANCE tag, unlike the one open() writes. The outcome is a
    // successful result with ByDistance false and unchanged starts, so a caller has to look at
    // ByDistance to tell it from a real shift.
    testdata::LoggerDataWriter w;
    w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(8000, 1)))
        .loggedTime(80000)
        .beacons({20000, 40000, 60000});
    ASSERT_TRUE(w.write(file()).ok());
    core::OutingRecord& o = reopen();
    const auto shift = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_TRUE(shift.ok());
    EXPECT_FALSE(shift->ByDistance);
    EXPECT_EQ(shift->Starts, starts(o));
}

}  // namespace
}  // namespace analysis::laps
