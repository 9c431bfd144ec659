#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"

namespace loggersim {
namespace {

std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(LoggerEmulator, AnswersAddressReadsFromEachArea) {
    Logger logger(321, 2);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    std::array<std::uint8_t, 64> block{};
    ASSERT_TRUE(link.controlIn('A', 0x8000, 0, block));
    EXPECT_EQ(block[2], 2);  // memory size code
    EXPECT_EQ(block[4] | (block[5] << 8), 321);

    ASSERT_TRUE(link.controlOut('D', 0xF752, 128, {}));
    ASSERT_TRUE(link.controlIn('A', 0xFE36, 0, block));
    EXPECT_NE(block[0] & 0x3D, 0);
    ASSERT_TRUE(link.controlOut('D', 0xF752, 0, {}));
    EXPECT_FALSE(logger.logging());

    ASSERT_TRUE(link.controlOut('D', 0x8105, 0x41, {}));
    EXPECT_EQ(logger.header()[0x105], 0x41);
}

TEST(LoggerEmulator, StreamsMemoryAfterReadRequestAndTakesWrites) {
    Logger logger(1, 2);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    std::vector<std::uint8_t> config(16320);
    for (std::size_t i = 0; i < config.size(); ++i) config[i] = static_cast<std::uint8_t>(i * 3);
    ASSERT_TRUE(link.controlOut('F', 0x8040, 0, {}));
    ASSERT_TRUE(link.bulkWrite(config));
    std::vector<std::uint8_t> header(16384);
    ASSERT_TRUE(link.controlOut('E', 0x8000, 0, {}));
    ASSERT_TRUE(link.bulkRead(header));
    EXPECT_EQ(header[4], 1);
    EXPECT_TRUE(std::equal(config.begin(), config.end(), header.begin() + 64));

    // A bulk read without a preceding request is refused and drops the link.
    Logger other(2, 1);
    InProcessLink otherLink(other);
    ASSERT_TRUE(otherLink.open());
    EXPECT_FALSE(otherLink.bulkRead(header));
    EXPECT_FALSE(otherLink.isOpen());
}

TEST(LoggerEmulator, LoggingWrapsInsideTheRegionAndRaisesTheFlag) {
    Logger logger(1, 2);
    const std::array<std::array<std::uint16_t, 3>, 2> table{{{3, 3, 2}, {4, 6, 4}}};
    logger.configureTable(table);
    const auto header = logger.header();
    const std::size_t start = (u16At(header, 0xA06) * 16384u) + u16At(header, 0xA04) - 0x8000u;
    const std::size_t next = (u16At(header, 0xA12) * 16384u) + u16At(header, 0xA10) - 0x8000u;
    const std::size_t region = next - start;

    std::vector<std::uint8_t> bytes(region + 10);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    logger.logBytes(0, bytes);
    const auto after = logger.header();
    EXPECT_EQ(u16At(after, 0x48), 1);
    const std::size_t end = (u16At(after, 0xA0A) * 16384u) + u16At(after, 0xA08) - 0x8000u;
    EXPECT_EQ(end, start + 10);
    const auto memory = logger.dataMemory(start, region);
    EXPECT_EQ(memory[0], bytes[region]);
    EXPECT_EQ(memory[10], bytes[10]);
}

TEST(LoggerEmulator, InjectedFaultsHitTheNthRequestOnly) {
    struct Case {
        Outcome outcome;
        platform::ErrorCode code;
    };
    const Case cases[] = {
        {Outcome::Refused, platform::ErrorCode::Refused},
        {Outcome::ShortRead, platform::ErrorCode::Io},
        {Outcome::Stall, platform::ErrorCode::Timeout},
        {Outcome::Disconnect, platform::ErrorCode::Disconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Logger logger(1, 2);
        InProcessLink link(logger);
        ASSERT_TRUE(link.open());
        logger.injectFault(c.outcome, 2);
        std::array<std::uint8_t, 64> block{};
        ASSERT_TRUE(link.controlIn('A', 0x8000, 0, block));
        const auto st = link.controlIn('A', 0x8000, 0, block);
        EXPECT_FALSE(st);
        EXPECT_EQ(st.code(), c.code);
        EXPECT_FALSE(link.isOpen());
        ASSERT_TRUE(link.open());
        EXPECT_TRUE(link.controlIn('A', 0x8000, 0, block));
        EXPECT_EQ(logger.requests().size(), 5u);
    }
}

TEST(LoggerEmulator, LiveValueAnswerFollowsTheRequestedIds) {
    Logger logger(1, 2);
    logger.setLiveValue(5, 1234);
    logger.setLiveValue(200, 0xDEADBEEF);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    std::array<std::uint8_t, 64> ids{};
    ids[0] = 200;
    ids[2] = 5;
    ASSERT_TRUE(link.controlOut('F', 0xF710, 0, {}));
    ASSERT_TRUE(link.bulkWrite(ids));
    std::array<std::uint8_t, 64> answer{};
    ASSERT_TRUE(link.controlIn('G', 0, 0, answer));
    EXPECT_EQ(
        answer[0] | (answer[1] << 8) | (answer[2] << 16) | (static_cast<std::uint32_t>(answer[3]) << 24),
        0xDEADBEEFu);
    EXPECT_EQ(answer[4] | (answer[5] << 8), 1234);
}

TEST(LoggerEmulator, FirmwareNeedsTheGuardValue) {
    Logger logger(1, 2);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    EXPECT_FALSE(link.controlOut('H', 0x2000, 0x1234, {}));
    ASSERT_TRUE(link.open());
    std::vector<std::uint8_t> image(24576, 0xAB);
    ASSERT_TRUE(link.controlOut('H', 0x2000, kFirmwareGuard, {}));
    ASSERT_TRUE(link.bulkWrite(image));
    const auto code = logger.codeMemory();
    EXPECT_EQ(code[0x1FFF], 0);
    EXPECT_EQ(code[0x2000], 0xAB);
    EXPECT_EQ(code[0x7FFF], 0xAB);
}

}  // namespace
}  // namespace loggersim
