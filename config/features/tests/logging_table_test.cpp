/*
 * Checks the rules for a car's channel logging table directly on the data, with no window open.
 * The usual path runs from the record through loggingRatesFromRecord to a RateTable indexed by
 * channel id, where rates are changed by hand or by applyLoggingRate, and back through
 * storeLoggingTable, which also takes the logging conditions. Storing returns a message when it
 * refuses and nothing when it succeeds, hence the ASSERT_FALSE around successful calls. The
 * remaining tests cover the listed rows, the memory figures, the condition boxes and the rates
 * each channel may take. Every test builds its own record, so their order does not matter.
 */
#include "config/features/logging_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/cp1252.h"
#include "shared/tests/padded_filter_cases.h"

namespace config::features {
namespace {

// A car whose channels 0..300 exist, 2 bytes a sample, named "CH<id>".
shared::CarChannelTable loggingCar(std::int16_t lastAvailable = 300) {
    // All 1024 entries get a name and a length; only Available differs, with -1 for yes and 0 for
    // no. The last available id is included.
    shared::CarChannelTable car;
    for (std::int16_t id = 0; id <= 1023; ++id) {
        auto& e = car.Entries[static_cast<std::size_t>(id)];
        platform::storeText(e.ChannelName, "CH" + std::to_string(id));
        e.DataLength = 2;
        e.Available = id <= lastAvailable ? -1 : 0;
    }
    return car;
}

TEST(LoggingTable, HiddenEntriesOfAnotherAccessLevelSurviveOk) {
    // An ECU channel whose logging is not enabled is hidden below Supervisor; the logging
    // table of a Supervisor logs it all the same.
    shared::CarConfig record;
    // ECU calibrations are counted from channel 128, so index 2 is channel 130, the one expected
    // to be missing from the rows below.
    record.EcuCalibrations[2].LogEnable = 0;
    record.LoggingTable[0] = {5, 3, 2};
    record.LoggingTable[1] = {130, 5, 2};
    record.LoggingTableCount = 2;
    const auto car = loggingCar();

    const RateTable rates = loggingRatesFromRecord(record);
    const auto rows = loggingRows(record, car, rates, 0, "");
    for (const auto& row : rows) EXPECT_NE(row.Id, 130) << "hidden channel listed";

    // Storing works from the full rate table and not from the listed rows; that is why a channel
    // the user cannot see keeps its entry.
    ASSERT_FALSE(storeLoggingTable(rates, loadLoggingConditions(record), car, record));
    ASSERT_EQ(record.LoggingTableCount, 2);
    EXPECT_EQ(record.LoggingTable[1].ChannelId, 130);
    EXPECT_EQ(record.LoggingTable[1].RateCode, 5);
}

TEST(LoggingTable, TheListFilterComparesTheBlankPaddedName) {
    const shared::CarConfig record;
    auto car = loggingCar();
    const RateTable rates(1024, kRateOff);
    // The shared cases call this with a name and a filter and expect to hear whether the channel
    // is listed. Every rate is off here, so the list must also show channels that are not logged.
    shared::test::expectPaddedFilter([&](const std::string& name, const std::string& filter) {
        platform::storeText(car.Entries[5].ChannelName, name);
        const auto rows = loggingRows(record, car, rates, 0, filter);
        return std::any_of(rows.begin(), rows.end(), [](const RateRow& r) { return r.Id == 5; });
    });
}

// A channel the car does not have at this system level is not listed, and OK keeps its entry:
// another configuration program at a higher level set it, and nothing here changed it.
TEST(LoggingTable, EntriesOfChannelsTheWindowDoesNotListAreKept) {
    shared::CarConfig record;
    record.LoggingTable[0] = {5, 3, 2};
    record.LoggingTable[1] = {400, 4, 2};
    record.LoggingTableCount = 2;
    // The whole record is compared, so loading the conditions and storing them again unchanged
    // must not alter a byte either.
    const auto before = record.toBytes();
    const auto car = loggingCar(300);
    const RateTable rates = loggingRatesFromRecord(record);
    for (const auto& row : loggingRows(record, car, rates, 3, "")) EXPECT_NE(row.Id, 400) << "listed";
    ASSERT_FALSE(storeLoggingTable(rates, loadLoggingConditions(record), car, record));
    EXPECT_EQ(record.toBytes(), before);
}

// The window does not show a channel's bytes of a sample: a channel left at its rate keeps the
// bytes the table holds (written by another copy of the program, or by the logger); one given
// another rate, or switched on, takes the car's.
TEST(LoggingTable, AChannelLeftAtItsRateKeepsItsSampleBytes) {
    shared::CarConfig record;
    // The entries hold 4 bytes a sample and the car says 2, so the value found after storing tells
    // which of the two it came from.
    record.LoggingTable[0] = {5, 3, 4};
    record.LoggingTable[1] = {6, 3, 4};
    record.LoggingTableCount = 2;
    const auto car = loggingCar();  // 2 bytes a sample
    RateTable rates = loggingRatesFromRecord(record);
    // Channel 6 goes from code 3 to 4, channel 7 from off to 3, and channel 5 stays. Storing has
    // to compare with the table still in the record to tell them apart, so the record is input as
    // well as output.
    rates[6] = 4;
    rates[7] = 3;
    ASSERT_FALSE(storeLoggingTable(rates, loadLoggingConditions(record), car, record));
    ASSERT_EQ(record.LoggingTableCount, 3);
    EXPECT_EQ(record.LoggingTable[0].SampleBytes, 4) << "left at its rate";
    EXPECT_EQ(record.LoggingTable[1].SampleBytes, 2) << "another rate";
    EXPECT_EQ(record.LoggingTable[2].SampleBytes, 2) << "switched on";
}

TEST(LoggingTable, MoreThan128ChannelsOnIsRefusedAndTheRecordKept) {
    shared::CarConfig record;
    record.LoggingTable[0] = {7, 3, 2};
    record.LoggingTableCount = 1;
    const auto before = record.toBytes();
    RateTable rates(1024, kRateOff);
    // Ids 0 to 128 make 129 channels, one too many. Switching off id 128 further down leaves
    // exactly 128, which is still accepted.
    for (int id = 0; id < 129; ++id) rates[static_cast<std::size_t>(id)] = 9;
    auto refused = storeLoggingTable(rates, loadLoggingConditions(record), loggingCar(), record);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->Text.find("128"), std::string::npos);
    EXPECT_EQ(record.toBytes(), before);

    rates[128] = kRateOff;
    EXPECT_FALSE(storeLoggingTable(rates, loadLoggingConditions(record), loggingCar(), record));
    EXPECT_EQ(record.LoggingTableCount, 128);
}

TEST(LoggingTable, OkWritesTheTableAndConditionsByteForByte) {
    shared::CarConfig record;
    record.LoggingTable[0].StartOffset = 0x8123;       // memory words stay as they are
    record.LoggingTable[2] = {999, 1, 1, 1, 2, 3, 4};  // behind the count: kept
    auto car = loggingCar();
    car.Entries[40].DataLength = 4;
    RateTable rates(1024, kRateOff);
    // Channel 40 is set before channel 3, yet the stored table must run in id order: 3 in the
    // first entry, 40 in the second.
    rates[40] = 0;
    rates[3] = 7;
    LoggingConditions c;
    c.StartRpm = "3000";
    c.StopRpm = "2500";
    c.StartSpeed = "12.5";
    c.StopSpeed = "8";
    c.Switch = 3;
    c.Cyclic = true;
    c.PitStopBeacon = true;
    ASSERT_FALSE(storeLoggingTable(rates, c, car, record));
    const auto bytes = record.toBytes();
    // Words are stored low byte first.
    auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    EXPECT_EQ(word(0x180), 3000);
    EXPECT_EQ(word(0x182), 2500);
    // Speeds are stored in tenths, so "12.5" becomes 125 and "8" becomes 80, while the engine
    // speeds above are stored as typed.
    EXPECT_EQ(word(0x184), 125);
    EXPECT_EQ(word(0x186), 80);
    // The stored switch is one more than the value in the conditions: 3 becomes 4.
    EXPECT_EQ(word(0x188), 4);
    // With both Cyclic and PitStopBeacon on, the word reads 129, which is 128 + 1.
    EXPECT_EQ(word(0x1BE), 129);
    EXPECT_EQ(word(0x900), 2);
    // An entry starts with the id in two bytes, then rate code, sample bytes and the memory offset
    // 0x8123. Entries are 12 bytes apart, so the second starts at 0xA0C and the third, behind the
    // count, at 0xA18.
    const std::vector<std::uint8_t> first = {3, 0, 7, 2, 0x23, 0x81};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 0xA00, bytes.begin() + 0xA06), first);
    const std::vector<std::uint8_t> second = {40, 0, 0, 4};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 0xA0C, bytes.begin() + 0xA10), second);
    EXPECT_EQ(word(0xA18), 999);
}

TEST(LoggingTable, EachSelectedChannelIsCheckedAgainstItsOwnRates) {
    shared::CarConfig record;
    const auto car = loggingCar();
    RateTable rates(1024, kRateOff);
    rates[0] = 3;
    // Channel 0 allows up to 100 a second, channel 5 every rate: 1000 a second is refused for 0 only.
    const std::int16_t selected[] = {5, 0};
    // Rate code 0 is 1000 a second. A refused channel keeps the rate it had, here code 3, and does
    // not hold back the others in the selection.
    const RateChange change = applyLoggingRate(rates, selected, 0, record, car);
    EXPECT_EQ(rates[5], 0);
    EXPECT_EQ(rates[0], 3);
    ASSERT_EQ(change.Refused, std::vector<std::int16_t>{0});
    ASSERT_TRUE(change.Message);
    EXPECT_NE(change.Message->Text.find("CH0"), std::string::npos);

    // An ECU channel whose calibration allows rate value 0 can only be off.
    record.EcuCalibrations[3].EcuRate = 0;
    const std::int16_t ecu[] = {131};
    applyLoggingRate(rates, ecu, 9, record, car);
    EXPECT_EQ(rates[131], kRateOff);
}

TEST(LoggingTable, ChannelSeventyTakesTenPerSecondWhateverIsChosen) {
    shared::CarConfig record;
    RateTable rates(1024, kRateOff);
    rates[10] = 5;
    const std::int16_t selected[] = {10, 70};
    // The selection is switched off, but channel 70 has a single permitted rate and comes out at
    // code 6, without a refusal message.
    const RateChange change = applyLoggingRate(rates, selected, kRateOff, record, loggingCar());
    EXPECT_EQ(rates[10], kRateOff);
    EXPECT_EQ(rates[70], 6);
    EXPECT_FALSE(change.Message);
}

TEST(LoggingTable, BreakingTheBandwidthSwitchesEverySelectedChannelOff) {
    struct Case {
        const char* name;
        int channels;
        std::uint8_t code;
        const char* text;
    };
    // Nine channels make 9,000 samples a second and break only the limit on 1 kHz channels.
    // Thirteen make 13,000 and break both limits; the samples message is then the one given.
    const Case cases[] = {
        {"nine at 1000 a second", 9, 0, "Maximum number 1KHz channels exceeded"},
        {"thirteen at 1000 a second", 13, 0, "Maximum samples/sec exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig record;
        RateTable rates(1024, kRateOff);
        rates[3] = 9;  // an earlier channel, not selected: it stays
        std::vector<std::int16_t> selected;
        for (int k = 0; k < c.channels; ++k) selected.push_back(static_cast<std::int16_t>(10 + k));
        rates[10] = 3;  // within the limits before, switched off all the same
        const RateChange change = applyLoggingRate(rates, selected, c.code, record, loggingCar());
        ASSERT_TRUE(change.Message);
        EXPECT_EQ(change.Message->Title, "Sample Rate");
        EXPECT_EQ(change.Message->Text, c.text);
        for (std::int16_t id : selected) EXPECT_EQ(rates[static_cast<std::size_t>(id)], kRateOff);
        EXPECT_EQ(rates[3], 9);
    }
}

TEST(LoggingTable, SetupFiguresFollowTheMemorySize) {
    RateTable rates(1024, kRateOff);
    rates[4] = 3;  // 2 bytes at 100 a second: 200 bytes a second
    const auto car = loggingCar();
    // Size 0 means the memory is not known, so the time is worked out for 4 MB. The 20,889.6 s are
    // 348 whole minutes (20,880 s) and 9.6 s, shown as 348:09.600.
    const LoggingFigures unknown = loggingFigures(rates, car, 0);
    EXPECT_EQ(unknown.CapacityText, "Unknown");
    EXPECT_EQ(unknown.LoggingLabel, "Log Time / 4MB");
    // (4,194,304 - 16,384) / 200 s = 20,889.6 s
    EXPECT_EQ(unknown.LoggingText, "348:09.600");
    EXPECT_EQ(unknown.ChannelsText, "001");
    EXPECT_EQ(unknown.SamplesText, "Samples/Sec : 100");

    const LoggingFigures eight = loggingFigures(rates, car, 16);
    EXPECT_EQ(eight.CapacityText, "8192");
    EXPECT_EQ(eight.LoggingLabel, "Logging Time : (min)");

    // With no channel on there are no bytes a second to divide by, and the time is shown as zero.
    const LoggingFigures none = loggingFigures(RateTable(1024, kRateOff), car, 16);
    EXPECT_EQ(none.LoggingText, "0:00.000");
}

TEST(LoggingTable, ConditionBoxesKeepStartAboveStopWithinLimits) {
    struct Case {
        ConditionBox box;
        const char* text;
        const char* partner;
        const char* shown;
    };
    // A start below its stop is raised to it, and a stop above its start is lowered to it. The
    // fixed limits still win: a stop speed of 400 under a start of 500 ends at 300. The text shown
    // begins with a blank, and short numbers are filled up to four digits, as in 500.0 and 10.00.
    const Case cases[] = {
        {ConditionBox::StartRpm, "2000", "3000", " 3000"}, {ConditionBox::StartRpm, "100", "0", " 500.0"},
        {ConditionBox::StartRpm, "25000", "0", " 19000"},  {ConditionBox::StopRpm, "4000", "3000", " 3000"},
        {ConditionBox::StartSpeed, "abc", "0", " 10.00"},  {ConditionBox::StopSpeed, "400", "500", " 300.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(conditionOnLeave(c.box, c.text, c.partner), c.shown);
    }
}

TEST(LoggingTable, RateOptionsFollowTheChannelClass) {
    shared::CarConfig record;
    record.EcuCalibrations[0].EcuRate = 4;
    auto options = [&](std::int16_t id) {
        std::string s;
        // Position 0 is Off and position p stands for rate code 10 - p, so the slowest rates come
        // first. Channel 70 has only position 4, code 6; channel 1 ends at position 7, code 3,
        // which is 100 a second. For ECU channel 128, EcuRate 4 is the last position allowed.
        for (bool b : loggingRateOptions(id, record)) s += b ? '1' : '0';
        return s;
    };
    EXPECT_EQ(options(1), "11111111000");
    EXPECT_EQ(options(30), "11111111111");
    EXPECT_EQ(options(70), "00001000000");
    EXPECT_EQ(options(80), "11111000000");
    EXPECT_EQ(options(120), "11111110000");
    EXPECT_EQ(options(128), "11111000000");
    EXPECT_EQ(options(200), "11111111100");
    EXPECT_EQ(options(300), "11111111111");
}

}  // namespace
}  // namespace config::features
