/*
 * Checks the logbook, serial output and tyre sensor features without any window: records are
 * filled in memory, turned into list rows or editor choices, and stored back. A made-up channel
 * table supplies the names the rows show. Several tests then read the record's serialized bytes at
 * fixed offsets, so a change to the record layout fails here as well as a change to the
 * conversions. Out-of-range ids, numbers and texts are fed in on purpose to pin down what each
 * conversion falls back to.
 */
#include <gtest/gtest.h>

#include "config/features/engine_logbook.h"
#include "config/features/serial_outputs.h"
#include "config/features/tyre_sensors.h"
#include "platform/core/cp1252.h"

namespace config::features {
namespace {

// Ids 0 to 299 and 1023 are marked available with -1, the rest with 0. Id 1023 gets its special
// name after the loop, which would otherwise overwrite it with "CH1023".
shared::CarChannelTable namedCar() {
    shared::CarChannelTable car;
    for (std::int16_t id = 0; id <= 1023; ++id) {
        auto& e = car.Entries[static_cast<std::size_t>(id)];
        platform::storeText(e.ChannelName, "CH" + std::to_string(id));
        platform::storeText(e.ChannelUnits, "U" + std::to_string(id));
        e.Available = id < 300 || id == 1023 ? -1 : 0;
    }
    platform::storeText(car.Entries[1023].ChannelName, "Not Selected");
    return car;
}

TEST(EngineLogbook, EntryDialogOffersNoTellTalesAndFallsBackToTheFirstChannel) {
    shared::CarConfig record;
    const auto car = namedCar();
    const auto items = editorChannelItems(record, car, 3);
    for (const auto& item : items) EXPECT_FALSE(item.Data >= 112 && item.Data <= 127);
    EXPECT_EQ(items.front().Data, 0);

    // Mode 1 loads as Under, and clearing Under below stores mode 0. Since item 0 carries channel
    // 0, storing the untouched fallback replaces id 120 with 0.
    shared::LogbookEntry entry{1, 120, 5.0f};  // a tell-tale channel: not offered
    LogbookEntryChoice choice = loadLogbookEntry(entry, items);
    EXPECT_EQ(choice.Item, 0);
    EXPECT_EQ(choice.Under, true);
    choice.Limit = " 12.35";
    choice.Under = false;
    storeLogbookEntry(choice, items, entry);
    EXPECT_EQ(entry.ChannelId, 0);
    EXPECT_EQ(entry.LogbookMode, 0);
    EXPECT_FLOAT_EQ(entry.LogbookLimit, 12.35f);
}

TEST(EngineLogbook, ListAndWindowOkStoreNameNumberAndEntries) {
    shared::CarConfig record;
    record.LogbookEntries[2] = {1, 2000, 104.5f};
    const auto car = namedCar();
    const auto rows = logbookRows(record.LogbookEntries, car);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].Name, "CH0");
    EXPECT_EQ(rows[2].Name, "Not Selected");  // clamped to 1023
    EXPECT_EQ(rows[2].Columns, (std::vector<std::string>{" 104.5", "Under"}));

    LogbookEntries entries = record.LogbookEntries;
    entries[0] = {0, 5, 9000.0f};
    storeLogbook({"V8 Hawk", "12.5"}, entries, record);
    const auto bytes = record.toBytes();
    // The name fills 16 bytes, padded with blanks that loading strips again. The number text
    // "12.5" is stored as 12.
    EXPECT_EQ(std::string(bytes.begin() + 0x200, bytes.begin() + 0x210), "V8 Hawk         ");
    EXPECT_EQ(bytes[0x210], 12);
    EXPECT_EQ(bytes[0x214], 5);
    EXPECT_EQ(loadLogbookNames(record).Name, "V8 Hawk");
}

TEST(SerialOutputs, PositionsListClampedIdsAndStoreWithTheBaud) {
    shared::CarConfig record;
    record.SerialOutChannels[3] = 2000;
    // Ids are clamped at both ends: 2000 lists as 1023 and -7 as channel 0.
    record.SerialOutChannels[4] = -7;
    SerialOutputs outputs = loadSerialOutputs(record);
    const auto rows = serialOutputRows(outputs, namedCar());
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[3].Name, "Not Selected");
    EXPECT_EQ(rows[3].Columns[0], "1023");
    EXPECT_EQ(rows[4].Name, "CH0");
    outputs.Channels[0] = 45;
    outputs.BaudDivisor = 36;
    storeSerialOutputs(outputs, record);
    const auto bytes = record.toBytes();
    EXPECT_EQ(bytes[0x1CC], 45);
    EXPECT_EQ(bytes[0x1EC], 36);
}

TEST(TyreSensors, IdentityBytesAreLimitedAndOddEntriesOpenOnDefaults) {
    EXPECT_EQ(CVByte(300), 255);
    EXPECT_EQ(CVByte(-5), 0);
    EXPECT_EQ(CVByte(12.6), 13);
    EXPECT_EQ(CVByte(12.5), 12);

    shared::TyreSensorEntry odd;
    odd.SensorLocation = 7;
    odd.SensorOffset = 140;
    odd.SensorId = {1, 2, 3, 4};
    TyreSensorChoice c = loadTyreSensor(odd);
    EXPECT_EQ(c.LocationItem, 0);
    EXPECT_EQ(std::string(kOffsetItems[static_cast<std::size_t>(c.OffsetItem)]), "1");
    // The boxes show the id bytes in reverse order, three digits each, so the last byte comes
    // first.
    EXPECT_EQ(c.Ids, (std::array<std::string, 4>{"004", "003", "002", "001"}));
    c.Ids = {"300", "-5", "12.6", "abc"};
    c.OffsetItem = 2;
    storeTyreSensor(c, odd);
    // Storing reverses again: "300" is limited to 255 and lands last, "-5" gives 0, "12.6" rounds
    // to 13, and "abc" gives 0 in the first byte.
    EXPECT_EQ(odd.SensorId, (std::array<std::uint8_t, 4>{0, 13, 0, 255}));
    EXPECT_EQ(odd.SensorOffset, 126);

    shared::TmsRegistrationBlock block{};
    block[1].SensorLocation = 9;
    const auto rows = tyreSensorRows(block);
    EXPECT_EQ(block[0].SensorOffset, 128);  // listing turns "never set" into offset 0
    EXPECT_EQ(rows[0].Offset, "00");
    EXPECT_EQ(rows[0].SensorId, "000-000-000-000");
    EXPECT_EQ(rows[1].Type, "");
    EXPECT_EQ(rows[63].Index, "063");
}

}  // namespace
}  // namespace config::features
