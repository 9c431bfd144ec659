/*
 * Exercises the editors for system alarms, telltales and outputs against a car record. Each
 * follows the same path: a load function turns stored fields into editable choices, the test
 * changes them, and a store function packs them back into flags and scaled integers. Telltale and
 * output stores can refuse a value, and then the entry must stay as it was. Several checks read
 * the record's raw bytes, so they also pin the layout.
 */
#include <gtest/gtest.h>

#include "config/features/engine_logbook.h"
#include "config/features/system_alarms.h"
#include "config/features/telltale_outputs.h"
#include "platform/core/cp1252.h"

namespace config::features {
namespace {

shared::CarChannelTable alarmCar() {
    shared::CarChannelTable car;
    for (std::int16_t id = 0; id <= 1023; ++id) {
        auto& e = car.Entries[static_cast<std::size_t>(id)];
        platform::storeText(e.ChannelName, "CH" + std::to_string(id));
        e.Available = -1;
    }
    return car;
}

TEST(SystemAlarms, ListShowsConditionsStatesAndMaskSeconds) {
    shared::CarConfig record;
    // 0x00A1 sets bits 0, 5 and 7, which turns the row from Over, - and Off into Under, On and On.
    // The mask time is held in thousandths of a second, so 1500 shows as 1.500.
    record.Alarms[1].Flags = 0x00A1;
    record.Alarms[1].MaskTime = 1500;
    record.Alarms[1].Threshold = 110.0f;
    platform::storeText(record.Alarms[1].Message, "OIL");
    record.Alarms[2].Flags = 4;
    const auto rows = alarmRows(loadSystemAlarms(record), alarmCar());
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].Columns, (std::vector<std::string>{std::string(8, ' '), " 0.000", " 0.000", " - ",
                                                         " 0.000", "Over", "Off"}));
    EXPECT_EQ(rows[1].Columns,
              (std::vector<std::string>{"OIL     ", " 110.0", " 0.000", "On", " 1.500", "Under", "On"}));
    EXPECT_EQ(rows[2].Columns[5], "Not");
}

TEST(SystemAlarms, EnableConditionsAreLimitedAndOkClearsTheStates) {
    EXPECT_EQ(enableOnLeave(EnableBox::Rpm, "20000"), " 15000");
    EXPECT_EQ(enableOnLeave(EnableBox::Delay, "-5"), " 0.000");
    EXPECT_EQ(enableOnLeave(EnableBox::Speed, "400"), " 295.0");

    shared::CarConfig record;
    record.AlarmStates.fill(7);
    SystemAlarms alarms = loadSystemAlarms(record);
    // This changes only the loaded copy; the record gets the values when storeSystemAlarms runs,
    // so the order matters. The 300 must end as 255, not wrap to its low byte, 44.
    storeAlarmEnable({"9000", "12.25", "300"}, alarms);
    alarms.Alarms[0].ChannelId = 12;
    storeSystemAlarms(alarms, record);
    const auto bytes = record.toBytes();
    EXPECT_EQ(bytes[0x2E0] | (bytes[0x2E1] << 8), 9000);
    EXPECT_EQ(bytes[0x2E2], 122);  // 122.5 tenths, half to even
    EXPECT_EQ(bytes[0x2E4], 255);
    // The states were filled with 7 before loading, so zeros here show that storing resets them
    // rather than writing old ones back.
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(bytes[0x2E6 + k], 0);
    EXPECT_EQ(bytes[0x302], 12);
}

TEST(TellTales, FallingCalibrationSetsBitOneAndTheListHasNoTellTales) {
    shared::CarConfig record;
    record.AnalogCalibrations[5].CalMethod = static_cast<std::int16_t>(shared::CalibrationMethod::Linear);
    // The sign of this slope decides the flag worth 2: channel 5 falls and gets it, channel 6
    // rises with 2.0 and must lose it when the same entry is stored again.
    record.AnalogCalibrations[5].CoeffB = -1.0f;
    record.AnalogCalibrations[6].CalMethod = static_cast<std::int16_t>(shared::CalibrationMethod::Linear);
    record.AnalogCalibrations[6].CoeffB = 2.0f;
    const auto items = editorChannelItems(record, alarmCar(), 3);
    shared::TelltaleEntry entry{0, 5, 0, 0};
    TelltaleChoice c = loadTelltale(entry, items);
    c.Maximum = true;
    c.Enabled = true;
    c.Rpm = "4000.5";
    c.Item = 5;
    ASSERT_FALSE(storeTelltale(c, items, record, entry));
    EXPECT_EQ(entry.Flags, 1 + 2 + 128);
    EXPECT_EQ(entry.RpmValue, 4000);
    c.Item = 6;
    ASSERT_FALSE(storeTelltale(c, items, record, entry));
    EXPECT_EQ(entry.Flags, 1 + 128);

    entry.ChannelId = 115;  // not listed: the first channel is chosen
    EXPECT_EQ(loadTelltale(entry, items).Item, 0);
    c.Rpm = "40000";
    EXPECT_TRUE(storeTelltale(c, items, record, entry));
    EXPECT_EQ(entry.RpmValue, 4000);
}

TEST(Outputs, LoadShowsTheFlagsAndOkWritesTheEntryByteForByte) {
    shared::CarConfig record;
    // 0x0281 is 512 + 128 + 1: output 1, enabled, condition 1. The bit worth 64 is clear, so
    // RpmQualified loads as false.
    record.Outputs[2] = {static_cast<std::int16_t>(0x0281), 33, 1.0f, 9, 2500, 3000, {}};
    OutputChoice c = loadOutput(record.Outputs[2]);
    EXPECT_EQ(c.Condition, 1);
    EXPECT_EQ(c.Enabled, true);
    EXPECT_EQ(c.RpmQualified, false);
    EXPECT_EQ(c.Output, 1);
    EXPECT_EQ(c.Mask, " 2.500");
    EXPECT_EQ(thresholdOnLeave("abc"), " 0.000");

    c.Condition = 3;
    c.Output = 0;
    c.RpmQualified = true;
    c.Threshold = "95.5";
    c.Mask = "1.25";
    ASSERT_FALSE(storeOutput(c, record.Outputs[2]));
    const auto bytes = record.toBytes();
    // Entries are 16 bytes long, so entry 2 starts 32 bytes in.
    const std::size_t at = 0x1180 + 32;
    // Condition 3 is stored as 4 and output 0 as 256, with 128 for enabled and 64 for
    // RpmQualified. The old 512 must be gone, or both outputs would be set.
    EXPECT_EQ(bytes[at] | (bytes[at + 1] << 8), 4 + 128 + 64 + 256);
    // The store clears this word, which held 9, while the 3000 at offset 12 is kept.
    EXPECT_EQ(bytes[at + 8] | (bytes[at + 9] << 8), 0);
    EXPECT_EQ(bytes[at + 10] | (bytes[at + 11] << 8), 1250);
    EXPECT_EQ(bytes[at + 12] | (bytes[at + 13] << 8), 3000);
}

TEST(Outputs, MaskTimesBeyondTheFieldAreRefusedNotWrapped) {
    // Seconds are stored as thousandths in a signed 16-bit field, so 32.767 is the largest that
    // fits. Unchecked, 40 would become 40000 and wrap to -25536.
    for (const char* mask : {"40", "32.768", "-1"}) {
        SCOPED_TRACE(mask);
        shared::OutputEntry entry{0, 4, 0.0f, 0, 1000, 0, {}};
        OutputChoice c = loadOutput(entry);
        c.Mask = mask;
        const auto refused = storeOutput(c, entry);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Title, "Edit Outputs");
        EXPECT_EQ(entry.MaskTime, 1000);
    }
    shared::OutputEntry entry{};
    OutputChoice c = loadOutput(entry);
    c.Mask = "32.767";
    EXPECT_FALSE(storeOutput(c, entry));
    EXPECT_EQ(entry.MaskTime, 32767);
}

}  // namespace
}  // namespace config::features
