/*
 * Pins down the exact requests that polling, header and memory reads and configuration writes
 * send, by comparing the emulated logger's request log with expected entries built by the small
 * helpers. Other tests make a chosen request fail and check that the link drops, that the user is
 * told, and that a new poll gets back on line.
 */
#include <gtest/gtest.h>

#include "logpull/logger_requests.h"
#include "logpull/tests/engine_fixture.h"

namespace logpull::test {
namespace {

using loggersim::LoggedRequest;
using platform::usb::wire::Operation;

// 0x40 marks a vendor request from host to device. The length is 0 because the data travels in a
// separate bulk transfer.
LoggedRequest controlOut(char request, std::uint16_t value, std::uint16_t index) {
    return {Operation::Control, 0x40, request, value, index, 0};
}
LoggedRequest controlIn(char request, std::uint16_t value, std::uint16_t index, std::uint32_t length) {
    return {Operation::Control, 0xC0, request, value, index, length};
}
LoggedRequest bulk(Operation op, std::uint32_t length) { return {op, 0, 0, 0, 0, length}; }

using LoggerRequests = EngineFixture;

TEST_F(LoggerRequests, PollOpensTheLoggerAndReadsTheStateBlock) {
    // 3725 seconds is 62 x 60 + 5, hence the 62 minutes and 5 seconds expected below.
    logger.setClock(3725);
    device->Poll();
    ASSERT_TRUE(device->onLine());
    const auto log = logger.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].operation, Operation::Describe);
    EXPECT_EQ(log[1], controlIn('A', 0x8000, 0, 64));
    EXPECT_EQ(device->serialNumber(), 1234);
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    device->GetClock(minutes, seconds);
    EXPECT_EQ(minutes, 62);
    EXPECT_EQ(seconds, 5);
}

TEST_F(LoggerRequests, AFailedRequestClosesTheLinkAndTheNextPollFindsTheLoggerAgain) {
    goOnLine();
    // Refuses the very next request, the one IsLogging sends, so its false here comes from the
    // failure.
    logger.injectFault(loggersim::Outcome::Refused, 1);
    EXPECT_FALSE(device->IsLogging());
    EXPECT_FALSE(device->onLine());
    EXPECT_FALSE(device->isOpen());
    EXPECT_FALSE(device->lastErrorText().empty());
    device->Poll();
    EXPECT_TRUE(device->onLine());

    logger.setPlugged(false);
    device->Close();
    device->Poll();
    EXPECT_FALSE(device->onLine());
}

TEST_F(LoggerRequests, HeaderReadIsOneRequestAndOneFullPage) {
    goOnLine();
    shared::CarConfig header{};
    ASSERT_TRUE(ReadHeader(*device, header));
    EXPECT_EQ(logger.requests(),
              (std::vector<LoggedRequest>{controlOut('E', 0x8000, 0), bulk(Operation::BulkRead, 16384)}));
    EXPECT_EQ(header.toBytes(), logger.header());
}

TEST_F(LoggerRequests, ReadMemorySplitsIntoPagesAndARoundedRest) {
    struct Case {
        std::uint32_t count;
        std::vector<std::uint32_t> reads;
    };
    // Whole 16384-byte pages come first, then a rest rounded up to a multiple of 128. 40000 leaves
    // 7232, which becomes 57 x 128 = 7296. An exact page leaves 0 and still costs a read of 128.
    const Case cases[] = {
        {16384, {16384, 128}},
        {40000, {16384, 16384, 7296}},
        {100, {128}},
    };
    goOnLine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        logger.clearRequests();
        // The 128 spare bytes make room for the rounded rest: a count of 16384 reads 16512 bytes
        // in all.
        std::vector<std::uint8_t> buffer(c.count + 128);
        ASSERT_TRUE(ReadMemory(*device, prompts, buffer, c.count, 0x8000, 1));
        std::vector<LoggedRequest> expected{controlOut('E', 0x8000, 1)};
        for (auto n : c.reads) expected.push_back(bulk(Operation::BulkRead, n));
        EXPECT_EQ(logger.requests(), expected);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LoggerRequests, AShortReadIsAFailureNotData) {
    goOnLine();
    std::vector<std::uint8_t> buffer(40000 + 128);
    // Request 1 is the 'E' control request, so 2 is the first full page.
    logger.injectFault(loggersim::Outcome::ShortRead, 2);
    EXPECT_FALSE(ReadMemory(*device, prompts, buffer, 40000, 0x8000, 1));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind("ReadFile failed.\n", 0), 0u);
    EXPECT_FALSE(device->onLine());

    // A failure of the last, shorter read shows the system text, then "ReadFile failed".
    device->Poll();
    prompts.messages.clear();
    // Counts 'E', two full pages, then the rest of 7296 bytes as the fourth.
    logger.injectFault(loggersim::Outcome::Refused, 4);
    EXPECT_FALSE(ReadMemory(*device, prompts, buffer, 40000, 0x8000, 1));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1], "ReadFile failed");
}

TEST_F(LoggerRequests, ConfigurationWriteNeverCarriesTheStateBlock) {
    goOnLine();
    const auto before = logger.header();
    // The filler also covers the first 64 bytes, so a state block sent by mistake would show up in
    // the logger's header.
    const std::vector<std::uint8_t> image(kHeaderSize, 0xEE);
    ASSERT_TRUE(WriteConfiguration(*device, shared::CarConfig::fromBytes(image).value()));
    // The write starts 64 bytes into the header, at 0x8040, and carries 16384 - 64 = 16320 bytes.
    EXPECT_EQ(logger.requests(),
              (std::vector<LoggedRequest>{controlOut('F', 0x8040, 0), bulk(Operation::BulkWrite, 16320)}));
    const auto after = logger.header();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 64, after.begin()));
    EXPECT_TRUE(std::all_of(after.begin() + 64, after.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

}  // namespace
}  // namespace logpull::test
