// Alarms, tell-tales, auxiliary outputs and power options as the editors store them, checked
// at their places in the car file image.
#include <gtest/gtest.h>

#include "config/features/alarm_editor.h"
#include "config/features/aux_outputs.h"
#include "config/features/power_options.h"
#include "config/features/system_alarms.h"
#include "config/features/telltales.h"
#include "platform/core/cp1252.h"
#include "config/features/tests/image_bytes.h"
#include "shared/car_config.h"

namespace config::features::test {
namespace {

// Builds the channel table the tests start from: the name and units carry the entry's index, so an
// expected "Channel 12" or "U5" shows which entry a row was read from. A test that needs a
// different length, name or availability changes single entries afterwards.
shared::CarChannelTable namedChannels() {
    shared::CarChannelTable car;
    for (std::size_t id = 0; id < car.Entries.size(); ++id) {
        platform::storeText(car.Entries[id].ChannelName, "Channel " + std::to_string(id));
        platform::storeText(car.Entries[id].ChannelUnits, "U" + std::to_string(id));
        car.Entries[id].DataLength = 2;
        car.Entries[id].Available = -1;
    }
    return car;
}

TEST(AlarmEditor, OkStoresEveryFieldAtItsPlace) {
    shared::CarConfig record{};
    auto& alarm = record.Alarms[5];
    alarm.ChannelId = 12;
    // Two condition bits are set at once on purpose: loading has to settle on one, and it takes
    // the lower, so Condition is 1. Storing then writes that condition alone, which is why bit 2
    // is gone from the expected word below.
    alarm.Flags = static_cast<std::int16_t>(8 | 0x7000 | 3);  // stray bits 3 and 12-14, conditions 1 and 2
    alarm.Reserved = {'x', 'y'};
    alarm.Cleared = 77;
    const auto car = namedChannels();
    AlarmFields f = loadAlarmFields(alarm, car);
    EXPECT_EQ(f.Channel, "Channel 12");
    EXPECT_EQ(f.Condition, 1);
    // An empty number box is not refused: it stores 0.0 and comes back as " 0.000".
    f.Threshold = "";
    f.Adjust = "2.5";
    f.Message = "oil";
    f.Rpm = "4000";
    f.Mask = "1.5";
    f.Enable = true;
    f.Lamps = {false, true, false, true};
    // The store returns an optional refusal, so a false result means that every box was accepted
    // and written.
    ASSERT_FALSE(storeAlarmFields(alarm, f));
    const auto bytes = record.toBytes();
    // Alarms are 32-byte records from 0x300 on, so alarm 5 starts at 0x300 + 160 = 0x3A0. The
    // checks read the image by offset, not by member, so a moved or resized field fails here even
    // if load and store still agree with each other.
    const std::size_t at = 0x300 + 32 * 5;
    // Bits 3 and 12-14 belong to no control: they stay.
    EXPECT_EQ(wordAt(bytes, at), 8 + 0x7000 + 1 + 128 + 512 + 2048);
    EXPECT_EQ(wordAt(bytes, at + 2), 12);
    EXPECT_EQ(floatAt(bytes, at + 4), 0.0f);
    EXPECT_EQ(floatAt(bytes, at + 8), 2.5f);
    // The message is stored in capitals and filled with spaces to its eight bytes: "oil" becomes
    // "OIL" and five spaces. Loading keeps those spaces, as the reload below shows.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 12), 8), "OIL     ");
    // Cleared held 77 before the store. The float here and the word at offset 24 both read zero
    // afterwards, so OK resets it instead of carrying it over.
    EXPECT_EQ(floatAt(bytes, at + 20), 0.0f);
    EXPECT_EQ(wordAt(bytes, at + 24), 0);
    // The mask time is typed in units and kept in thousandths: "1.5" is stored as 1500 and shown
    // again as " 1.500".
    EXPECT_EQ(wordAt(bytes, at + 26), 1500);
    EXPECT_EQ(wordAt(bytes, at + 28), 4000);
    EXPECT_EQ(bytes[at + 30], 'x');

    const AlarmFields again = loadAlarmFields(alarm, car);
    EXPECT_EQ(again.Message, "OIL     ");
    EXPECT_EQ(again.Mask, " 1.500");
    EXPECT_EQ(again.Threshold, " 0.000");
    // RPM qualification comes from its own flag bit, 64, and not from the limit: 4000 is stored,
    // yet the alarm is not qualified because that bit was never set.
    EXPECT_EQ(again.RpmQualified, false);
}

TEST(AlarmEditor, RpmAndMaskTimeThatDoNotFitAreRefusedNotWrapped) {
    struct Case {
        const char* rpm;
        const char* mask;
        std::optional<AlarmBox> refused;
        std::int16_t rpmStored;
        std::int16_t maskStored;
    };
    // Each limit is tried on both sides of the signed 16-bit range. The mask is scaled by 1000
    // before it is checked, so "40" means 40000 and does not fit, "-32.7695" means -32769.5 and
    // falls just outside, while "32.767" gives exactly 32767.
    const Case cases[] = {
        {"40000", "1", AlarmBox::Rpm, 0, 0},
        {"-32769", "1", AlarmBox::Rpm, 0, 0},
        {"1000", "40", AlarmBox::Mask, 0, 0},
        {"1000", "-32.7695", AlarmBox::Mask, 0, 0},
        {"32767", "32.767", std::nullopt, 32767, 32767},
        {"-32768", "-32.768", std::nullopt, -32768, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rpm) + " " + c.mask);
        shared::AlarmEntry alarm{};
        // A marker value. The typed threshold "1" is valid by itself, so if it replaced 9.0 in a
        // refused case, the store would have written some fields before checking them all.
        alarm.Threshold = 9.0f;
        AlarmFields f = loadAlarmFields(alarm, namedChannels());
        f.Threshold = "1";
        f.Rpm = c.rpm;
        f.Mask = c.mask;
        const auto refusal = storeAlarmFields(alarm, f);
        if (c.refused) {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->Box, *c.refused);
            EXPECT_EQ(alarm.Threshold, 9.0f);  // nothing stored
        } else {
            ASSERT_FALSE(refusal);
        }
        // In the refused cases the expected value is the zero the fresh alarm started with, so
        // this also shows that no wrapped number was written.
        EXPECT_EQ(alarm.RpmValue, c.rpmStored);
        EXPECT_EQ(alarm.MaskTime, c.maskStored);
    }
}

TEST(Telltales, RowsAndRebuildOfTheTelltaleChannels) {
    shared::CarConfig record{};
    auto car = namedChannels();
    platform::storeText(car.Entries[5].ChannelName, "Oil Press");
    car.Entries[5].DataLength = 4;
    platform::storeText(car.Entries[6].ChannelName, "A Very Long Channel Name Here!");  // 30 characters
    // The first value holds the flags: 1 shows as "Max", 64 as the RPM "Yes" and 128 as "On". The
    // channel id and the RPM limit follow it.
    record.Telltales[0] = {1 | 64 | 128, 5, 3000, 0};
    record.Telltales[1] = {0, 6, 0, 0};
    // Ids outside the table are brought to its nearest end for display: -4 reads as channel 0 and
    // the 2000 below as channel 1023.
    record.Telltales[2] = {0, -4, 0, 0};
    record.Telltales[3] = {0, 2000, 0, 0};
    record.LoggingTableCount = 3;
    // The third value, 1, is the sample length; it lies at byte 3 of each 12-byte table row. It is
    // deliberately wrong for channel 5, which has 4 bytes, so the rebuild has something to
    // correct.
    record.LoggingTable[0] = {5, 3, 1, 0, 0, 0, 0};
    record.LoggingTable[1] = {112, 3, 1, 0, 0, 0, 0};
    record.LoggingTable[2] = {40, 3, 1, 0, 0, 0, 0};
    record.LoggingTable[3] = {5, 3, 1, 0, 0, 0, 0};  // beyond the count
    // Row 2 of the logging table names this channel, so its length has to survive the rebuild even
    // though the row is within the count.
    car.Entries[40].Available = 0;

    const auto rows = telltaleRows(record.Telltales, car);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].Name, "Oil Press");
    EXPECT_EQ(rows[0].Units, "U5");
    EXPECT_EQ(rows[0].Columns, (std::vector<std::string>{"Max", "Yes", " 3000", "On"}));
    EXPECT_EQ(rows[1].Columns, (std::vector<std::string>{"Min", " - ", " 0.000", "Off"}));
    EXPECT_EQ(rows[2].Name, "Channel 0");
    EXPECT_EQ(rows[3].Name, "Channel 1023");

    // Each of the 16 tell-tales owns one channel, 112 plus its index. The call renames those
    // channels after their source channel and condition, copies units and length, then refreshes
    // the logging table and returns the ids it wrote.
    const auto written = UpdateTelltales(record, car);
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(written.front(), 112);
    EXPECT_EQ(written.back(), 127);
    EXPECT_EQ(platform::fetchText(car.Entries[112].ChannelName), "Oil Press - Max");
    // The source name has 30 characters and " - Min" would make 36. The text is cut at 32, which
    // leaves only the space and the dash of the suffix.
    EXPECT_EQ(platform::fetchText(car.Entries[113].ChannelName), "A Very Long Channel Name Here! -");
    EXPECT_EQ(platform::fetchText(car.Entries[114].ChannelName), "Channel 0 - Min");
    EXPECT_EQ(platform::fetchText(car.Entries[112].ChannelUnits), "U5");
    EXPECT_EQ(car.Entries[112].DataLength, 4);
    const auto bytes = record.toBytes();
    EXPECT_EQ(bytes[0xA00 + 3], 4);       // channel 5 takes its 4 bytes
    // The order matters: channel 112 starts with length 2 and gets 4 from channel 5. Had the
    // logging table been refreshed before the tell-tale channels, this row would have taken the
    // old 2.
    EXPECT_EQ(bytes[0xA00 + 12 + 3], 4);  // the tell-tale channel too, rebuilt first
    EXPECT_EQ(bytes[0xA00 + 24 + 3], 1);  // not available: left alone
    EXPECT_EQ(bytes[0xA00 + 36 + 3], 1);  // beyond the count
}

TEST(Telltales, EnableBoxesAreLimitedAndStoredRounded) {
    EXPECT_EQ(telltaleEnableOnLeave(TelltaleBox::Speed, "300"), " 295.0");
    EXPECT_EQ(telltaleEnableOnLeave(TelltaleBox::Rpm, "-5"), " 0.000");
    EXPECT_EQ(telltaleEnableOnLeave(TelltaleBox::Delay, "999"), " 255.0");
    shared::CarConfig record{};
    TelltaleEnableFields f = loadTelltaleEnable(record);
    EXPECT_EQ(f.Reset, 0);
    f.Rpm = "14999.5";
    f.Speed = "295";
    f.Reset = 2;
    // The delay is rounded half to even: 2.5 goes down to 2 and 3.5 goes up to 4. Plain half-up
    // rounding would store 3 for the first pair.
    for (const auto& [delay, stored] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}}) {
        f.Delay = delay;
        storeTelltaleEnable(record, f);
        const auto bytes = record.toBytes();
        EXPECT_EQ(wordAt(bytes, 0x9B0), 15000);
        EXPECT_EQ(wordAt(bytes, 0x9B2), 2950);
        // The reset choice is stored one higher than its index, so 2 becomes 3. On loading, a
        // stored 2 gives 1, while the zero of an empty record also opens on choice 0, not on -1.
        EXPECT_EQ(wordAt(bytes, 0x9B4), 3);
        EXPECT_EQ(wordAt(bytes, 0x9B6), stored);
    }
    record.TelltaleReset = 2;
    EXPECT_EQ(loadTelltaleEnable(record).Reset, 1);
}

TEST(AuxOutputs, TwoRowsWithOutputModeAndMask) {
    shared::CarConfig record{};
    const auto car = namedChannels();
    // Both output bits are set, and 512 wins over 256, so the row reads "Aux 2". The id 2000 is
    // shown as the last channel, and the mask time 1500 as " 1.500".
    record.Outputs[0] = {static_cast<std::int16_t>(256 | 512 | 2 | 128), 2000, 1.5f, 0, 1500, 0, {}};
    record.Outputs[1] = {4, -1, 0.0f, 0, 0, 0, {}};
    // A third output is filled in to show that the list stops after two rows whatever the record
    // holds.
    record.Outputs[2] = {1, 3, 0.0f, 0, 0, 0, {}};
    const auto rows = outputRows(record.Outputs, car);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "Channel 1023");
    EXPECT_EQ(rows[0].Columns, (std::vector<std::string>{"Aux 2", " 1.500", " 1.500", "Equal", "On"}));
    EXPECT_EQ(rows[1].Name, "Channel 0");
    EXPECT_EQ(rows[1].Columns, (std::vector<std::string>{"", " 0.000", " 0.000", "Not", "Off"}));
}

// An alarm's or output's flag word in a box reads as its list and editor show it; bits no window
// sets are named with their value, so two words are never shown alike.
TEST(FeatureSettingsText, FlagWordsAsTheWindowsShowThem) {
    const struct {
        bool alarm;
        std::int16_t flags;
        const char* shown;
    } cases[] = {
        {true, 0, "Over, Off"},
        {true, 1 | 128 | 32 | 2048, "Under, On, Auto Clear, Red"},
        {true, 4 | 16 | 64 | 256 | 512 | 1024, "Not, Off, Lamp Only, RPM Qualified, Green, Yellow, Orange"},
        {true, 2 | 8, "Equal, Off, other bits 8"},
        {true, static_cast<std::int16_t>(0x8000), "Over, Off, other bits 32768"},
        {false, 0, "Over, Off"},
        {false, 2 | 128 | 256, "Equal, On, Aux 1"},
        {false, 1 | 64 | 512, "Under, Off, RPM Qualified, Aux 2"},
        {false, 256 | 512 | 16, "Over, Off, Aux 2, other bits 272"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The leftover value is the sum of the bits not already named, taken as unsigned: 0x8000
        // reads 32768, not a negative number. With 256, 512 and 16 set on an output, "Aux 2"
        // accounts only for 512, so 256 + 16 = 272 remains.
        EXPECT_EQ(c.alarm ? alarmSettingsText(c.flags) : outputSettingsText(c.flags), c.shown);
    }
}

TEST(PowerOptions, DelaysAndTheAlwaysRule) {
    const auto listed = powerDelayEntries(250);
    ASSERT_EQ(listed.size(), kPowerDelays.size());
    // Entries are found by their stored code, not by the time in their text: code 250 is the one
    // labelled "After 5 Minutes", while a stored 300 has no entry and gets one of its own below.
    EXPECT_EQ(listed[static_cast<std::size_t>(powerDelayItem(listed, 250))].Text, "After 5 Minutes");
    EXPECT_EQ(powerDelayItem(listed, 15), 2);
    // A delay no entry carries is an entry of its own, shown as itself and chosen.
    for (const std::int16_t stored : {std::int16_t{7}, std::int16_t{300}}) {
        SCOPED_TRACE(stored);
        const auto entries = powerDelayEntries(stored);
        ASSERT_EQ(entries.size(), kPowerDelays.size() + 1);
        const auto& chosen = entries[static_cast<std::size_t>(powerDelayItem(entries, stored))];
        EXPECT_EQ(chosen.Seconds, stored);
        EXPECT_EQ(chosen.Text, "After " + std::to_string(stored) + " Secs");
    }
    EXPECT_EQ(powerDelayText(30), "After 30 Secs");
    EXPECT_TRUE(usesExcitationMasks(3));
    EXPECT_FALSE(usesExcitationMasks(5));

    ExcitationBoxes boxes;
    boxes.open(1 | 2 | 8);
    // Box n stands for bit n of the mask, and box 0 is "Always". Opening with 1, 2 and 8 set drops
    // the other two bits at once, which is why clearing box 0 later leaves 0 and not 10.
    EXPECT_EQ(boxes.mask(), 1);  // "Always" alone on the first tab
    EXPECT_FALSE(boxes.enabled(3));
    boxes.setTick(0, false);
    EXPECT_TRUE(boxes.enabled(3));
    EXPECT_EQ(boxes.mask(), 0);
    boxes.setTick(4, true);
    boxes.setTick(0, true);
    // Ticking "Always" clears what was ticked before it, here box 4, so the mask is 1 and not 17.
    EXPECT_EQ(boxes.mask(), 1);

    // Reached by a tab change, "Always" comes first, so the other bits show ticked though
    // disabled and stay in the mask.
    boxes.setTick(0, false);
    boxes.show(1 | 2 | 8);
    EXPECT_EQ(boxes.mask(), 1 | 2 | 8);
    EXPECT_FALSE(boxes.enabled(1));
    EXPECT_TRUE(boxes.ticked(3));
}

}  // namespace
}  // namespace config::features::test
