/*
 * Checks how raw channel values turn into engineering values, and how a car file and a descriptor
 * file turn into names, slots and unpacked frames. The conversion tests hand ConvertRawValue a car
 * record built in memory. The configuration tests work in a SetupFolder of their own and, apart
 * from the one on the choice of file, go through LoadChannelConfiguration. Names, slots and
 * UnpackFrame rest on a load that succeeded, so such a load is asserted. A slot is the index
 * shared by DescriptionsBySlot and the value array that UnpackFrame fills.
 */
#include "beamhub/channel_configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>

#include "beamhub/tests/test_support.h"
#include "beamhub/value_conversion.h"

namespace {

using beamhub::ChannelConfiguration;
using beamhub::ConvertRawValue;
using namespace beamhub::testing;

// Copies the name up to its terminating null into a string, so that EXPECT_EQ compares text and
// not pointers.
std::string label(const ChannelConfiguration& c, std::size_t id) { return c.naming(id).Name.data(); }

TEST(ConvertRawValue, FollowsTheChannelClasses) {
    auto car = emptyCar();
    car.DigitalChannels[0].DigitalType = 8;  // "Speed": tenths
    car.DigitalChannels[1].DigitalType = 4;  // "RPM": as it comes
    car.DigitalChannels[6].DigitalType = 2;  // "System Speed" on channel 83
    // Channels 112 and 113 convert as the channel their telltale names. 112 follows channel 80, in
    // hundredths, so raw 250 gives 2.5; 113 follows channel 300, taken as it comes, so 0xFFFFFFFF
    // gives -1.
    car.Telltales[0].ChannelId = 80;
    car.Telltales[1].ChannelId = 300;
    // Scale, then offset: channel 128 reads entry 0, so raw 10 gives 10 * 0.5 + 2 = 7. Expansion
    // entries count from channel 224, so channel 225 reads entry 1 and raw 8 gives 8 * 0.25 - 1 =
    // 1.
    car.EcuCalibrations[0] = {0.5f, 2.0f, 0, 0, {}};
    car.EcuCalibrations[157 - 128] = {2.0f, 10.0f, 0, 0, {}};
    car.ExpansionCalibrations[1] = {0.25f, -1.0f};
    // Scales of a tenth, whose products a float cannot hold: one rounding, of the whole result.
    car.EcuCalibrations[1] = {0.1f, -40.0f, 0, 0, {}};
    car.EcuCalibrations[162 - 128] = {0.1f, -40.0f, 0, 0, {}};
    car.ExpansionCalibrations[2] = {0.1f, 0.5f};
    struct Case {
        std::uint32_t id;
        std::uint32_t raw;
        float expect;
    };
    // The raw value is always passed as 32 unsigned bits, and the channel decides how they are
    // read. Channel 98 takes 0xFFFF as a signed 16-bit -1 and gives -0.01; channel 157 does the
    // same and gives -1 * 2 + 10 = 8. Channel 192 takes the bits as a float, so 0x3F800000 is 1.0.
    // Channel 256 takes a signed 32-bit number, so 0xFFFFFFFE is -2.
    const Case cases[] = {
        {64, 1234, 123.4f},
        {65, 1234, 1234.0f},
        {70, 77, 77.0f},
        {73, 55, 5.5f},
        {79, 9, 9.0f},
        {80, 250, 2.5f},
        {82, 31, 3.1f},
        {83, 31, 3.1f},
        {84, 31, 31.0f},
        {90, 7, 0.7f},
        {94, 6, 6.0f},
        {96, 150, 1.5f},
        {98, 0xFFFF, -0.01f},
        {98, 0x0064, 1.0f},
        {100, 0x8000, -327.68f},
        {107, 1, 0.01f},
        {108, 42, 42.0f},
        {112, 250, 2.5f},
        {113, 0xFFFFFFFF, -1.0f},
        {128, 10, 7.0f},
        {157, 3, 16.0f},
        {157, 0xFFFF, 8.0f},
        {192, 0x3F800000, 1.0f},
        {225, 8, 1.0f},
        {256, 0xFFFFFFFE, -2.0f},
        {1000, 5, 5.0f},
        {129, 84, -31.6f},
        {162, 0xFFFF, -40.1f},
        {226, 9, 1.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " raw " << c.raw);
        // The comparison is exact, not within a tolerance: a second rounding on the way could
        // change the last bit and fail here.
        EXPECT_EQ(ConvertRawValue(car, c.raw, c.id), c.expect);
    }
}

TEST(ConvertRawValue, AnalogCalibrationMethods) {
    // PointCount is the index of the last point, not the number of points: with 2, points 0 to 2
    // are in use. Raw 150 lies halfway between 100 and 200, so the result is 10 + 0.5 * (30 - 10)
    // = 20. Raw values beyond the last point hold its value, 30.
    auto interpolation = [] {
        shared::AnalogCalibration cal;
        cal.CalMethod = 0;
        cal.PointCount = 2;
        cal.RawPoints[0] = 0;
        cal.RawPoints[1] = 100;
        cal.RawPoints[2] = 200;
        cal.EngPoints[0] = 0.0f;
        cal.EngPoints[1] = 10.0f;
        cal.EngPoints[2] = 30.0f;
        return cal;
    };
    // Raw 100 gives 100 * 0.5 + 1 + 0.25 = 51.25. The quadratic case built from it adds 0.001 *
    // 100 * 100 = 10 and so gives 61.25.
    auto linear = [] {
        shared::AnalogCalibration cal;
        cal.CalMethod = 1;
        cal.CoeffB = 0.5f;
        cal.CoeffC = 1.0f;
        cal.ZeroOffset = 0.25f;
        return cal;
    };
    struct Case {
        const char* name;
        shared::AnalogCalibration cal;
        std::uint32_t raw;
        float expect;
    };
    auto withMethod = [](shared::AnalogCalibration cal, std::int16_t method) {
        cal.CalMethod = method;
        return cal;
    };
    auto quadratic = linear();
    quadratic.CalMethod = 2;
    quadratic.CoeffA = 0.001f;
    // A count read from a file can exceed the arrays. The lookup has to stay inside them whatever
    // the count says; the expected 1.0 is the zero offset alone.
    auto wildCount = interpolation();
    wildCount.PointCount = 500;
    wildCount.ZeroOffset = 1.0f;
    // Method 4 does not interpolate: it holds the value of the last point reached, so raw 99 still
    // gives 0 and raw 100 jumps to 10. Method 8 gives what method 1 gives. Method 3 gives plain 0,
    // without even the zero offset of 0.25.
    const Case cases[] = {
        {"interpolated", interpolation(), 150, 20.0f},
        {"below the table", interpolation(), 0, 0.0f},
        {"above the table", interpolation(), 250, 30.0f},
        {"on a point", interpolation(), 100, 10.0f},
        {"linear", linear(), 100, 51.25f},
        {"linear method 8", withMethod(linear(), 8), 100, 51.25f},
        {"quadratic", quadratic, 100, 61.25f},
        {"hold below R1", withMethod(interpolation(), 4), 99, 0.0f},
        {"hold from R1", withMethod(interpolation(), 4), 100, 10.0f},
        {"hold at the top", withMethod(interpolation(), 4), 200, 30.0f},
        {"unknown method gives 0 without Z", withMethod(linear(), 3), 100, 0.0f},
        {"point count past the table stays inside it", wildCount, 70000, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh car record, and channel 5 converts by analog calibration
        // 5.
        auto car = emptyCar();
        car.AnalogCalibrations[5] = c.cal;
        EXPECT_EQ(ConvertRawValue(car, c.raw, 5), c.expect);
    }
}

TEST(ChannelConfiguration, NamesChannelsFromTheDescriptorFileByIdOrTag) {
    SetupFolder setup;
    auto car = emptyCar();
    setTag(car, 9, "OIL PRESS");
    // An entry joins a channel number with a flag for its width in the payload, and 0xFFFF marks
    // an unused place. The channels are listed out of order on purpose: the slots below must come
    // out by rising channel number.
    car.TelemetryFrames[0] = {9 | kTwoBytes, 70 | kTwoBytes, 7 | kOneByte, 1010 | kFourBytes,
                              0xFFFF,        0xFFFF,         0xFFFF,       0xFFFF,
                              0xFFFF,        0xFFFF,         0xFFFF,       0xFFFF,
                              0xFFFF,        0xFFFF,         0xFFFF,       0xFFFF};
    setup.car(1, car);
    // Record 70 names channel 70 by its number. Records below 64 are matched by the tag of an
    // input instead: record 3 names input 9, whose tag is OIL PRESS, and the name keeps the
    // descriptor's own spelling.
    setup.descriptors(descriptorFile(80, {{70, "Engine RPM                 extra", "rpm  "},
                                          {3, "oil press", "bar"},
                                          {4, "No Such Tag", "x"}}));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    EXPECT_EQ(label(config, 70), "Engine RPM                 extr") << "31 characters at most";
    EXPECT_STREQ(config.naming(70).Units.data(), "rpm");
    EXPECT_EQ(label(config, 9), "oil press");
    EXPECT_EQ(label(config, 4), "ID004") << "an unmatched record below 64 names nothing";
    // A channel that no descriptor names gets ID and its number, filled with zeros to three
    // digits; 1010 simply keeps its four.
    EXPECT_EQ(label(config, 7), "ID007");
    EXPECT_EQ(label(config, 1010), "ID1010");
    EXPECT_EQ(config.channelCount(), 4u);
    // Slots follow the channel number, not the place in the frame: 7, 9, 70 and 1010 take 0 to 3.
    // A channel that no frame carries has slot -1.
    EXPECT_EQ(config.slotOf(7), 0);
    EXPECT_EQ(config.slotOf(9), 1);
    EXPECT_EQ(config.slotOf(70), 2);
    EXPECT_EQ(config.slotOf(1010), 3);
    EXPECT_EQ(config.slotOf(8), -1);
    auto descriptions = config.DescriptionsBySlot();
    ASSERT_EQ(descriptions.size(), 4u);
    EXPECT_EQ(descriptions[1].ChanId, 9);
    EXPECT_STREQ(descriptions[1].Label.data(), "oil press");
    EXPECT_STREQ(descriptions[1].Units.data(), "bar");
}

// Tags and descriptor names are Windows-1252 text and compare upper-cased by its rule, accented
// letters included.
TEST(ChannelConfiguration, TagsFindDescriptorsWhateverTheCaseOfTheirAccentedLetters) {
    // A hex escape swallows every hex digit that follows it, so the \xDF and the e of the last
    // case must stay separate literals. That case finds nothing because Windows-1252 has no
    // capital for its sharp s, and one such letter does not equal SS.
    const struct {
        int input;
        const char* tag;
        int record;
        const char* descriptor;
        bool found;
    } cases[] = {
        {10, "\xD6LDRUCK", 20, "\xF6ldruck", true},  // ÖLDRUCK / öldruck
        {11,
         "\x8A"
         "KODA",
         21,
         "\x9A"
         "koda",
         true},                                    // ŠKODA / škoda
        {12, "\xC9T\xC9", 22, "\xE9t\xE9", true},  // ÉTÉ / été
        {13, "STRASSE", 23,
         "stra\xDF"
         "e",
         false},  // straße
    };
    SetupFolder setup;
    auto car = emptyCar();
    // The record numbers differ from the input numbers, so a name can reach its input through the
    // tag alone.
    std::vector<Record> named;
    for (const auto& c : cases) {
        setTag(car, c.input, c.tag);
        named.push_back({static_cast<std::size_t>(c.record), c.descriptor, "bar"});
    }
    setup.car(1, car);
    setup.descriptors(descriptorFile(80, named));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // The inputs have two digits, so one added zero makes the fallback name: input 13 gives
        // ID013.
        EXPECT_EQ(label(config, static_cast<std::size_t>(c.input)),
                  c.found ? std::string(c.descriptor) : "ID0" + std::to_string(c.input));
    }
}

TEST(ChannelConfiguration, UnpacksTheWorkedExampleAndSkipsEntriesBehindTheEnd) {
    SetupFolder setup;
    auto car = emptyCar();
    car.AnalogCalibrations[5].CalMethod = 1;
    car.AnalogCalibrations[5].CoeffB = 2.0f;
    // The channels 5, 80 and 200 take slots 0, 1 and 2. The 0xFFFF in third place ends the
    // decoding of this layout, but not the search for channels that need a slot, so channel 80
    // behind it is still counted.
    car.TelemetryFrames[3] = {5 | kTwoBytes, 200 | kFourBytes, 0xFFFF, 80 | kTwoBytes, 0xFFFF, 0xFFFF,
                              0xFFFF,        0xFFFF,           0xFFFF, 0xFFFF,         0xFFFF, 0xFFFF,
                              0xFFFF,        0xFFFF,           0xFFFF, 0xFFFF};
    car.TelemetryChannelCount = 3;
    setup.car(1, car);
    setup.descriptors(descriptorFile(1, {}));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    ASSERT_EQ(config.slotOf(80), 1) << "an entry behind 0xFFFF still gets a slot";

    std::array<float, 256> values{};
    // A marker in the slot of channel 80: had UnpackFrame read on past the end mark, the marker
    // would be overwritten.
    values[1] = -7.0f;
    // Low byte first: 10 00 is raw 16 for channel 5, and 16 * 2.0 gives 32. The next four bytes
    // are 0x3F800000, the float 1.0 of channel 200. The two 0x55 bytes are what channel 80 would
    // have picked up.
    const std::array<std::uint8_t, 16> payload = {0x10, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x55, 0x55};
    config.UnpackFrame(3, payload, values);
    EXPECT_EQ(values[0], 32.0f) << "raw 16 by analog calibration 5";
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[1], -7.0f) << "no value from frames of that layout";
    EXPECT_EQ(config.channelCount(), 3u);
}

TEST(ChannelConfiguration, CapsSlotsAndTheChannelCountAt256) {
    SetupFolder setup;
    auto car = emptyCar();
    // 32 layouts of 10 one-byte channels mark 320 channels.
    for (std::size_t f = 0; f < 32; ++f) {
        // Channels 300 to 619 are marked, ten to a layout. With 256 slots the last one goes to
        // channel 300 + 255 = 555, and channel 556 gets none.
        for (std::size_t k = 0; k < 10; ++k) {
            car.TelemetryFrames[f][k] = static_cast<std::uint16_t>((300 + f * 10 + k) | kOneByte);
        }
    }
    car.TelemetryChannelCount = static_cast<std::int16_t>(256);
    setup.car(1, car);
    setup.descriptors(descriptorFile(0, {}));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    EXPECT_EQ(config.channelCount(), 256u);
    EXPECT_EQ(config.slotOf(555), 255);
    EXPECT_EQ(config.slotOf(556), -1);
    EXPECT_EQ(config.DescriptionsBySlot().size(), 256u);

    std::array<float, 256> values{};
    std::array<std::uint8_t, 16> payload{};
    payload.fill(9);
    // Layout 25 carries channels 550 to 559, so it holds both the last channel with a slot and
    // four without. UnpackFrame has to pass over those four, as well as the later layouts, without
    // writing behind the 256 values.
    for (std::uint8_t f = 0; f < 32; ++f) config.UnpackFrame(f, payload, values);
    EXPECT_EQ(values[255], 9.0f);
    EXPECT_EQ(config.channelCount(), 256u);
}

TEST(ChannelConfiguration, PicksTheCarFileBySourceAndFallsBackToCarOne) {
    SetupFolder setup;
    auto car = emptyCar();
    setup.car(1, car);
    car.TelemetryChannelCount = 2;
    setup.car(3, car);
    // With the flag true, the car's own file is taken if it is there, else car 1's. With it false,
    // the car number does not count: @LCU3.cal exists, yet car 1's file is taken until there is an
    // ECU.cal.
    EXPECT_EQ(std::filesystem::path(ChannelConfiguration::GetCarFilePath(setup.path(), 3, true)).filename(),
              "@LCU3.cal");
    EXPECT_EQ(std::filesystem::path(ChannelConfiguration::GetCarFilePath(setup.path(), 4, true)).filename(),
              "@LCU1.cal");
    EXPECT_EQ(std::filesystem::path(ChannelConfiguration::GetCarFilePath(setup.path(), 3, false)).filename(),
              "@LCU1.cal");
    writeBytes(setup.dir.path() / "ECU.cal", car.toBytes());
    EXPECT_EQ(std::filesystem::path(ChannelConfiguration::GetCarFilePath(setup.path(), 3, false)).filename(),
              "ECU.cal");
    // A car file that is there but cannot be read is no missing one: car 1's is not taken for it.
    std::filesystem::create_directory(setup.dir.path() / "@LCU4.cal");
    EXPECT_EQ(std::filesystem::path(ChannelConfiguration::GetCarFilePath(setup.path(), 4, true)).filename(),
              "@LCU4.cal");
}

// A car file that is not there is named as the suite names it on disk ("@LCU1.Cal", as config
// creates it), not "@LCU1.cal": a user looking for the file named in the box finds it.
TEST(ChannelConfiguration, AMissingCarFileIsNamedAsTheSuiteNamesItOnDisk) {
    SetupFolder setup;
    ChannelConfiguration config;
    // The folder is empty. Car 4 falls back to car 1's file as well, so both numbers end in the
    // same message.
    for (const int car : {1, 4}) {
        SCOPED_TRACE(car);
        const auto loaded = config.LoadChannelConfiguration(setup.path(), car, true);
        EXPECT_EQ(loaded.message(), std::string(beamhub::kLoadCarFileFailed) + "\n\nThe file " +
                                        (setup.dir.path() / "@LCU1.Cal").string() + " is not there");
    }
}

TEST(ChannelConfiguration, FailedLoadsKeepTheSlotsAndSayWhichBoxToShow) {
    SetupFolder setup;
    auto car = emptyCar();
    car.TelemetryFrames[0][0] = 5 | kOneByte;
    setup.car(1, car);
    setup.descriptors(descriptorFile(2, {}));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());

    // The car record is replaced before the descriptor file is read. A load that fails at the
    // descriptors therefore leaves the new record beside the old slots, which the expectations on
    // slot 5 and on the frame entry pin down.
    car.TelemetryFrames[0][0] = 6 | kOneByte;
    setup.car(1, car);
    std::filesystem::remove(setup.dir.path() / "CHANNEL.DSC");
    auto noDescriptors = config.LoadChannelConfiguration(setup.path(), 1, true);
    // The box's text, then the file and why.
    const std::string descriptorPath = (setup.dir.path() / "CHANNEL.DSC").string();
    EXPECT_EQ(noDescriptors.message(), std::string(beamhub::kOpenDescriptorsFailed) + "\n\nThe file " +
                                           descriptorPath + " is not there");
    EXPECT_EQ(config.slotOf(5), 0);
    EXPECT_EQ(config.car().TelemetryFrames[0][0], 6 | kOneByte) << "the car record is new";

    setup.descriptors(std::vector<std::uint8_t>(100, ' '));
    auto shortHeader = config.LoadChannelConfiguration(setup.path(), 1, true);
    EXPECT_EQ(shortHeader.message(),
              std::string(beamhub::kOpenDescriptorsFailed) + "\n\nThe file " + descriptorPath +
                  " cannot be used: it holds 100 bytes, fewer than the 256 of its header");

    // CHANNEL.DSC is still the 100-byte one, yet the message is the car file's: the car file is
    // read first, and its failure ends the load.
    const std::string carPath = (setup.dir.path() / "@LCU1.cal").string();
    writeBytes(carPath, std::vector<std::uint8_t>(16383, 0));
    auto shortCar = config.LoadChannelConfiguration(setup.path(), 1, true);
    // Finding the text at position 0 means that the message starts with it; the reason that
    // follows is left open here.
    EXPECT_EQ(
        shortCar.message().rfind(
            std::string(beamhub::kLoadCarFileFailed) + "\n\nThe file " + carPath + " cannot be used: ", 0),
        0u)
        << shortCar.message();
    EXPECT_EQ(config.slotOf(5), 0);
    // Channel 6 stood in the car record of two failed loads and never got a slot: slots change
    // with a load that succeeds.
    EXPECT_EQ(config.slotOf(6), -1);
}

// The radio server reads car files and the descriptor file through the suite's own readers: a
// car file of another heading or a newer version, and a descriptor file that is no descriptor
// file, are said with the file and why, never served.
TEST(ChannelConfiguration, FilesThatAreNotWhatTheyClaimAreSaidNotServed) {
    SetupFolder setup;
    auto good = emptyCar();
    good.TelemetryFrames[0][0] = 70 | kTwoBytes;
    setup.car(1, good);
    setup.descriptors(descriptorFile(80, {{70, "Engine RPM", "rpm"}}));
    ChannelConfiguration config;
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    const std::string carPath = (setup.dir.path() / "@LCU1.cal").string();
    const std::string descriptorPath = (setup.dir.path() / "CHANNEL.DSC").string();

    // spoil writes one bad file over a good one when its turn comes in the loop, not when the
    // table is built. box and file say which of the two files must be blamed, reason a word its
    // explanation must hold.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string_view box;
        std::string file;
        const char* reason;
    };
    auto foreignCar = good;
    // Heading and version are fixed-width fields padded with spaces, 16 and 8 bytes, and the
    // copies leave out the literal's terminating null.
    std::memcpy(foreignCar.FileMagic.data(), "RANDOM BYTES    ", 16);
    auto newerCar = good;
    std::memcpy(newerCar.FileVersion.data(), "99.0.0  ", 8);
    auto foreignDsc = descriptorFile(80, {{70, "Other", "x"}});
    std::memcpy(foreignDsc.data(), "SOMETHING ELSE  ", 16);
    const Case cases[] = {
        {"foreign car", [&] { setup.car(1, foreignCar); }, beamhub::kLoadCarFileFailed, carPath, "heading"},
        {"newer car", [&] { setup.car(1, newerCar); }, beamhub::kLoadCarFileFailed, carPath, "newer"},
        {"foreign descriptors", [&] { setup.descriptors(foreignDsc); }, beamhub::kOpenDescriptorsFailed,
         descriptorPath, "heading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const auto loaded = config.LoadChannelConfiguration(setup.path(), 1, true);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(
            loaded.message().rfind(std::string(c.box) + "\n\nThe file " + c.file + " cannot be used: ", 0),
            0u)
            << loaded.message();
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos) << loaded.message();
        EXPECT_EQ(config.slotOf(70), 0) << "the slots stay";
        // Both good files go back, so that the next case fails for its own fault and not for the
        // one before.
        setup.car(1, good);
        setup.descriptors(descriptorFile(80, {{70, "Engine RPM", "rpm"}}));
    }
}

// A descriptor file cut inside a descriptor (a copy that stopped, an editor's Ctrl-Z) is served
// with its whole descriptors, as every program reads it, and what was left out is said.
TEST(ChannelConfiguration, ADescriptorFileCutInsideADescriptorServesItsWholeDescriptorsAndSaysSo) {
    SetupFolder setup;
    auto car = emptyCar();
    car.TelemetryFrames[0][0] = 70 | kTwoBytes;
    car.TelemetryFrames[0][1] = 600 | kTwoBytes;
    setup.car(1, car);
    auto cut = descriptorFile(1024, {{70, "Engine RPM", "rpm"}, {600, "Far Away", "x"}});
    // A header of 256 bytes, 512 whole descriptors of 128 bytes and half of another make 65856
    // bytes. Descriptor 70 lies before the cut and 600 behind it.
    cut.resize(256 + 128 * 512 + 64);
    setup.descriptors(cut);
    ChannelConfiguration config;
    const auto loaded = config.LoadChannelConfiguration(setup.path(), 1, true);
    // The cut is no failure: the load succeeds, and descriptorsNotKept is where the caller learns
    // what was left out.
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_STREQ(config.naming(70).Name.data(), "Engine RPM");
    EXPECT_STRNE(config.naming(600).Name.data(), "Far Away") << "no descriptor beyond the cut";
    EXPECT_EQ(config.slotOf(70), 0);
    EXPECT_EQ(config.descriptorsNotKept(),
              "The file " + (setup.dir.path() / "CHANNEL.DSC").string() +
                  " holds more than was read: 64 bytes after its last whole descriptor (512 descriptors)");

    // The text describes the latest load, so a whole file has to clear it; otherwise the notice
    // would outlive its cause.
    setup.descriptors(descriptorFile(1024, {{70, "Engine RPM", "rpm"}}));
    ASSERT_TRUE(config.LoadChannelConfiguration(setup.path(), 1, true).ok());
    EXPECT_EQ(config.descriptorsNotKept(), "");
}

}  // namespace
