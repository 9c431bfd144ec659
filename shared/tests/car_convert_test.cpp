/*
 * Feeds noisy old car images to shared::ConvertOldCarFile and compares the record it returns with
 * values read straight from the old bytes. Expected values come from literal old offsets through
 * oldI16, oldF32 or a ByteReader, so they do not lean on the converter's own idea of the layout.
 * The tests follow blocks that move, blocks that stay, fields that must start empty, logging
 * entries and images that must be refused. A test that needs particular logging entries writes
 * them over the noise, before converting.
 */
#include "shared/car_convert.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/byte_io.h"
#include "tools/testdata/car_file_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An old image full of noise, so that a byte taken from the wrong place shows.
Bytes noisyOldImage(std::int16_t loggingCount) {
    Bytes image = testdata::oldCarImage("7.3.1");
    // The fixed seed gives the same noise on each call, so a failure repeats and two images differ
    // only in their logging count.
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> byte(1, 255);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Zero is left out of the noise, so a field expected to be 0 cannot pass by holding a
        // copied old byte. Bytes 0x100 to 0x117 keep what oldCarImage put there.
        if (i < 0x100 || i >= 0x118) image[i] = static_cast<std::uint8_t>(byte(gen));
    }
    // Written after the noise, which would otherwise overwrite it with a random count.
    platform::ByteWriter(image, 0x900).i16(loggingCount);
    return image;
}

std::int16_t oldI16(const Bytes& image, std::size_t offset) {
    return platform::ByteReader(image, offset).i16();
}
float oldF32(const Bytes& image, std::size_t offset) { return platform::ByteReader(image, offset).f32(); }

TEST(ConvertOldCarFile, DashScreensAndSatellitesGainAnEmptyFourth) {
    const Bytes old = noisyOldImage(0);
    auto record = shared::ConvertOldCarFile(old);
    ASSERT_TRUE(record.ok()) << record.message();
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t k = 0; k < 6; ++k) {
            // Old screens are six words, 12 bytes apart: screen 2, entry 5 is at 0x260 + 24 + 10 =
            // 0x282.
            EXPECT_EQ(record->DashScreens[s][k], oldI16(old, 0x260 + 12 * s + 2 * k));
        }
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(record->SatelliteChannels[s][k], oldI16(old, 0x2A0 + 8 * s + 2 * k));
        }
    }
    // The old image has three rows, so the fourth has no source. Zeros here show that it was not
    // filled from the bytes that follow the old block.
    for (auto id : record->DashScreens[3]) EXPECT_EQ(id, 0);
    for (auto id : record->SatelliteChannels[3]) EXPECT_EQ(id, 0);
    EXPECT_EQ(record->Annunciators[3], 0);
    for (auto b : record->DashPrecision[3]) EXPECT_EQ(b, 0);
}

TEST(ConvertOldCarFile, SettingsTellTalesShiftLampsAndLogBookMove) {
    const Bytes old = noisyOldImage(0);
    auto record = shared::ConvertOldCarFile(old);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->DisplayIntensity, oldI16(old, 0x2B8));
    EXPECT_EQ(record->UnitsFlags, oldI16(old, 0x2BE));
    EXPECT_EQ(record->SystemSpeedMode, oldI16(old, 0x2C0));
    EXPECT_EQ(record->Telltales[0].Flags, oldI16(old, 0x92B));
    // First and last entries together pin both start and stride: 15 * 8 + 6 puts this word at
    // 0x9A9, just before the RPM word at 0x9AB.
    EXPECT_EQ(record->Telltales[15].MaskTime, oldI16(old, 0x92B + 15 * 8 + 6));
    EXPECT_EQ(record->TelltaleRPM, oldI16(old, 0x9AB));
    EXPECT_EQ(record->TelltaleDelay, oldI16(old, 0x9B1));
    EXPECT_EQ(record->ShiftLamps[0][0], oldI16(old, 0x9B3));
    // Rows hold seven words, so lamp [4][6] is word 4 * 7 + 6 = 34, or 68 bytes in.
    EXPECT_EQ(record->ShiftLamps[4][6], oldI16(old, 0x9B3 + 68));
    EXPECT_EQ(record->LogbookEntries[0].LogbookMode, oldI16(old, 0x220));
    EXPECT_EQ(record->LogbookEntries[7].ChannelId, oldI16(old, 0x220 + 7 * 8 + 2));
    // Blocks that agree with the current layout stay where they are.
    EXPECT_EQ(record->TrackLength, oldI16(old, 0x1BA));
    EXPECT_EQ(record->RpmChannel, oldI16(old, 0x1FA));
    EXPECT_EQ(record->MaxRpmCode, oldI16(old, 0x284));
    EXPECT_EQ(record->FuelCorrection, oldF32(old, 0x28E));
    EXPECT_EQ(record->AlarmRPM, oldI16(old, 0x2E0));
    EXPECT_EQ(record->BeaconTimes[3], platform::ByteReader(old, 0x50C).i32());
    EXPECT_EQ(record->AnalogCalibrations[63].CoeffC, oldF32(old, 0x2000 + 63 * 100 + 94));
    EXPECT_EQ(record->ExpansionCalibrations[31].Offset, oldF32(old, 0x3AFC));
    // Old text with no place in the current layout leaves the new fields there empty.
    EXPECT_EQ(record->EcuInterface, 0);
    EXPECT_EQ(record->TmsType, 0);
    EXPECT_EQ(record->SystemSpeedChannel, 0);
}

TEST(ConvertOldCarFile, SetupSheetAndEcuCalibrationsMoveToTheirCurrentPlaces) {
    const Bytes old = noisyOldImage(0);
    auto record = shared::ConvertOldCarFile(old);
    ASSERT_TRUE(record.ok());
    for (std::size_t i : {0u, 31u, 63u}) {
        SCOPED_TRACE(i);
        // One reader walks the entry, so these checks must keep the stored order: two floats, then
        // two words, 12 of the entry's 16 bytes.
        platform::ByteReader in(old, 0x3B88 + 16 * i);
        EXPECT_EQ(record->EcuCalibrations[i].Scale, in.f32());
        EXPECT_EQ(record->EcuCalibrations[i].Offset, in.f32());
        EXPECT_EQ(record->EcuCalibrations[i].LogEnable, in.i16());
        EXPECT_EQ(record->EcuCalibrations[i].EcuRate, in.i16());
    }
    EXPECT_EQ(record->SetupConditions.Conditions[0], static_cast<char>(old[0x3B00]));
    EXPECT_EQ(record->SetupConditions.TrackTemperature, oldI16(old, 0x3B34));
    EXPECT_EQ(record->SetupCar.Lane[0], static_cast<char>(old[0x3B40]));
    EXPECT_EQ(record->SetupCar.EighthEt, oldI16(old, 0x3B6C));
    EXPECT_EQ(record->Reserved3BE8[0], static_cast<char>(old[0x3B70]));
    // The old image has setup sheet noise at 0x3B00, so zeros prove that the vacated place was
    // cleared after the move.
    for (char c : record->Reserved3B00) EXPECT_EQ(c, 0);
}

TEST(ConvertOldCarFile, LoggingEntryHeadsAreWidened) {
    Bytes old = noisyOldImage(2);
    // An id of 200 does not fit a signed byte: sign extension while widening would turn it into
    // -56.
    testdata::putOldLoggingEntry(old, 0, 200, 2, 3);
    testdata::putOldLoggingEntry(old, 1, 5, 4, 9);
    auto record = shared::ConvertOldCarFile(old);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->LoggingTableCount, 2);
    EXPECT_EQ(record->LoggingTable[0].ChannelId, 200);
    EXPECT_EQ(record->LoggingTable[0].SampleBytes, 2);
    EXPECT_EQ(record->LoggingTable[0].RateCode, 3);
    EXPECT_EQ(record->LoggingTable[1].ChannelId, 5);
    EXPECT_EQ(record->LoggingTable[1].SampleBytes, 4);
    EXPECT_EQ(record->LoggingTable[1].RateCode, 9);
    // Bytes +4 to +11 stay; unused entries are left as they were.
    EXPECT_EQ(record->LoggingTable[1].EndPage, static_cast<std::uint16_t>(oldI16(old, 0xA0C + 10)));
    // Entry 2 starts at 0xA00 + 2 * 12 = 0xA18, the first one past the count of 2, so its noisy
    // head must come through unwidened.
    EXPECT_EQ(record->LoggingTable[2].ChannelId, oldI16(old, 0xA18));
}

TEST(ConvertOldCarFile, DataFileHeaderConvertsFromItsFirstOldBytes) {
    Bytes header = noisyOldImage(1);
    const Bytes asCarFile = header;
    // The copy for the car file is taken before this resize. The 0x77 filler stands behind the old
    // bytes, so a converter that read into it would give a different record.
    header.resize(shared::CarConfig::kSize, 0x77);
    auto fromHeader = shared::ConvertOldCarFile(header);
    auto fromCar = shared::ConvertOldCarFile(asCarFile);
    ASSERT_TRUE(fromHeader.ok());
    ASSERT_TRUE(fromCar.ok());
    EXPECT_EQ(fromHeader->toBytes(), fromCar->toBytes());
}

TEST(ConvertOldCarFile, BadImagesAreRefused) {
    struct Case {
        const char* what;
        Bytes image;
    };
    // The count of 0 is valid here, which leaves the length as the reason to refuse. The other two
    // cases keep the full length and break the count instead, 129 being the first value above the
    // limit.
    Bytes shortImage = noisyOldImage(0);
    shortImage.resize(16000);
    const Case cases[] = {
        {"truncated", shortImage},
        {"count above 128", noisyOldImage(129)},
        {"negative count", noisyOldImage(-3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(shared::ConvertOldCarFile(c.image).ok());
    }
}

}  // namespace
