/*
 * Checks how channel names and units are put together from a car file and CHANNEL.DSC, and how raw
 * samples become engineering values. The loading tests write both files into the fixture's Setup
 * folder, go on line and then load, reading the outcome from defs and the recorded prompts. The
 * conversion tests need no files: they fill a zeroed CarConfig and call the functions on it
 * directly.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>

#include "logpull/channel_definitions.h"
#include "logpull/tests/engine_fixture.h"
#include "shared/car_files.h"

namespace logpull::test {
namespace {

// Builds one record: 48 bytes of space-padded text with the name at 0 and the units at 32, zeros
// after that. Lengths are not checked, so a name over 32 bytes would run into the units.
std::array<std::uint8_t, kDescriptorSize> descriptor(const std::string& name, const std::string& units) {
    std::array<std::uint8_t, kDescriptorSize> d{};
    std::memset(d.data(), ' ', 48);
    std::memcpy(d.data(), name.data(), name.size());
    std::memcpy(d.data() + 32, units.data(), units.size());
    return d;
}

// Pads with spaces to the full slot; the tag must fit it, as the copy has no bound.
void setTag(shared::CarConfig& record, std::size_t k, const std::string& tag) {
    record.TagIds[k].fill(' ');
    std::copy(tag.begin(), tag.end(), record.TagIds[k].begin());
}

class ChannelDefinitionsTest : public EngineFixture {
protected:
    // Record k lands at byte 256 + k * kDescriptorSize. Each call replaces the whole file, and the
    // stream closes on return, so a following load sees all of it.
    void writeDescriptors(const std::vector<std::array<std::uint8_t, kDescriptorSize>>& records,
                          std::size_t trailing = 0) {
        std::ofstream out(dir / "Setup" / "CHANNEL.DSC", std::ios::binary);
        std::string header(256, ' ');
        header.replace(0, 12, "ZAQ V8.0 DEF");
        out << header;
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(r.data()), kDescriptorSize);
        out << std::string(trailing, 'x');
    }
    bool load() { return LoadChannelDefinitions(*device, prompts, *store, carFile, defs); }

    CarFile carFile;
    shared::CarConfig car{};
    ChannelDefinitions defs;
};

TEST_F(ChannelDefinitionsTest, AnalogDescriptorsFollowTheCarFileTagsAndOthersTheirRecordNumber) {
    // This local hides the fixture's carFile; load still fills the fixture's one.
    shared::CarConfig carFile{};
    setTag(carFile, 7, "OIL PRESS");
    setTag(carFile, 5, "Brake F");
    writeCarFile(1, carFile);
    // The records that match analog tags sit at numbers other than their channels (3 for channel
    // 7, 1024 and 1025 for channel 5), so a lookup by record number would fail here. Channel 8 has
    // no tag and gets ID008, although record 8 says Spare.
    std::vector<std::array<std::uint8_t, kDescriptorSize>> records(1026, descriptor("Spare", ""));
    records[3] = descriptor("Oil Press", "bar");
    records[70] = descriptor("Gear", "");
    records[1024] = descriptor("brake f", "bar");
    records[1025] = descriptor("BRAKE F", "psi");
    goOnLine();
    // Bytes after the last whole descriptor (a Ctrl-Z, a descriptor cut short) are not read:
    // the whole descriptors are used as ever, and what was left out is said once.
    writeDescriptors(records, 100);
    ASSERT_TRUE(load()) << (prompts.messages.empty() ? std::string() : prompts.messages.back());
    EXPECT_EQ(defs.units(5), "psi");
    ASSERT_TRUE(load());
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{"The file " + (dir / "Setup" / "CHANNEL.DSC").string() +
                                       " holds more than was read: 100 bytes after its last whole "
                                       "descriptor (1026 descriptors)"});
    writeDescriptors(records);
    ASSERT_TRUE(load()) << prompts.messages.at(0);
    EXPECT_EQ(defs.name(7), "Oil Press");
    EXPECT_EQ(defs.units(7), "bar");
    EXPECT_EQ(defs.name(5), "BRAKE F");  // a later matching record replaces an earlier one
    EXPECT_EQ(defs.units(5), "psi");
    EXPECT_EQ(defs.name(8), "ID008");
    EXPECT_EQ(defs.name(70), "Gear");
    // One step for each of the three successful loads.
    EXPECT_EQ(defs.generation, 3u);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Tags and descriptor names are Windows-1252 text and compare upper-cased by its rule: accented
// letters and the letters whose capitals lie in 0x80-0x9F match in either case.
TEST_F(ChannelDefinitionsTest, TagsFindDescriptorsWhateverTheCaseOfTheirAccentedLetters) {
    // Literals are split where an E or e follows a hex escape, which would otherwise take the
    // letter in as another hex digit.
    const struct {
        std::size_t input;
        const char* tag;
        const char* descriptor;
        bool found;
    } cases[] = {
        {0, "\xD6LDRUCK", "\xF6ldruck", true},  // ÖLDRUCK / öldruck
        {1,
         "\x8A"
         "KODA",
         "\x9A"
         "koda",
         true},  // ŠKODA / škoda
        {2,
         "\x9F"
         "E",
         "\xFF"
         "e",
         true},  // ŸE / ÿe
        {3,
         "STRA\xDF"
         "E",
         "stra\xDF"
         "e",
         true},  // STRAßE / straße
        {4, "STRASSE",
         "stra\xDF"
         "e",
         false},
    };
    shared::CarConfig carFile{};
    std::vector<std::array<std::uint8_t, kDescriptorSize>> records(1026, descriptor("Spare", ""));
    for (const auto& c : cases) {
        setTag(carFile, c.input, c.tag);
        // Records 20 to 24 differ from inputs 0 to 4, so a name can arrive only through its tag.
        // STRASSE finds nothing, as the sharp s is not widened to SS, and input 4 falls back to
        // ID004.
        records[20 + c.input] = descriptor(c.descriptor, "bar");
    }
    writeCarFile(1, carFile);
    writeDescriptors(records);
    goOnLine();
    ASSERT_TRUE(load()) << prompts.messages.at(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(defs.name(c.input), c.found ? std::string(c.descriptor) : "ID00" + std::to_string(c.input));
    }
}

TEST_F(ChannelDefinitionsTest, HeaderOnlyFileGivesDefaultNamesAndMissingFilesFail) {
    writeCarFile(1, shared::CarConfig{});
    writeDescriptors({});
    goOnLine();
    ASSERT_TRUE(load());
    EXPECT_EQ(defs.name(0), "ID000");
    EXPECT_EQ(defs.name(1023), "ID1023");

    std::filesystem::remove(dir / "Setup" / "CHANNEL.DSC");
    EXPECT_FALSE(load());
    EXPECT_EQ(prompts.messages.back(), "Could not open channel definition file");
    // With both files now gone the message is about the car file, so that one is met before the
    // descriptors.
    std::filesystem::remove(dir / "Setup" / "@LCU1.cal");
    EXPECT_FALSE(load());
    EXPECT_EQ(prompts.messages.back(), "Could not load calibration data\nThere is no car file " +
                                           shared::carFilePath(dir / "Setup", 1).string() + ".");
    // Only the first load succeeded; the failed ones leave the count alone.
    EXPECT_EQ(defs.generation, 1u);
}

// A calibration over the two points (raw0, eng0) and (raw1, eng1).
shared::AnalogCalibration twoPoints(std::int16_t method, std::uint16_t raw0, std::uint16_t raw1, float eng0,
                                    float eng1) {
    shared::AnalogCalibration cal{};
    cal.CalMethod = method;
    cal.PointCount = 1;
    // Raw values above 32767 are stored as negative numbers: 40000 becomes -25536, which a signed
    // comparison would put below 100.
    cal.RawPoints = {static_cast<std::int16_t>(raw0), static_cast<std::int16_t>(raw1)};
    cal.EngPoints = {eng0, eng1};
    return cal;
}

TEST(ChannelValueConversion, AnalogCalibrationMethods) {
    shared::CarConfig car{};
    car.AnalogCalibrations[4] = twoPoints(0, 100, 200, 0.0f, 10.0f);
    car.AnalogCalibrations[4].ZeroOffset = 1.0f;
    car.AnalogCalibrations[9].CalMethod = 2;
    car.AnalogCalibrations[9].CoeffA = 1.0f;
    car.AnalogCalibrations[10] = twoPoints(4, 100, 200, 3.0f, 7.0f);
    car.AnalogCalibrations[11] = twoPoints(0, 40000, 50000, 0.0f, 100.0f);  // points compare unsigned
    struct Case {
        std::uint32_t id;
        std::uint32_t raw;
        double expected;
    };
    // Channel 4 interpolates and then adds its offset: 150 gives 5 + 1 = 6, while 50 and 250 are
    // held at the end points, giving 1 and 11. Channel 9 squares the sample, 60000 * 60000.
    // Channel 10 steps instead of interpolating: 150 keeps the 3 of the point at 100, and 200
    // reaches 7.
    const Case cases[] = {
        {4, 150, 6.0},  {4, 50, 1.0},   {4, 250, 11.0}, {9, 60000, static_cast<float>(3600000000.0)},
        {10, 150, 3.0}, {10, 200, 7.0}, {10, 99, 3.0},  {11, 45000, 50.0},
        {11, 100, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 100000 + c.raw);
        EXPECT_EQ(ConvertChannelValue(car, c.raw, c.id), c.expected);
    }
}

TEST(ChannelValueConversion, FixedScalesCalibrationsAndWideSamples) {
    shared::CarConfig car{};
    car.DigitalChannels[2].DigitalType = 0x0102;  // flag byte 0x02: divided by 10
    car.DigitalChannels[1].DigitalType = 0x0A00;  // only the high byte set: as it is
    // Channel 130 uses entry 2: 10 * 0.5 - 3 = 2. Channel 225 uses expansion entry 1: 21 * 2 = 42.
    car.EcuCalibrations[2].Scale = 0.5f;
    car.EcuCalibrations[2].Offset = -3.0f;
    car.ExpansionCalibrations[1].Scale = 2.0f;
    car.Telltales[3].ChannelId = 80;
    car.Telltales[4].ChannelId = 113;
    struct Case {
        std::uint32_t id;
        std::uint32_t sample;
        double expected;
    };
    // The same 65526 is signed for channel 98 (-10 / 100) and unsigned for channel 80 (655.26).
    // Channel 70 keeps the low 16 bits, 200 takes the sample as float bits, and 256, 257 and 260
    // read it as signed 32, signed 16 and unsigned 32 bits. Expected values are worked out in
    // float and then widened, because the comparison is exact.
    const Case cases[] = {
        {98, 65526, static_cast<double>(-10.0f / 100.0f)},
        {80, 65526, static_cast<double>(65526.0f / 100.0f)},
        {66, 123, static_cast<double>(123.0f / 10.0f)},
        {65, 123, 123.0},
        {70, 0x12345, 0x2345},
        {130, 10, 2.0},
        {225, 21, 42.0},
        {200, std::bit_cast<std::uint32_t>(1.5f), 1.5},
        {256, 0xFFFFFFFE, -2.0},
        {257, 0xFFFE, -2.0},
        {260, 0xFFFFFFFE, 4294967294.0},
        {115, 65526, static_cast<double>(65526.0f / 100.0f)},  // tell-tale 3 shows channel 80
        {116, 77, 77.0},                                       // tell-tale 4 shows another tell-tale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ConvertChannelValue(car, c.sample, c.id), c.expected);
    }
}

TEST(ChannelValueConversion, ZeroOffsetOnlyForAnalogChannels) {
    shared::CarConfig car{};
    car.AnalogCalibrations[3].CalMethod = 1;
    car.AnalogCalibrations[3].CoeffB = 1.0f;
    EXPECT_TRUE(AddZeroOffset(car, 3, -12.35));
    // With CoeffB 1 the result is sample plus offset, about 7.65; the float sum matches because
    // the offset is kept as a float.
    EXPECT_EQ(ConvertChannelValue(car, 20, 3), static_cast<double>(20.0f + -12.35f));
    const auto before = car.toBytes();
    // 64 is the first id past the analog channels; the byte comparison shows that a refusal
    // changes nothing in the record.
    EXPECT_FALSE(AddZeroOffset(car, 64, 1.0));
    EXPECT_EQ(car.toBytes(), before);
}

TEST(AvailableChannelList, ByLevel) {
    EXPECT_EQ(AvailableChannels("1").size(), 13u + 19u + 15u + 48u);
    EXPECT_EQ(AvailableChannels("4").size(), 280u + 52u);
    EXPECT_EQ(AvailableChannels("5").front(), 0u);
    // The ids have gaps: the list starts at 0, yet its nineteenth entry is 50.
    EXPECT_EQ(AvailableChannels("5").at(18), 50u);
    EXPECT_TRUE(AvailableChannels("6").empty());
    EXPECT_TRUE(AvailableChannels("").empty());
}

}  // namespace
}  // namespace logpull::test
