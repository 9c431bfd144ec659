/*
 * Pins the binary layout of the car record and checks the helpers that interpret it. Single fields
 * are set and looked up in the written bytes, then whole images go through fromBytes and toBytes
 * to show that nothing is lost or normalised. Reading a record accepts nonsense values, so counts
 * are tested through separate checking calls. The remaining tests cover memory positions split
 * into page and offset, the magic and version texts that select page size and layout, and images
 * placed inside larger files. Offsets here are the file format itself: a changed expectation means
 * that existing files read differently.
 */
#include "shared/car_config.h"
#include "shared/car_image_file.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/file_util.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using shared::CarConfig;
using Bytes = std::vector<std::uint8_t>;

// One row of the layout table. The setter changes the field through the struct, and the length of
// the expected bytes decides how much of the image is compared at the offset.
struct FieldCase {
    const char* name;
    std::function<void(CarConfig&)> set;
    std::size_t offset;
    Bytes expected;
};

// One field set in an otherwise empty record must land at its documented offset and nowhere else.
TEST(CarConfigLayout, EveryFieldLandsAtItsOffset) {
    // Multi-byte values are stored low byte first, so 9999 = 0x270F appears as 0F 27, and 1.0f as
    // 00 00 80 3F. Many values have two different bytes so that a swap shows. Arrays are often
    // probed at their last element, which pins dimensions and stride as well as the start:
    // DashScreens[3][5] lies (3 * 6 + 5) * 2 = 46 bytes behind 0x254, at 0x282. A field inserted
    // or resized in the record therefore breaks the rows behind it. A new field needs its own row
    // here.
    const std::vector<FieldCase> cases = {
        {"MemorySizeCode", [](CarConfig& c) { c.MemorySizeCode = 0x0104; }, 0x02, {0x04, 0x01}},
        {"LoggerSerial", [](CarConfig& c) { c.LoggerSerial = 9999; }, 0x04, {0x0F, 0x27}},
        {"LoggerClock", [](CarConfig& c) { c.LoggerClock = 0x0203; }, 0x06, {0x03, 0x02}},
        {"HeadWord10", [](CarConfig& c) { c.HeadWord10 = 0x0506; }, 0x10, {0x06, 0x05}},
        {"HeadLong12", [](CarConfig& c) { c.HeadLong12 = 0x01020304; }, 0x12, {4, 3, 2, 1}},
        {"HeadWord16", [](CarConfig& c) { c.HeadWord16 = 0x0708; }, 0x16, {0x08, 0x07}},
        {"DownloadTime high", [](CarConfig& c) { c.DownloadTime[1] = 0x01020304; }, 0x1C, {4, 3, 2, 1}},
        {"FastRateFlag", [](CarConfig& c) { c.FastRateFlag = 1; }, 0x22, {1, 0}},
        {"LoggerText", [](CarConfig& c) { c.LoggerText[27] = 'Z'; }, 0x3F, {'Z'}},
        {"LoggedTime", [](CarConfig& c) { c.LoggedTime = 0x11223344; }, 0x40, {0x44, 0x33, 0x22, 0x11}},
        {"StateLong44", [](CarConfig& c) { c.StateLong44 = -1; }, 0x44, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"WrapCount", [](CarConfig& c) { c.WrapCount = 3; }, 0x48, {3, 0}},
        {"BeaconCount", [](CarConfig& c) { c.BeaconCount = 0x0102; }, 0x4A, {2, 1}},
        {"SessionNumber", [](CarConfig& c) { c.SessionNumber = 5; }, 0x4C, {5, 0}},
        {"OutingNumber", [](CarConfig& c) { c.OutingNumber = 6; }, 0x4E, {6, 0}},
        {"LapNumber", [](CarConfig& c) { c.LapNumber = 7; }, 0x50, {7, 0}},
        {"WrapTime", [](CarConfig& c) { c.WrapTime = 0x0A0B0C0D; }, 0x52, {0x0D, 0x0C, 0x0B, 0x0A}},
        {"LoggerCounters last", [](CarConfig& c) { c.LoggerCounters[7] = 9; }, 0x72, {9, 0, 0, 0}},
        {"QualifyingTarget", [](CarConfig& c) { c.QualifyingTarget = 0x1234; }, 0x76, {0x34, 0x12}},
        {"StateWord78", [](CarConfig& c) { c.StateWord78 = 1; }, 0x78, {1, 0}},
        {"SplitCount", [](CarConfig& c) { c.SplitCount = 8; }, 0x7A, {8, 0}},
        {"PaceLaps", [](CarConfig& c) { c.PaceLaps = 2; }, 0x7C, {2, 0}},
        {"TmsBarometer", [](CarConfig& c) { c.TmsBarometer = 147; }, 0x7E, {147, 0}},
        {"EngineLogbookTotals[2]", [](CarConfig& c) { c.EngineLogbookTotals[2] = 1; }, 0x88, {1, 0, 0, 0}},
        {"EngineLogbookWord", [](CarConfig& c) { c.EngineLogbookWord = 0xBEEF; }, 0x98, {0xEF, 0xBE}},
        {"EngineLogbookCounters last", [](CarConfig& c) { c.EngineLogbookCounters[7][2] = 1; }, 0xFC, {1}},
        {"FileMagic", [](CarConfig& c) { c.FileMagic[0] = 'Z'; }, 0x100, {'Z'}},
        {"FileVersion", [](CarConfig& c) { c.FileVersion[0] = '8'; }, 0x110, {'8'}},
        {"DriverName", [](CarConfig& c) { c.DriverName[0] = 'D'; }, 0x118, {'D'}},
        {"TrackName", [](CarConfig& c) { c.TrackName[0] = 'T'; }, 0x128, {'T'}},
        {"CarName", [](CarConfig& c) { c.CarName[0] = 'C'; }, 0x138, {'C'}},
        {"Comment1", [](CarConfig& c) { c.Comment1[0] = '1'; }, 0x140, {'1'}},
        {"Comment2 last", [](CarConfig& c) { c.Comment2[31] = '2'; }, 0x17F, {'2'}},
        {"StartRPM", [](CarConfig& c) { c.StartRPM = 1500; }, 0x180, {0xDC, 0x05}},
        {"StartSwitch", [](CarConfig& c) { c.StartSwitch = 8; }, 0x188, {8, 0}},
        {"DigitalChannels[0].Teeth", [](CarConfig& c) { c.DigitalChannels[0].Teeth = 4; }, 0x18A, {4, 0}},
        {"DigitalChannels[7].DigitalType",
         [](CarConfig& c) { c.DigitalChannels[7].DigitalType = 0x0102; },
         0x1B8,
         {2, 1}},
        {"TrackLength", [](CarConfig& c) { c.TrackLength = 4321; }, 0x1BA, {0xE1, 0x10}},
        {"LoggingFlags", [](CarConfig& c) { c.LoggingFlags = 0x81; }, 0x1BE, {0x81, 0}},
        {"FuelCalibration", [](CarConfig& c) { c.FuelCalibration = 1.0f; }, 0x1C0, {0, 0, 0x80, 0x3F}},
        {"SerialOutChannels[0]", [](CarConfig& c) { c.SerialOutChannels[0] = 130; }, 0x1CC, {130, 0}},
        {"SerialOutPort", [](CarConfig& c) { c.SerialOutPort = 2; }, 0x1EC, {2, 0}},
        {"EcuInterface", [](CarConfig& c) { c.EcuInterface = 129; }, 0x1EE, {129, 0}},
        {"TmsType", [](CarConfig& c) { c.TmsType = 4; }, 0x1F6, {4, 0}},
        {"SystemSpeedChannel", [](CarConfig& c) { c.SystemSpeedChannel = 140; }, 0x1F8, {140, 0}},
        {"RpmChannel", [](CarConfig& c) { c.RpmChannel = 128; }, 0x1FA, {128, 0}},
        {"QualifyingFlags", [](CarConfig& c) { c.QualifyingFlags = 0xA1; }, 0x1FE, {0xA1, 0}},
        {"EngineName", [](CarConfig& c) { c.EngineName[0] = 'E'; }, 0x200, {'E'}},
        {"EngineNumber", [](CarConfig& c) { c.EngineNumber = 12; }, 0x210, {12, 0}},
        {"LogbookEntries[0].LogbookMode",
         [](CarConfig& c) { c.LogbookEntries[0].LogbookMode = 1; },
         0x212,
         {1}},
        {"LogbookEntries[7].LogbookLimit",
         [](CarConfig& c) { c.LogbookEntries[7].LogbookLimit = 2.0f; },
         0x24E,
         {0, 0, 0, 0x40}},
        {"DashScreens[0][0]", [](CarConfig& c) { c.DashScreens[0][0] = 3; }, 0x254, {3, 0}},
        {"DashScreens[3][5]", [](CarConfig& c) { c.DashScreens[3][5] = 4; }, 0x282, {4, 0}},
        {"MaxRpmCode", [](CarConfig& c) { c.MaxRpmCode = 60; }, 0x284, {60, 0}},
        {"ShiftPointer", [](CarConfig& c) { c.ShiftPointer = 99; }, 0x286, {99, 0}},
        {"GalsPerSegment", [](CarConfig& c) { c.GalsPerSegment = 5; }, 0x28C, {5, 0}},
        {"FuelCorrection", [](CarConfig& c) { c.FuelCorrection = -2.0f; }, 0x28E, {0, 0, 0, 0xC0}},
        {"FuelCountMode", [](CarConfig& c) { c.FuelCountMode = 1; }, 0x292, {1, 0}},
        {"NeutralLamp", [](CarConfig& c) { c.NeutralLamp = 4; }, 0x298, {4, 0}},
        {"Annunciators[3]", [](CarConfig& c) { c.Annunciators[3] = 0x0F0F; }, 0x2A0, {0x0F, 0x0F}},
        {"SatelliteChannels[0][0]", [](CarConfig& c) { c.SatelliteChannels[0][0] = 9; }, 0x2A2, {9, 0}},
        {"SatelliteChannels[3][3]", [](CarConfig& c) { c.SatelliteChannels[3][3] = 9; }, 0x2C0, {9, 0}},
        {"DisplayIntensity", [](CarConfig& c) { c.DisplayIntensity = 15 + 512; }, 0x2CA, {15, 2}},
        {"TimeFormat", [](CarConfig& c) { c.TimeFormat = 1; }, 0x2CC, {1, 0}},
        {"PowerOffDelay", [](CarConfig& c) { c.PowerOffDelay = 250; }, 0x2CE, {250, 0}},
        {"UnitsFlags", [](CarConfig& c) { c.UnitsFlags = 1; }, 0x2D0, {1, 0}},
        {"SystemSpeedMode", [](CarConfig& c) { c.SystemSpeedMode = 0x0301; }, 0x2D2, {1, 3}},
        {"PowerOptions[5]", [](CarConfig& c) { c.PowerOptions[5] = 1; }, 0x2DE, {1, 0}},
        {"AlarmRPM", [](CarConfig& c) { c.AlarmRPM = 3000; }, 0x2E0, {0xB8, 0x0B}},
        {"AlarmDelay", [](CarConfig& c) { c.AlarmDelay = 10; }, 0x2E4, {10, 0}},
        {"AlarmStates[15]", [](CarConfig& c) { c.AlarmStates[15] = 7; }, 0x2F5, {7}},
        {"StoredPassword[0]", [](CarConfig& c) { c.StoredPassword[0] = 0x55; }, 0x2F6, {0x55}},
        {"QualifyingLed", [](CarConfig& c) { c.QualifyingLed = 25; }, 0x2FE, {25, 0}},
        {"Alarms[1].Message", [](CarConfig& c) { c.Alarms[1].Message[0] = 'O'; }, 0x32C, {'O'}},
        {"Alarms[15].MaskTime", [](CarConfig& c) { c.Alarms[15].MaskTime = 500; }, 0x4FA, {0xF4, 0x01}},
        {"BeaconTimes[0]", [](CarConfig& c) { c.BeaconTimes[0] = 1000; }, 0x500, {0xE8, 0x03, 0, 0}},
        {"BeaconTimes[255]", [](CarConfig& c) { c.BeaconTimes[255] = 1; }, 0x8FC, {1, 0, 0, 0}},
        {"LoggingTableCount", [](CarConfig& c) { c.LoggingTableCount = 0x0105; }, 0x900, {5, 1}},
        {"FirstRegionSize", [](CarConfig& c) { c.FirstRegionSize = 64; }, 0x902, {64, 0}},
        {"TelemetryChannelCount", [](CarConfig& c) { c.TelemetryChannelCount = 12; }, 0x904, {12, 0}},
        {"TelemetryPort", [](CarConfig& c) { c.TelemetryPort = 18; }, 0x906, {18, 0}},
        {"BarGraphs[0].ChannelId", [](CarConfig& c) { c.BarGraphs[0].ChannelId = 7; }, 0x908, {7, 0}},
        {"BarGraphs[1].UpperScale",
         [](CarConfig& c) { c.BarGraphs[1].UpperScale = 2.0f; },
         0x918,
         {0, 0, 0, 0x40}},
        {"DashPrecision[0][0]", [](CarConfig& c) { c.DashPrecision[0][0] = 50; }, 0x91C, {50}},
        {"DashPrecision[3][4]", [](CarConfig& c) { c.DashPrecision[3][4] = 33; }, 0x92F, {33}},
        {"Telltales[0].Flags", [](CarConfig& c) { c.Telltales[0].Flags = 0x83; }, 0x930, {0x83, 0}},
        {"Telltales[15].MaskTime", [](CarConfig& c) { c.Telltales[15].MaskTime = 2; }, 0x9AE, {2, 0}},
        {"TelltaleRPM", [](CarConfig& c) { c.TelltaleRPM = 2; }, 0x9B0, {2, 0}},
        {"TelltaleDelay", [](CarConfig& c) { c.TelltaleDelay = 3; }, 0x9B6, {3, 0}},
        {"ShiftLamps[0][0]", [](CarConfig& c) { c.ShiftLamps[0][0] = 1; }, 0x9B8, {1, 0}},
        {"ShiftLamps[4][6]", [](CarConfig& c) { c.ShiftLamps[4][6] = 1; }, 0x9FC, {1, 0}},
        {"LoggingTable[0].ChannelId",
         [](CarConfig& c) { c.LoggingTable[0].ChannelId = 300; },
         0xA00,
         {0x2C, 0x01}},
        {"LoggingTable[1] head",
         [](CarConfig& c) {
             // Entry 1 starts at 0xA0C, as entries are 12 bytes long, so these two single-byte
             // fields lie 2 and 3 bytes into it. Setting both to different values shows if they
             // change places.
             c.LoggingTable[1].RateCode = 3;
             c.LoggingTable[1].SampleBytes = 2;
         },
         0xA0E,
         {3, 2}},
        {"LoggingTable[127].EndPage",
         [](CarConfig& c) { c.LoggingTable[127].EndPage = 0x0201; },
         0xFFE,
         {1, 2}},
        {"Reserved1000", [](CarConfig& c) { c.Reserved1000[383] = 'r'; }, 0x117F, {'r'}},
        {"Outputs[0].Flags", [](CarConfig& c) { c.Outputs[0].Flags = 0x180; }, 0x1180, {0x80, 1}},
        {"OnboardMathCode[1].Defined", [](CarConfig& c) { c.OnboardMathCode[1].Defined = 1; }, 0x1220, {1}},
        {"OnboardMathCode[31].Tokens[14]",
         [](CarConfig& c) { c.OnboardMathCode[31].Tokens[14] = 0x0C05; },
         0x15FE,
         {5, 0x0C}},
        {"OnboardMathConstants[0]",
         [](CarConfig& c) { c.OnboardMathConstants[0] = 1.0f; },
         0x1600,
         {0, 0, 0x80, 0x3F}},
        {"CarConstants[63]", [](CarConfig& c) { c.CarConstants[63] = 1.0f; }, 0x177C, {0, 0, 0x80, 0x3F}},
        {"TagIds[1]", [](CarConfig& c) { c.TagIds[1][0] = 'L'; }, 0x1790, {'L'}},
        {"SplitRecords[1][0]", [](CarConfig& c) { c.SplitRecords[1][0] = 1; }, 0x1BA4, {1, 0, 0, 0}},
        {"SplitRecordCount", [](CarConfig& c) { c.SplitRecordCount = 8; }, 0x1BC8, {8, 0}},
        {"SplitTimes[0]", [](CarConfig& c) { c.SplitTimes[0] = 1; }, 0x1BCA, {1, 0}},
        {"TelemetryFrames[0][0]", [](CarConfig& c) { c.TelemetryFrames[0][0] = 0x0481; }, 0x1BDA, {0x81, 4}},
        {"TelemetryFrames[31][15]", [](CarConfig& c) { c.TelemetryFrames[31][15] = 1; }, 0x1FD8, {1, 0}},
        {"TelemetryCheck", [](CarConfig& c) { c.TelemetryCheck = -512; }, 0x1FDA, {0x00, 0xFE}},
        {"SplitDistances[7]", [](CarConfig& c) { c.SplitDistances[7] = 1; }, 0x1FEA, {1, 0}},
        {"AnalogCalibrations[0].CalMethod",
         [](CarConfig& c) { c.AnalogCalibrations[0].CalMethod = 4; },
         0x2000,
         {4, 0}},
        {"AnalogCalibrations[1].ZeroOffset",
         [](CarConfig& c) { c.AnalogCalibrations[1].ZeroOffset = 1.0f; },
         0x2066,
         {0, 0, 0x80, 0x3F}},
        {"AnalogCalibrations[0].PointCount",
         [](CarConfig& c) { c.AnalogCalibrations[0].PointCount = 12; },
         0x2006,
         {12, 0}},
        {"AnalogCalibrations[0].EngPoints[0]",
         [](CarConfig& c) { c.AnalogCalibrations[0].EngPoints[0] = 1.0f; },
         0x2022,
         {0, 0, 0x80, 0x3F}},
        {"AnalogCalibrations[0].CoeffC",
         [](CarConfig& c) { c.AnalogCalibrations[0].CoeffC = 1.0f; },
         0x205E,
         {0, 0, 0x80, 0x3F}},
        {"Reserved3900", [](CarConfig& c) { c.Reserved3900[0] = 'x'; }, 0x3900, {'x'}},
        {"ExpansionCalibrations[31].Offset",
         [](CarConfig& c) { c.ExpansionCalibrations[31].Offset = 1.0f; },
         0x3AFC,
         {0, 0, 0x80, 0x3F}},
        {"Reserved3B00", [](CarConfig& c) { c.Reserved3B00[119] = 'y'; }, 0x3B77, {'y'}},
        {"SetupConditions.Conditions",
         [](CarConfig& c) { c.SetupConditions.Conditions[0] = 'S'; },
         0x3B78,
         {'S'}},
        {"SetupConditions.TrackTemperature",
         [](CarConfig& c) { c.SetupConditions.TrackTemperature = 1; },
         0x3BAC,
         {1, 0}},
        {"SetupCar.Lane", [](CarConfig& c) { c.SetupCar.Lane[0] = 'L'; }, 0x3BB8, {'L'}},
        {"SetupCar.EighthEt", [](CarConfig& c) { c.SetupCar.EighthEt = 1; }, 0x3BE4, {1, 0}},
        {"Reserved3BE8", [](CarConfig& c) { c.Reserved3BE8[0] = 'z'; }, 0x3BE8, {'z'}},
        {"EcuCalibrations[0].Scale",
         [](CarConfig& c) { c.EcuCalibrations[0].Scale = 1.0f; },
         0x3C00,
         {0, 0, 0x80, 0x3F}},
        {"EcuCalibrations[63].LogEnable",
         [](CarConfig& c) { c.EcuCalibrations[63].LogEnable = 1; },
         0x3FF8,
         {1, 0}},
        {"EcuCalibrations[63].Reserved",
         [](CarConfig& c) { c.EcuCalibrations[63].Reserved[3] = 'e'; },
         0x3FFF,
         {'e'}},
    };
    for (const auto& tc : cases) {
        // The checks below are shared by the whole table, so without the name a failure wouldn't
        // tell which field is misplaced.
        SCOPED_TRACE(tc.name);
        // A fresh record for each row keeps earlier fields out of the count below. This relies on
        // a default record being written as zeros throughout; a default other than zero in some
        // field would fail every row.
        CarConfig record;
        tc.set(record);
        const Bytes image = record.toBytes();
        // Has to be an ASSERT: the iterators below are built from the offset and would run past
        // the end of a shorter image.
        ASSERT_EQ(image.size(), CarConfig::kSize);
        const Bytes at(image.begin() + static_cast<std::ptrdiff_t>(tc.offset),
                       image.begin() + static_cast<std::ptrdiff_t>(tc.offset + tc.expected.size()));
        EXPECT_EQ(at, tc.expected);
        // Counts the expected bytes that aren't zero. For LoggerSerial that is 2, for FastRateFlag
        // with {1, 0} it is 1.
        const auto nonZeroExpected =
            std::count_if(tc.expected.begin(), tc.expected.end(), [](auto b) { return b; });
        // The whole image must hold as many non-zero bytes as the expectation. Together with the
        // match at the offset, this proves that the setter's value reached no other place, such as
        // an overlapping field.
        EXPECT_EQ(std::count_if(image.begin(), image.end(), [](auto b) { return b != 0; }), nonZeroExpected);
    }
}

// Fills an image from a seed, so a failure comes back on the next run with the same library.
// Another standard library may draw other bytes from the same seed, so tests compare against the
// generated image and not against fixed values.
Bytes randomImage(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    // Drawn as int because the standard doesn't allow an 8-bit type for this distribution; the
    // cast below can't lose anything within 0 to 255.
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(byte(gen));
    return out;
}

// Random bytes reach reserved areas, unused bits and values that make no sense, and all must come
// back unchanged. A field that is clamped, trimmed or skipped on the way would show here. Float
// fields may receive NaN patterns, so they have to be carried bit by bit.
TEST(CarConfigImage, ReadThenWriteIsByteIdentical) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Bytes image = randomImage(CarConfig::kSize, seed);
        // Reading succeeds although the counts in such an image are mostly out of range. Refusing
        // them is left to the checked count calls, so code that loops over a table can't rely on a
        // successful read.
        auto record = CarConfig::fromBytes(image);
        ASSERT_TRUE(record.ok()) << record.message();
        EXPECT_EQ(record->toBytes(), image);
    }
}

// Tests reading without the help of toBytes. If both directions had the same wrong offset, the
// round trip above would still pass, while bytes placed by hand would turn up in the wrong field.
TEST(CarConfigImage, FieldsReadBackFromAHandBuiltImage) {
    Bytes image(CarConfig::kSize, 0);
    image[0x900] = 2;      // LoggingTableCount
    // Entry 1 starts 12 bytes behind 0xA00. The upper byte at 0xA0D stays zero, so the id is 0xC8
    // = 200.
    image[0xA0C] = 0xC8;   // LoggingTable[1].ChannelId = 200
    image[0x2F] = 'X';     // LoggerText[11]
    // 1.0f is 0x3F800000. Its two low bytes at 0x3C00 and 0x3C01 are zero already, so only the
    // upper two need setting.
    image[0x3C02] = 0x80;  // EcuCalibrations[0].Scale = 1.0f
    image[0x3C03] = 0x3F;
    auto record = CarConfig::fromBytes(image);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->LoggingTableCount, 2);
    EXPECT_EQ(record->LoggingTable[1].ChannelId, 200);
    EXPECT_EQ(record->LoggerText[11], 'X');
    EXPECT_EQ(record->EcuCalibrations[0].Scale, 1.0f);
}

TEST(CarConfigImage, ShortImageIsRefused) {
    // The layout above reaches up to offset 0x3FFF, which is 16383, so these bytes end before the
    // last ECU calibrations. Such an image must be refused as a whole, not filled up with zeros.
    const Bytes image(16264, 0);
    auto record = CarConfig::fromBytes(image);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.code(), platform::ErrorCode::BadFormat);
}

// The table has 128 entries, 0 to 127, yet index 128 is valid for the entry that closes a full
// table. It is stored in the bytes right behind the table, which the record otherwise shows as
// Reserved1000. Code that uses that area for something else would overwrite the closing entry.
TEST(CarConfigImage, ClosingEntryOfAFullTableLiesBehindTheTable) {
    CarConfig record;
    shared::LoggingTableEntry closing;
    // Start and end are equal, so the entry spans no bytes. The offset has bit 15 set, as encoded
    // memory positions do.
    closing.StartOffset = 0x8123;
    closing.StartPage = 0x0045;
    closing.EndOffset = 0x8123;
    closing.EndPage = 0x0045;
    ASSERT_TRUE(record.setLoggingEntry(128, closing).ok());
    const Bytes image = record.toBytes();
    // Entry 128 would start at 0xA00 + 128 * 12 = 0x1000. Its positions begin 4 bytes in, at
    // 0x1004, and take four words: start offset, start page, end offset and end page, each with
    // the low byte first.
    EXPECT_EQ(Bytes(image.begin() + 0x1004, image.begin() + 0x100C),
              (Bytes{0x23, 0x81, 0x45, 0x00, 0x23, 0x81, 0x45, 0x00}));
    auto back = CarConfig::fromBytes(image);
    ASSERT_TRUE(back.ok());
    auto entry = back->loggingEntry(128);
    ASSERT_TRUE(entry.ok());
    // Compares the whole entry, so the fields left at their defaults have to survive the trip too.
    EXPECT_EQ(entry.value(), closing);
    // One past the closing entry is refused for reading as well as for writing, so 128 is the
    // highest index that either call takes.
    EXPECT_FALSE(record.loggingEntry(129).ok());
    EXPECT_FALSE(record.setLoggingEntry(129, closing).ok());
}

// Counts are signed 16-bit numbers straight from the file, so bytes FF FF arrive as -1. The limits
// are inclusive: 128 logging entries and 256 beacon times are full tables, and one more would run
// past the arrays.
TEST(CarConfigImage, CountsFromAFileAreCheckedBeforeUse) {
    struct Case {
        std::int16_t loggingCount;
        std::int16_t beaconCount;
        bool loggingOk;
        bool beaconOk;
    };
    const Case cases[] = {
        {0, 0, true, true}, {128, 256, true, true}, {129, 257, false, false}, {-1, -1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loggingCount);
        CarConfig record;
        // Assigning the field checks nothing, just as reading an image doesn't. The limit is
        // applied only when the checked call is made.
        record.LoggingTableCount = c.loggingCount;
        record.BeaconCount = c.beaconCount;
        EXPECT_EQ(record.checkedLoggingTableCount().ok(), c.loggingOk);
        EXPECT_EQ(record.checkedBeaconCount().ok(), c.beaconOk);
    }
}

// A position is split into its page, position / 16384, and the rest within the page with bit 15
// set. For 16384 * 5 + 1000 that gives page 5 and 0x03E8 | 0x8000 = 0x83E8. The last byte of page
// 0, 16383, becomes 0xBFFF, and the next one starts page 1 at 0x8000 again.
TEST(MemoryPositions, EncodeAsOffsetWithBit15AndPage) {
    struct Case {
        std::uint32_t position;
        std::uint16_t offset;
        std::uint16_t page;
    };
    const Case cases[] = {
        {0, 0x8000, 0}, {16384, 0x8000, 1}, {16383, 0xBFFF, 0}, {16384 * 5 + 1000, 0x83E8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto pos = shared::encodeMemoryPosition(c.position);
        EXPECT_EQ(pos.Offset, c.offset);
        EXPECT_EQ(pos.Page, c.page);
        // Decoding must remove bit 15 again; left in, it would add 32768 to each position.
        EXPECT_EQ(shared::decodeMemoryPosition(pos), c.position);
    }
}

// Both offsets carry bit 15, so it drops out when start is subtracted from end and needs no
// masking. This holds only while both ends are encoded the same way.
TEST(MemoryPositions, RegionLengthCancelsTheOffsetBits) {
    shared::LoggingTableEntry entry;
    entry.StartPage = 1;
    entry.StartOffset = 32768;
    entry.EndPage = 3;
    entry.EndOffset = 32868;
    // Two pages and 100 bytes: (3 - 1) * 16384 + (32868 - 32768) = 32868. That this equals
    // EndOffset is chance, because two pages happen to be 32768 bytes.
    EXPECT_EQ(shared::regionByteLength(entry), 32868);
    // The stored entry doesn't tell its page size, so the caller has to pass the right one. The
    // same entry is only 16484 bytes long with small pages.
    EXPECT_EQ(shared::regionByteLength(entry, shared::kSmallMemoryPageSize), 2 * 8192 + 100);
}

TEST(MemoryPositions, MagicWithEcuSelectsSmallPages) {
    CarConfig record;
    const std::string ecu = "ZAQ ECU";
    // Copies the seven characters without a terminating zero. The rest of the field keeps the
    // zeros of the default record.
    std::copy(ecu.begin(), ecu.end(), record.FileMagic.begin());
    EXPECT_EQ(shared::memoryPageSize(record), shared::kSmallMemoryPageSize);
    const std::string lcu = "ZAQ LCU";
    // The record is reused, which works because both texts have the same length; a shorter one
    // would leave the end of the first behind.
    std::copy(lcu.begin(), lcu.end(), record.FileMagic.begin());
    EXPECT_EQ(shared::memoryPageSize(record), shared::kMemoryPageSize);
}

// The magic may be padded with blanks or with zeros, but the text before the padding has to match
// exactly. A further letter, as in "ZAQ LCUX", or a leading blank makes it unknown, and so does an
// empty field.
TEST(FileMagic, OnlyTheLoggersMagicsAreKnown) {
    const struct {
        const char* magic;
        bool known;
    } cases[] = {{"ZAQ LCU         ", true},
                 {"ZAQ LCU", true},
                 {"ZAQ ECU         ", true},
                 {"ZAQ V8.0 DEF    ", false},
                 {"ZAQ LCUX        ", false},
                 {" ZAQ LCU", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic);
        CarConfig record;
        // The length leaves out the terminating zero, so the blank-padded cases stay within the
        // field. Short cases are followed by the zeros of the new record, which gives the second
        // kind of padding.
        std::copy(c.magic, c.magic + std::char_traits<char>::length(c.magic), record.FileMagic.begin());
        EXPECT_EQ(shared::hasLoggerMagic(record), c.known);
    }
}

// Major numbers below 8 mean the old layout. The number is compared as a number: as text, "10.0"
// would sort before "8" and be taken for old. A version that doesn't start with a digit, empty or
// "V7", counts as not old.
TEST(FileVersions, MajorNumberDecidesTheOldLayout) {
    struct Case {
        const char* version;
        bool old;
    };
    const Case cases[] = {{"7.2.0", true}, {"8.1.0", false}, {"9.0.1", false}, {"10.0", false},
                          {"0.9", true},   {"", false},      {"V7", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CarConfig record;
        // Pads with blanks instead of the default zeros, so the parser has to stop at a blank. The
        // empty case thus becomes a field of blanks.
        record.FileVersion.fill(' ');
        std::copy(c.version, c.version + std::char_traits<char>::length(c.version),
                  record.FileVersion.begin());
        EXPECT_EQ(shared::isOldLayout(record), c.old);
    }
}

TEST(CarImageFiles, ReadAndWriteAtAOneBasedPosition) {
    test_support::ScratchDir dir;
    const auto path = dir.path() / "library.lib";
    // A file longer than the image: writing never truncates it.
    const Bytes original = randomImage(100 + CarConfig::kSize + 50, 7);
    {
        // The inner block closes the stream before the file is read; without it, part of the data
        // could still sit in the stream's buffer.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(original.data()),
                  static_cast<std::streamsize>(original.size()));
    }
    // Positions count from 1, so 101 means that 100 bytes are skipped. Offset and position differ
    // by one throughout this test, and mixing them up shifts every field.
    auto read = shared::readCarImage(path, 101);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read->toBytes(), Bytes(original.begin() + 100, original.begin() + 100 + CarConfig::kSize));

    // Works on a copy with one changed field, so the image written back differs from the old one
    // only in the logging count.
    CarConfig record = read.value();
    record.LoggingTableCount = 5;
    ASSERT_TRUE(testdata::writeCarImage(path, record, 101).ok());
    auto after = platform::readFile(path.string());
    ASSERT_TRUE(after.ok());
    // The image covers the middle of the file only. An unchanged size shows that the 50 bytes
    // behind it were neither cut off nor moved.
    ASSERT_EQ(after->size(), original.size());
    EXPECT_EQ(Bytes(after->begin(), after->begin() + 100), Bytes(original.begin(), original.begin() + 100));
    // The image starts at file offset 100 and the count lies at 0x900 within it. This is its low
    // byte, as 5 fits into one.
    EXPECT_EQ((*after)[100 + 0x900], 5);
    EXPECT_EQ(Bytes(after->end() - 50, after->end()), Bytes(original.end() - 50, original.end()));
}

// Both failures come back as results to be tested, not as exceptions. For the missing file only
// the failure is checked; the short one must also give BadFormat, the same code as a short image
// passed to fromBytes.
TEST(CarImageFiles, ShortOrMissingFileIsAnError) {
    test_support::ScratchDir dir;
    EXPECT_FALSE(shared::readCarImage(dir.path() / "missing.cal").ok());
    const auto path = dir.path() / "short.cal";
    {
        std::ofstream out(path, std::ios::binary);
        // The text is a valid logger magic, so the start of the file looks right. The file must be
        // refused for its length alone.
        out << "ZAQ LCU";
    }
    auto read = shared::readCarImage(path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.code(), platform::ErrorCode::BadFormat);
}

}  // namespace
