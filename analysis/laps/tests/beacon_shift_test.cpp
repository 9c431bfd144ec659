#include "analysis/laps/beacon_shift.h"

#include <gtest/gtest.h>

#include "analysis/core/outing_open.h"
#include "platform/core/cp1252.h"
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
    // The file as it should be: the old bytes with only the beacon count and table replaced.
    std::vector<std::uint8_t> expectedFile(const std::vector<std::uint8_t>& before,
                                           const std::vector<std::int32_t>& table) {
        auto header = *shared::CarConfig::fromBytes(before);
        header.BeaconCount = static_cast<std::int16_t>(table.size());
        for (std::size_t i = 0; i < table.size(); ++i) header.BeaconTimes[i] = table[i];
        std::vector<std::uint8_t> bytes = before;
        const auto h = header.toBytes();
        std::copy(h.begin(), h.end(), bytes.begin());
        return bytes;
    }
};

TEST_F(BeaconShiftTest, ATimeShiftMovesTheBeaconsBetweenOutAndInLapInTheFileAndTheLaps) {
    core::OutingRecord& o = open();
    o.Laps[2].Shown = core::kTrue;
    o.Laps[1].Hidden = core::kTrue;
    const auto before = *platform::readFile(file());
    const float distanceAt2 = o.Laps[2].BeaconDistance;
    const auto shift = ShiftTime(o, 0.5f);
    ASSERT_TRUE(shift.ok());
    ASSERT_TRUE(ApplyBeaconShift(session, *shift).ok());

    const std::vector<std::int32_t> expected{0, 20500, 40500, 60000, 79500};
    EXPECT_EQ(starts(o), expected) << "the in lap's beacon and the closing time stay";
    EXPECT_EQ(*platform::readFile(file()), expectedFile(before, {20500, 40500, 60000, 79500}))
        << "only the beacon count and table of the header change";
    EXPECT_EQ(o.Laps[2].Shown, core::kTrue) << "a shift keeps the laps shown";
    EXPECT_EQ(o.Laps[1].Hidden, core::kTrue) << "and their hidden marks";
    EXPECT_FLOAT_EQ(o.Laps[2].BeaconDistance, distanceAt2 + 25.0f) << "the distance read at the moved beacon";
    EXPECT_EQ(starts(reopen()), expected) << "the outing opened again has the shifted laps";
}

TEST_F(BeaconShiftTest, TimeShiftsRoundHalfMillisecondsToEven) {
    core::OutingRecord& o = open({}, {1001, 1002, 3000}, 10000);
    const auto shift = ShiftTime(o, 0.0015f);
    ASSERT_TRUE(shift.ok());
    EXPECT_EQ(shift->Starts, (std::vector<std::int32_t>{0, 1002, 1004, 3000, 9500}));
}

TEST_F(BeaconShiftTest, ADistanceShiftFindsWhereTheDistanceIsReachedBetweenSamples) {
    struct Case {
        float distance;
        std::int32_t movedMs;
    } cases[] = {{10.0f, 200}, {10.25f, 205}, {0.0f, 0}, {-5.0f, -100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        open();
        const auto shift = ShiftDistance(session.Folders[0], 0, c.distance);
        ASSERT_TRUE(shift.ok());
        EXPECT_TRUE(shift->ByDistance);
        EXPECT_TRUE(shift->UnmovedLaps.empty());
        EXPECT_EQ(shift->Starts,
                  (std::vector<std::int32_t>{0, 20000 + c.movedMs, 40000 + c.movedMs, 60000, 79500}));
        ASSERT_TRUE(ApplyBeaconShift(session, *shift).ok());
        EXPECT_EQ(starts(reopen()), shift->Starts);
    }
}

TEST_F(BeaconShiftTest, ALapWhoseDistanceIsNeverReachedStaysAndIsNamed) {
    // The car stands from 40 s on: lap 2 never gets 10 further.
    std::vector<int> distance(8000);
    for (std::size_t k = 0; k < distance.size(); ++k)
        distance[k] = static_cast<int>(std::min<std::size_t>(k, 4000));
    core::OutingRecord& o = open(distance);
    const auto shift = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_TRUE(shift.ok());
    EXPECT_EQ(shift->Starts, (std::vector<std::int32_t>{0, 20200, 40000, 60000, 79500}))
        << "lap 2 is not moved by the offset of lap 1";
    EXPECT_EQ(shift->UnmovedLaps, (std::vector<std::int16_t>{2}));
    EXPECT_NE(unmovedLapsText(o, *shift).find(std::to_string(o.CountedLaps + 2)), std::string::npos);
}

TEST_F(BeaconShiftTest, AFailurePartWayOrAFileThatCannotBeWrittenChangesNothing) {
    core::OutingRecord& o = open();
    const auto laps = starts(o);
    // Lap 2 has lost its lap channel records: lap 1 was already searched when this fails.
    core::LapChannels kept = std::move(o.Laps[2].Channels);
    o.Laps[2].Channels.clear();
    const auto failed = ShiftDistance(session.Folders[0], 0, 10.0f);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), kShiftErrorText);
    EXPECT_EQ(starts(o), laps);
    o.Laps[2].Channels = std::move(kept);

    const auto shift = ShiftTime(o, 1.0f);
    ASSERT_TRUE(shift.ok());
    testdata::LoggerDataWriter other;
    other.loggedTime(60000).beacons({1000}).edit(
        [](shared::CarConfig& h) { platform::storeText(h.FileMagic, "ZAQ ECU"); });
    ASSERT_TRUE(other.write(file()).ok());
    const auto bytes = *platform::readFile(file());
    EXPECT_FALSE(ApplyBeaconShift(session, *shift).ok());
    EXPECT_EQ(starts(o), laps);
    EXPECT_EQ(*platform::readFile(file()), bytes);
}

TEST_F(BeaconShiftTest, ShiftsThatMoveNothingOrPastANeighbourWriteNothing) {
    core::OutingRecord& o = open({}, {40000});  // laps 0, 1 and the closing record: no beacon moves
    const auto bytes = *platform::readFile(file());
    const auto none = ShiftTime(o, 3.0f);
    ASSERT_TRUE(none.ok());
    ASSERT_TRUE(ApplyBeaconShift(session, *none).ok());
    EXPECT_EQ(*platform::readFile(file()), bytes);

    core::OutingRecord& four = open();
    EXPECT_FALSE(ShiftTime(four, 25.0f).ok()) << "lap 2's beacon would pass the in lap's";
    EXPECT_FALSE(ShiftTime(four, -21.0f).ok()) << "lap 1's beacon would leave the data";
}

TEST_F(BeaconShiftTest, WithoutADistanceChannelADistanceShiftMovesNothing) {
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
