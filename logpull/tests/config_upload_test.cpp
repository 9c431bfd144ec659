#include <gtest/gtest.h>

#include "logpull/config_upload.h"
#include "logpull/tests/engine_fixture.h"
#include "shared/car_files.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "shared/channel_descriptors.h"
#include "shared/math/onboard_math_image.h"
#include "platform/core/cp1252.h"

#include <fstream>
#include <functional>

namespace logpull::test {
namespace {

std::uint32_t regionLength(const shared::CarConfig& record, std::size_t k) {
    return static_cast<std::uint32_t>(regionStart(record.loggingEntry(k + 1).value()) -
                                      regionStart(record.LoggingTable[k]));
}

TEST(LoggingTableLayout, SharesMemoryInProportionToBytesPerSecond) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> entries;  // rate index, bytes
        std::vector<std::uint32_t> regions;
        std::uint16_t firstRegionWord;
    };
    const Case cases[] = {
        {"100 Hz x 2 and 10 Hz x 4", {{3, 2}, {6, 4}}, {860160, 172032}, 3360},
        {"two at 1000 Hz and one at 5 Hz", {{0, 2}, {0, 2}, {7, 1}}, {515448, 515448, 1288}, 515448 >> 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig record{};
        setTable(record, c.entries);
        ASSERT_TRUE(LayOutLoggingTable(record, 2));
        for (std::size_t k = 0; k < c.regions.size(); ++k)
            EXPECT_EQ(regionLength(record, k), c.regions[k]) << k;
        EXPECT_EQ(static_cast<std::uint16_t>(record.FirstRegionSize), c.firstRegionWord);
        const shared::LoggingTableEntry& first = record.LoggingTable[0];
        EXPECT_EQ(first.StartPage, 1);
        EXPECT_EQ(first.StartOffset, 0x8000);
        EXPECT_EQ(first.EndOffset, first.StartOffset);
        EXPECT_EQ(first.EndPage, first.StartPage);
    }
    shared::CarConfig record{};
    setTable(record, {{3, 2}, {6, 4}});
    ASSERT_TRUE(LayOutLoggingTable(record, 2));
    EXPECT_EQ(record.LoggingTable[1].StartPage, 53);
    EXPECT_EQ(record.LoggingTable[1].StartOffset, 0xA000);
    EXPECT_EQ(record.LoggingTable[2].StartPage, 64);
    EXPECT_EQ(record.LoggingTable[2].StartOffset, 0x8000);
}

TEST(LoggingTableLayout, EmptyTablePutsTheTerminatorAtPageOneAndBadTablesAreRefused) {
    shared::CarConfig record{};
    ASSERT_TRUE(LayOutLoggingTable(record, 2));
    EXPECT_EQ(record.LoggingTable[0].StartPage, 1);
    EXPECT_EQ(record.LoggingTable[0].StartOffset, 0x8000);

    shared::CarConfig badRate{};
    setTable(badRate, {{12, 2}});
    const auto untouched = badRate.toBytes();
    EXPECT_FALSE(LayOutLoggingTable(badRate, 2));
    EXPECT_EQ(badRate.toBytes(), untouched);
    shared::CarConfig tooMany{};
    tooMany.LoggingTableCount = 129;
    EXPECT_FALSE(LayOutLoggingTable(tooMany, 2));
}

TEST(LoggingTableLayout, AFullTablePutsItsClosingEntryBehindTheTable) {
    // 128 entries of one byte a second share 1,032,192 bytes: 8,064 bytes each, and the
    // closing entry, at 0x1000, marks the end of memory.
    shared::CarConfig record{};
    setTable(record, std::vector<std::pair<std::uint8_t, std::uint8_t>>(128, {9, 1}));
    ASSERT_TRUE(LayOutLoggingTable(record, 2));
    EXPECT_EQ(regionLength(record, 0), 8064u);
    EXPECT_EQ(regionLength(record, 127), 8064u);
    const auto bytes = record.toBytes();
    platform::ByteReader r(bytes, 0x1004);
    EXPECT_EQ(r.u16(), 0x8000);  // start offset
    EXPECT_EQ(r.u16(), 64);      // start page
    EXPECT_EQ(r.u16(), 0x8000);  // end offset
    EXPECT_EQ(r.u16(), 64);      // end page
}

class SendConfigurationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The logger's counters: beacon count 7, lap base 12, session 3, outing 4.
        editHeader(logger, [](shared::CarConfig& h) {
            h.LoggedTime = 5000;
            h.WrapCount = 1;
            h.BeaconCount = 7;
            h.SessionNumber = 3;
            h.OutingNumber = 4;
            h.LapNumber = 12;
            h.HeadLong12 = 250;  // the running total of the state block
            h.QualifyingTarget = 0x55;
            h.SplitTimes[0] = 0x77;
            h.LoggerCounters[7] = 31;                       // 0x72, end of the 32 bytes at 0x56
            h.EngineLogbookTotals = {5, 1000, 6, 7, 8, 9};  // 0x80 .. 0x97; 0x84 is the total
            h.EngineLogbookWord = 10;                       // 0x98
            h.EngineLogbookReserved[0] = 11;                // 0x9A: not carried over
            h.EngineLogbookCounters[7][2] = 12;             // 0xFC, end of the 96 bytes at 0xA0
            h.PaceLaps = 13;
            h.WrapTime = 14;     // 0x52: cleared
            h.StateLong44 = 15;  // 0x44: cleared
        });

        setTable(record, {{3, 2}, {6, 4}});
        record.QualifyingTarget = 0x11;
        record.LoggedTime = 99;
        record.LapNumber = 40;
        goOnLine();
    }
    shared::CarConfig record{};
};

TEST_F(SendConfigurationTest, AfterADownloadTheLapBaseAdvancesAndTheStateIsCleared) {
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, true));
    EXPECT_TRUE(prompts.questions.empty());
    const shared::CarConfig sent = logger.headerCopy();
    EXPECT_EQ(sent.LapNumber, 19);
    EXPECT_EQ(sent.BeaconCount, 0);
    EXPECT_EQ(sent.LoggedTime, 0);
    EXPECT_EQ(sent.WrapCount, 0);
    EXPECT_EQ(sent.SessionNumber, 3);
    EXPECT_EQ(sent.OutingNumber, 4);
    EXPECT_EQ(sent.EngineLogbookTotals[1], 1250);
    EXPECT_EQ(sent.QualifyingTarget, 0x55);
    EXPECT_EQ(sent.SplitTimes[0], 0x77);
    EXPECT_EQ(sent.LoggerSerial, 1234);  // the state block is the logger's own
    EXPECT_EQ(sent.LoggingTable[1].StartPage, 53);
    EXPECT_EQ(store->getInt(settings::kChannelData, settings::kConfigStamp, 0), 1);
    // The log book is carried over; 0x9A keeps the car file's bytes; 0x44 and 0x52 are cleared.
    EXPECT_EQ(sent.LoggerCounters[7], 31);
    EXPECT_EQ(sent.EngineLogbookTotals, (std::array<std::int32_t, 6>{5, 1250, 6, 7, 8, 9}));
    EXPECT_EQ(sent.EngineLogbookWord, 10);
    EXPECT_EQ(sent.EngineLogbookReserved[0], 0);
    EXPECT_EQ(sent.EngineLogbookCounters[7][2], 12);
    EXPECT_EQ(sent.PaceLaps, 13);
    EXPECT_EQ(sent.WrapTime, 0);
    EXPECT_EQ(sent.StateLong44, 0);
}

TEST_F(SendConfigurationTest, FromTheCommandTheLapBaseIsKeptAndQualifyingOnlyWhenAsked) {
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, false));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0], "LCU contains data. Do you want to continue ?");
    EXPECT_EQ(prompts.defaults[0], DefaultAnswer::No) << "Enter would send over the logged data";
    const shared::CarConfig sent = logger.headerCopy();
    EXPECT_EQ(sent.LapNumber, 12);
    EXPECT_EQ(sent.EngineLogbookTotals[1], 1000);
    EXPECT_EQ(sent.QualifyingTarget, 0x11);

    // With "Preserve QMT" the logger's own qualifying data stays.
    editHeader(logger, [](shared::CarConfig& h) { h.QualifyingTarget = 0x66; });
    ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveQmt, 1));
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, false));
    EXPECT_EQ(logger.headerCopy().QualifyingTarget, 0x66);
}

TEST_F(SendConfigurationTest, DecliningTheDataQuestionSendsNothing) {
    prompts.answers.push_back(false);
    const auto before = logger.header();
    EXPECT_FALSE(SendConfiguration(*device, prompts, *store, record, false));
    EXPECT_EQ(logger.header(), before);
    EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
}

TEST_F(SendConfigurationTest, StampSkipsZeroAndEveryMatchingRegistrationGetsTheMemorySize) {
    ASSERT_TRUE(store->saveInt(settings::kChannelData, settings::kConfigStamp, -1));
    registerSerial(2, 1234);
    registerSerial(5, 1234);
    registerSerial(6, 999);
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, true));
    EXPECT_EQ(store->getInt(settings::kChannelData, settings::kConfigStamp, 0), 1);
    EXPECT_EQ(store->getString(settings::registrationSection(2), "Memory"), "2");
    EXPECT_EQ(store->getString(settings::registrationSection(5), "Memory"), "2");
    EXPECT_FALSE(store->find(settings::registrationSection(6), "Memory").has_value());
}

TEST_F(SendConfigurationTest, ALoggerNumberedZeroCreatesNoRegistration) {
    // A missing registration's "Serial" reads as 0; only an existing one may get "Memory".
    loggersim::Logger fresh(0, 2);
    CUsbDevice dev(std::make_unique<loggersim::InProcessLink>(fresh));
    dev.Poll();
    registerSerial(4, 0);
    ASSERT_TRUE(SendConfiguration(dev, prompts, *store, record, true));
    EXPECT_EQ(store->getString(settings::registrationSection(4), "Memory"), "2");
    for (int n = 1; n <= settings::kRegistrations; ++n) {
        if (n == 4) continue;
        SCOPED_TRACE(n);
        EXPECT_TRUE(store->getAllSettings(settings::registrationSection(n)).empty());
    }
}

TEST_F(SendConfigurationTest, FailedUploadReportsAndChangesNoSettings) {
    logger.injectFault(loggersim::Outcome::Disconnect, 4);  // the configuration's bulk write
    EXPECT_FALSE(SendConfiguration(*device, prompts, *store, record, true));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind("Failed to upload configuration data.\n", 0), 0u);
    EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
}

TEST_F(SendConfigurationTest, SendConfigCommandReadsTheRegisteredCarFile) {
    registerSerial(3, 1234);
    shared::CarConfig car{};
    setTable(car, {{0, 2}});
    writeCarFile(3, car);
    CarFile app;
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app));
    EXPECT_EQ(app.record.LoggingTableCount, 1);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), "LCU configuration successfully updated.");

    // Without any car file the command stops with its message.
    std::filesystem::remove(dir / "Setup" / "@LCU3.cal");
    prompts.messages.clear();
    EXPECT_FALSE(OnSendConfig(*device, prompts, *store, app));
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{"Could not read calibration file\nThere is no car file " +
                                       shared::carFilePath(dir / "Setup", 1).string() + "."});
}

// Bytes the file holds after the car's record are read with it and kept by the write that
// zeroes the car's channels, which goes over the version read.
TEST_F(SendConfigurationTest, ACarFileWrittenBackKeepsTheBytesAfterItsRecord) {
    registerSerial(3, 1234);
    shared::CarConfig car{};
    setTable(car, {{0, 2}});
    writeCarFile(3, car);
    const std::filesystem::path path = shared::carFilePath(dir / "Setup", 3);
    const std::vector<std::uint8_t> tail(100, 0x5A);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    CarFile app;
    ASSERT_TRUE(ReadCarFile(*store, 1234, app));
    app.record.AnalogCalibrations[0].ZeroOffset = 1.5f;
    const platform::Status written = WriteCarFile(app, platform::WriteIntent::Own);
    ASSERT_TRUE(written) << written.message();
    auto expected = app.record.toBytes();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(*platform::readFile(path.string()), expected);
}

// A save of the on-board math cut short by a kill left the definitions new and the car file's
// compiled math old, and Send Config sent the old factor to the logger unsaid. Now the math the car
// file carries is made again from the saved definitions and the car's constants before it is sent,
// written into the car file and said; a car file that agrees is sent as it is, byte for byte.
TEST_F(SendConfigurationTest, SendConfigMakesCompiledMathThatMissedTheLastSaveAgain) {
    registerSerial(3, 1234);
    ASSERT_TRUE(store->saveString(settings::kPaths, "MathDirectory", (dir / "Math").string()));
    std::filesystem::create_directories(dir / "Math");
    testdata::DescriptorSpec rpm;
    rpm.name = "RPM";
    ASSERT_TRUE(testdata::DescriptorFileWriter()
                    .fillTo(1024)
                    .replace(70, rpm)
                    .write(dir / "Setup" / "CHANNEL.DSC")
                    .ok());
    const auto put = [&](const std::string& name, const std::string& text) {
        test_support::saveMeanwhile(dir / "Math" / name, std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    put("OBMATH.DEF", "[Onboard Math Definitions]\r\nRevs[000] = RPM * 2\r\n");
    put("OBCONST3.DEF", "[Onboard Constant Definitions]\r\nGain = 1.5\r\n");
    // The car file as the last complete save left it: RPM * 2, Gain 1.5.
    shared::CarConfig car{};
    setTable(car, {{0, 2}});
    shared::math::SavedOnboardMath saved;
    saved.definitions = {{"Revs[000] = RPM * 2"}, {"Revs"}};
    saved.constants = {{"Gain", "1.5"}};
    shared::ChannelDescriptorTable table;
    ASSERT_TRUE(shared::ReadChannelDescriptors((dir / "Setup").string(), table).ok());
    ASSERT_TRUE(
        shared::math::remakeOnboardMath(car, "", saved, shared::math::carChannelNames(table, car.TagIds)));
    ASSERT_EQ(car.OnboardMathConstants[0], 2.0f);
    writeCarFile(3, car);
    const auto path = shared::carFilePath(dir / "Setup", 3);
    // The definitions saved since: RPM * 3, and the constant 2.5; the car file missed it.
    put("OBMATH.DEF", "[Onboard Math Definitions]\r\nRevs[000] = RPM * 3\r\n");
    put("OBCONST3.DEF", "[Onboard Constant Definitions]\r\nGain = 2.5\r\n");

    CarFile app;
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app)) << prompts.messages.at(0);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_NE(prompts.messages[0].find("The on-board math in the car file " + path.string()),
              std::string::npos)
        << prompts.messages[0];
    EXPECT_NE(prompts.messages[0].find("It is made again from them."), std::string::npos)
        << prompts.messages[0];
    const auto file = shared::CarConfig::fromBytes(*platform::readFile(path.string())).value();
    for (const shared::CarConfig& sent : {file, logger.headerCopy()}) {
        EXPECT_EQ(sent.OnboardMathCode[0].Defined, 1);
        EXPECT_EQ(sent.OnboardMathCode[0].TokenCount, 3);
        EXPECT_EQ(sent.OnboardMathCode[0].Tokens[0], 70);
        EXPECT_EQ(sent.OnboardMathConstants[0], 3.0f);
        EXPECT_EQ(sent.CarConstants[0], 2.5f);
    }

    // Sent again: the car file agrees, and stays as it is.
    const auto agreed = *platform::readFile(path.string());
    const auto time = std::filesystem::last_write_time(path);
    prompts.messages.clear();
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"LCU configuration successfully updated."});
    EXPECT_EQ(*platform::readFile(path.string()), agreed);
    EXPECT_TRUE(std::filesystem::last_write_time(path) == time);
}

bool sentAConfiguration(const loggersim::Logger& logger) {
    for (const auto& r : logger.requests())
        if (r.request == 'F' && r.value == 0x8040) return true;
    return false;
}

// Only a car with nothing at its file's path falls back to car 1's file; a file that is there
// but cannot be used is named with the reason, and car 1's logging table never reaches this
// car's logger.
TEST_F(SendConfigurationTest, OnlyAnAbsentCarFileFallsBackToCarOne) {
    registerSerial(3, 1234);
    shared::CarConfig carOne{};
    setTable(carOne, {{0, 2}, {0, 2}});
    writeCarFile(1, carOne);
    shared::CarConfig carThree{};
    setTable(carThree, {{3, 2}});
    const auto good = testdata::stampedAsCarFile(carThree).toBytes();
    const std::filesystem::path path = shared::carFilePath(dir / "Setup", 3);
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        // A form only an ordinary user meets (a file they may not read) runs as that user.
        const test_support::MadeFileForm made(path, form, good);
        if (!made) continue;
        const auto before = test_support::snapshotFolder(dir / "Setup");
        prompts.messages.clear();
        logger.clearRequests();
        CarFile app;
        app.record = carOne;
        EXPECT_FALSE(OnSendConfig(*device, prompts, *store, app));
        ASSERT_EQ(prompts.messages.size(), 1u);
        const std::string& said = prompts.messages[0];
        EXPECT_TRUE(said.starts_with("Could not read calibration file\nThe file " + path.string() +
                                     " cannot be used: "))
            << said;
        EXPECT_FALSE(sentAConfiguration(logger));
        EXPECT_EQ(app.record.toBytes(), carOne.toBytes());
        EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
        EXPECT_EQ(test_support::snapshotFolder(dir / "Setup"), before);
    }

    // Nothing at all at car 3's path: car 1's file is taken.
    ASSERT_FALSE(test_support::makeFileForm(path, test_support::FileForm::Missing, good));
    prompts.messages.clear();
    CarFile app;
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app)) << prompts.messages.at(0);
    EXPECT_EQ(app.record.LoggingTableCount, 2);
    EXPECT_EQ(logger.headerCopy().LoggingTableCount, 2);
}

// What a car file is, is one rule for the suite: a file config refuses (another heading, a
// version newer than the suite reads) is no configuration to send, and is named with why; an
// image of the older layout is sent as config converts it, and its file is left as it stands.
TEST_F(SendConfigurationTest, OnlyACarFileConfigTakesIsSentAndTheOlderLayoutIsSentConverted) {
    registerSerial(3, 1234);
    const std::filesystem::path path = shared::carFilePath(dir / "Setup", 3);
    const auto put = [&](const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    shared::CarConfig good{};
    setTable(good, {{3, 2}});
    struct Case {
        const char* name;
        std::function<void(shared::CarConfig&)> change;
        const char* why;
    } cases[] = {
        {"another heading", [](shared::CarConfig& c) { platform::storeText(c.FileMagic, "TESMAR CFG"); },
         "its heading is \"TESMAR CFG\", not \"ZAQ LCU\""},
        {"no heading", [](shared::CarConfig& c) { c.FileMagic.fill(0); }, "not \"ZAQ LCU\""},
        {"a newer version", [](shared::CarConfig& c) { platform::storeText(c.FileVersion, "10.0.1"); },
         "written by version 10.0.1, newer than this suite reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig record = testdata::stampedAsCarFile(good);
        c.change(record);
        put(record.toBytes());
        prompts.messages.clear();
        logger.clearRequests();
        CarFile app;
        EXPECT_FALSE(OnSendConfig(*device, prompts, *store, app));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].starts_with("Could not read calibration file\nThe file " +
                                                    path.string() + " cannot be used: "))
            << prompts.messages[0];
        EXPECT_NE(prompts.messages[0].find(c.why), std::string::npos) << prompts.messages[0];
        EXPECT_FALSE(sentAConfiguration(logger));
        EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
    }

    std::vector<std::uint8_t> old = testdata::oldCarImage("7.2.0");
    platform::ByteWriter(old, 0x900).i16(1);
    testdata::putOldLoggingEntry(old, 0, 9, 4, 6);
    put(old);
    prompts.messages.clear();
    CarFile app;
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app)) << prompts.messages.at(0);
    const shared::CarConfig sent = logger.headerCopy();
    ASSERT_EQ(sent.LoggingTableCount, 1);
    EXPECT_EQ(sent.LoggingTable[0].ChannelId, 9);
    EXPECT_EQ(sent.LoggingTable[0].RateCode, 6);
    EXPECT_EQ(sent.LoggingTable[0].SampleBytes, 4);
    EXPECT_EQ(platform::readFile(path.string()).value(), old);
    // Only config writes the file anew in the current layout: a write from here asks first.
    EXPECT_EQ(WriteCarFile(app, platform::WriteIntent::Own).code(), platform::ErrorCode::Refused);
    EXPECT_EQ(platform::readFile(path.string()).value(), old);
}

}  // namespace
}  // namespace logpull::test
