#include <gtest/gtest.h>

#include "logpull/config_upload.h"
#include "logpull/tests/engine_fixture.h"

namespace logpull::test {
namespace {

std::uint32_t regionLength(const std::vector<std::uint8_t>& record, std::size_t k) {
    return readTableEntry(record, k + 1).start.bytes() - readTableEntry(record, k).start.bytes();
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
        std::vector<std::uint8_t> record(kHeaderSize, 0);
        setTable(record, c.entries);
        ASSERT_TRUE(LayOutLoggingTable(record, 2));
        for (std::size_t k = 0; k < c.regions.size(); ++k)
            EXPECT_EQ(regionLength(record, k), c.regions[k]) << k;
        EXPECT_EQ(getU16(record, at::FirstRegion), c.firstRegionWord);
        const TableEntry first = readTableEntry(record, 0);
        EXPECT_EQ(first.start.page, 1);
        EXPECT_EQ(first.start.offset, 0x8000);
        EXPECT_EQ(first.end.offset, first.start.offset);
        EXPECT_EQ(first.end.page, first.start.page);
    }
    std::vector<std::uint8_t> record(kHeaderSize, 0);
    setTable(record, {{3, 2}, {6, 4}});
    ASSERT_TRUE(LayOutLoggingTable(record, 2));
    EXPECT_EQ(readTableEntry(record, 1).start.page, 53);
    EXPECT_EQ(readTableEntry(record, 1).start.offset, 0xA000);
    EXPECT_EQ(readTableEntry(record, 2).start.page, 64);
    EXPECT_EQ(readTableEntry(record, 2).start.offset, 0x8000);
}

TEST(LoggingTableLayout, EmptyTablePutsTheTerminatorAtPageOneAndBadTablesAreRefused) {
    std::vector<std::uint8_t> record(kHeaderSize, 0);
    ASSERT_TRUE(LayOutLoggingTable(record, 2));
    EXPECT_EQ(readTableEntry(record, 0).start.page, 1);
    EXPECT_EQ(readTableEntry(record, 0).start.offset, 0x8000);

    std::vector<std::uint8_t> badRate(kHeaderSize, 0);
    setTable(badRate, {{12, 2}});
    const auto untouched = badRate;
    EXPECT_FALSE(LayOutLoggingTable(badRate, 2));
    EXPECT_EQ(badRate, untouched);
    std::vector<std::uint8_t> tooMany(kHeaderSize, 0);
    putU16(tooMany, at::TableCount, 129);
    EXPECT_FALSE(LayOutLoggingTable(tooMany, 2));
}

class SendConfigurationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The logger's counters: beacon count 7, lap base 12, session 3, outing 4.
        std::vector<std::uint8_t> state(kHeaderSize, 0);
        putU32(state, at::LoggedTime, 5000);
        putU16(state, at::WrapFlag, 1);
        putU16(state, at::BeaconCount, 7);
        putU16(state, at::Session, 3);
        putU16(state, at::Outing, 4);
        putU16(state, at::LapBase, 12);
        putU32(state, at::LogbookTotal, 1000);
        putU16(state, at::QualifyingWord, 0x55);
        state[at::QualifyingBlock] = 0x77;
        logger.writeHeader(64, std::span(state).subspan(64));
        std::vector<std::uint8_t> stateBlock(kHeaderSize, 0);
        putU32(stateBlock, at::RunningTotal, 250);
        logger.writeHeader(at::RunningTotal, std::span(stateBlock).subspan(at::RunningTotal, 4));

        record.assign(kHeaderSize, 0);
        setTable(record, {{3, 2}, {6, 4}});
        putU16(record, at::QualifyingWord, 0x11);
        putU32(record, at::LoggedTime, 99);
        putU16(record, at::LapBase, 40);
        goOnLine();
    }
    std::vector<std::uint8_t> record;
};

TEST_F(SendConfigurationTest, AfterADownloadTheLapBaseAdvancesAndTheStateIsCleared) {
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, true));
    EXPECT_TRUE(prompts.questions.empty());
    const auto sent = logger.header();
    EXPECT_EQ(getU16(sent, at::LapBase), 19);
    EXPECT_EQ(getU16(sent, at::BeaconCount), 0);
    EXPECT_EQ(getU32(sent, at::LoggedTime), 0u);
    EXPECT_EQ(getU16(sent, at::WrapFlag), 0);
    EXPECT_EQ(getU16(sent, at::Session), 3);
    EXPECT_EQ(getU16(sent, at::Outing), 4);
    EXPECT_EQ(getU32(sent, at::LogbookTotal), 1250u);
    EXPECT_EQ(getU16(sent, at::QualifyingWord), 0x55);
    EXPECT_EQ(sent[at::QualifyingBlock], 0x77);
    EXPECT_EQ(getU16(sent, at::Serial), 1234);  // the state block is the logger's own
    EXPECT_EQ(readTableEntry(sent, 1).start.page, 53);
    EXPECT_EQ(store->getInt(settings::kChannelData, settings::kConfigStamp, 0), 1);
}

TEST_F(SendConfigurationTest, FromTheCommandTheLapBaseIsKeptAndQualifyingOnlyWhenAsked) {
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, false));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0], "LCU contains data. Do you want to continue ?");
    auto sent = logger.header();
    EXPECT_EQ(getU16(sent, at::LapBase), 12);
    EXPECT_EQ(getU32(sent, at::LogbookTotal), 1000u);
    EXPECT_EQ(getU16(sent, at::QualifyingWord), 0x11);

    // With "Preserve QMT" the logger's own qualifying data stays.
    const std::vector<std::uint8_t> word{0x66, 0x00};
    logger.writeHeader(at::QualifyingWord, word);
    ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveQmt, 1));
    ASSERT_TRUE(SendConfiguration(*device, prompts, *store, record, false));
    EXPECT_EQ(getU16(logger.header(), at::QualifyingWord), 0x66);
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

TEST_F(SendConfigurationTest, FailedUploadReportsAndChangesNoSettings) {
    logger.injectFault(loggersim::Outcome::Disconnect, 4);  // the configuration's bulk write
    EXPECT_FALSE(SendConfiguration(*device, prompts, *store, record, true));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind("Failed to upload configuration data.\n", 0), 0u);
    EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
}

TEST_F(SendConfigurationTest, SendConfigCommandReadsTheRegisteredCarFile) {
    registerSerial(3, 1234);
    std::vector<std::uint8_t> car(kHeaderSize, 0);
    setTable(car, {{0, 2}});
    writeCarFile(3, car);
    std::vector<std::uint8_t> app(kHeaderSize, 0);
    ASSERT_TRUE(OnSendConfig(*device, prompts, *store, app));
    EXPECT_EQ(getU16(app, at::TableCount), 1);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), "LCU configuration successfully updated.");

    // Without any car file the command stops with its message.
    std::filesystem::remove(dir / "Setup" / "@LCU3.cal");
    prompts.messages.clear();
    EXPECT_FALSE(OnSendConfig(*device, prompts, *store, app));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Could not read calibration file"});
}

}  // namespace
}  // namespace logpull::test
