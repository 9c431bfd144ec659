/*
 * Checks the values behind the main window: pane texts, hardware settings, the zero notice and the
 * track data fields. The settings and notice tests work on a real store in a scratch folder, so
 * what they check has passed through saved text. The zero notice is driven by a flag in that
 * store: a tick reads the flag, copies offsets from the car file into the loaded record and writes
 * the flag back. The track data tests convert between typed text and the record's 16-bit words,
 * where lengths above 32.767 are stored as negative numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/mainwindow/config_values.h"
#include "config/mainwindow/track_data.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "platform/core/byte_io.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using shared::CarConfig;

TEST(ConfigValues, CaptionAndPanes) {
    EXPECT_EQ(config::basicCaption(), "Vantrel 2 - Config - (8.0.22)");
    EXPECT_EQ(config::levelPaneText(5), "Level : 5.0");
    // The level is a whole number and is shown with a fixed ".0".
    EXPECT_EQ(config::levelPaneText(9), "Level : 9.0");
    EXPECT_EQ(config::defPaneText("V8.0    "), "Def : V8.0    ");
    EXPECT_EQ(config::accessPaneText("Anyone"), "Access : Anyone");
}

TEST(ConfigValues, HardwareSettingsKeepAnOutOfRangeLevel) {
    test_support::ScratchDir dir;
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    // Nothing has been saved yet, so these are the defaults for missing settings.
    auto hw = config::loadHardwareSettings(**store);
    EXPECT_EQ(hw.Level, 5);
    EXPECT_EQ(hw.ECUChannelCount, 64);
    EXPECT_EQ(hw.DefaultDash, 1);
    EXPECT_FALSE(hw.ECUChannels);
    ASSERT_TRUE((*store)->saveString("Config\\Hardware", "Level", "9").ok());
    ASSERT_TRUE((*store)->saveString("Config\\Hardware", "ECUChannels", "True").ok());
    hw = config::loadHardwareSettings(**store);
    EXPECT_EQ(hw.Level, 9);
    EXPECT_TRUE(hw.ECUChannels);
    const auto texts = config::hardwareSettingValues(hw);
    EXPECT_EQ(texts.find("Level"), "9");
    EXPECT_EQ(texts.find("ECUChannels"), "True");
    // A level beyond what the program keeps is used in its kept form (a pick of another setting
    // leaves it stored as it was: the main window's tests).
    ASSERT_TRUE((*store)->saveString("Config\\Hardware", "Level", "70000").ok());
    hw = config::loadHardwareSettings(**store);
    // The value is kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(hw.Level, 4464);
}

struct ZeroNotice : ::testing::Test {
    void SetUp() override {
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        loaded = std::make_unique<CarConfig>();
    }
    // Writes a current-layout car file in which all offsets are equal. Its driver name differs
    // from the loaded one, so copying more than the offsets would show.
    void writeCar(int car, float offset) {
        CarConfig file{};
        platform::storeText(file.FileMagic, "ZAQ LCU");
        for (auto& cal : file.AnalogCalibrations) cal.ZeroOffset = offset;
        platform::storeText(file.DriverName, "From File");
        const std::string path = dir.file("@LCU" + std::to_string(car) + ".Cal");
        ASSERT_TRUE(platform::writeFileAtomically(path, file.toBytes()));
    }
    // Declared before the store and therefore destroyed after it, since the store's database file
    // lies in this folder.
    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<CarConfig> loaded;
};

TEST_F(ZeroNotice, TakesOnlyTheZeroOffsets) {
    writeCar(3, 1.25f);
    platform::storeText(loaded->DriverName, "Edited");
    // The flag is accepted in capitals and is written back as "False".
    ASSERT_TRUE(store->saveString("Logpull\\ChannelData", "ZeroFlag", "TRUE").ok());
    EXPECT_TRUE(config::zeroNoticeTick(*store, dir.str(), 3, *loaded));
    EXPECT_EQ(loaded->AnalogCalibrations[0].ZeroOffset, 1.25f);
    // Channels 0 and 63 are the two ends of the offsets, so a loop that stops early is noticed.
    EXPECT_EQ(loaded->AnalogCalibrations[63].ZeroOffset, 1.25f);
    EXPECT_EQ(platform::fetchText(loaded->DriverName), "Edited");
    EXPECT_EQ(store->getString("Logpull\\ChannelData", "ZeroFlag"), "False");
}

// A car file of the older, shorter layout is converted on reading; its offsets arrive.
TEST_F(ZeroNotice, AnOldLayoutCarFileIsReadThroughTheSharedLoader) {
    auto old = testdata::oldCarImage("7.0.0");
    // In the old layout the calibration of a channel takes 100 bytes from 0x2000, with the offset
    // 2 bytes in: for channel 5 that is 8192 + 500 + 2 = 8694.
    platform::ByteWriter(old, 0x2000 + 100 * 5 + 2).f32(0.5f);
    ASSERT_TRUE(platform::writeFileAtomically(dir.file("@LCU2.Cal"), old));
    ASSERT_TRUE(store->saveString("Logpull\\ChannelData", "ZeroFlag", "TRUE").ok());
    EXPECT_TRUE(config::zeroNoticeTick(*store, dir.str(), 2, *loaded));
    EXPECT_EQ(loaded->AnalogCalibrations[5].ZeroOffset, 0.5f);
}

// The tick reports that nothing was taken but still clears the flag, so a missing file is not
// tried again on every later tick.
TEST_F(ZeroNotice, MissingCarFileStillClearsTheFlag) {
    ASSERT_TRUE(store->saveString("Logpull\\ChannelData", "ZeroFlag", "TRUE").ok());
    EXPECT_FALSE(config::zeroNoticeTick(*store, dir.str(), 4, *loaded));
    EXPECT_EQ(store->getString("Logpull\\ChannelData", "ZeroFlag"), "False");
}

TEST_F(ZeroNotice, NoFlagOrGarbledFlagChangesNothing) {
    writeCar(1, 2.0f);
    EXPECT_FALSE(config::zeroNoticeTick(*store, dir.str(), 1, *loaded));
    EXPECT_EQ(loaded->AnalogCalibrations[0].ZeroOffset, 0.0f);
    // A flag that is neither true nor false is treated as not set and stays in the store as it
    // was.
    ASSERT_TRUE(store->saveString("Logpull\\ChannelData", "ZeroFlag", "perhaps").ok());
    EXPECT_FALSE(config::zeroNoticeTick(*store, dir.str(), 1, *loaded));
    EXPECT_EQ(store->getString("Logpull\\ChannelData", "ZeroFlag"), "perhaps");
}

TEST(TrackData, LengthAndMaskAsStoredAndShown) {
    auto record = std::make_unique<CarConfig>();
    struct LengthCase {
        const char* typed;
        std::int16_t stored;
    } lengths[] = {{"65.535", -1}, {"70", -1}, {"3.7", 3700}, {"40", -25536}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.typed);
        config::TrackDataTexts t;
        t.length = c.typed;
        t.mask = "1";
        config::storeTrackData(*record, t);
        EXPECT_EQ(record->TrackLength, c.stored);
    }
    struct MaskCase {
        const char* typed;
        const char* shown;
        std::int16_t stored;
    } masks[] = {{"0.5", "0.750", 8}, {"30", "25.00", 250}, {"1.23", "1.230", 12}, {"abc", "0.750", 8}};
    for (const auto& c : masks) {
        SCOPED_TRACE(c.typed);
        // Shown numbers begin with a blank.
        EXPECT_EQ(config::maskAfterEdit(c.typed), std::string(" ") + c.shown);
        config::TrackDataTexts t;
        t.length = "1";
        t.mask = c.typed;
        config::storeTrackData(*record, t);
        EXPECT_EQ(record->BeaconMask, c.stored);
    }
}

TEST(TrackData, TextsAndUnits) {
    auto record = std::make_unique<CarConfig>();
    platform::storeText(record->DriverName, "Ann Driver");
    record->TrackLength = static_cast<std::int16_t>(-25536);  // 40000 as an unsigned word
    record->BeaconMask = 15;
    auto t = config::loadTrackData(*record);
    EXPECT_EQ(t.driver, "Ann Driver");
    EXPECT_EQ(t.length, " 40.00");
    EXPECT_EQ(t.mask, " 1.500");
    EXPECT_EQ(config::lengthLabel(*record), "Track Length (mile)");
    record->UnitsFlags = 1;
    EXPECT_EQ(config::lengthLabel(*record), "Track Length (km)");
    // A typed length of 0 is not accepted; the field returns to the length stored in the record.
    EXPECT_EQ(config::lengthAfterEdit("0", *record), " 40.00");
    EXPECT_EQ(config::lengthAfterEdit("2.5", *record), " 2.500");

    config::TrackDataTexts longer = t;
    longer.driver = "A driver name longer than sixteen";
    longer.length = "40";
    longer.mask = "1.5";
    config::storeTrackData(*record, longer);
    // The name field holds 16 characters, and a longer name is cut there.
    EXPECT_EQ(platform::fetchText(record->DriverName), "A driver name lo");
}

}  // namespace
