/*
 * Checks the emulated logger by sending it requests over an in-process link and comparing the
 * answers with its memory and header. A bulk transfer is preceded by a control request that names
 * its address, and a refused or failed request closes the link, so tests open it again before
 * going on. Each test builds its own logger, so no state passes between them. The later tests log
 * whole outings and check their playback and their logging anew on another table.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"

namespace loggersim {
namespace {

// Reads low byte first; the caller must make sure that at + 1 is inside the vector.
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
    // The number given to the constructor is 0x0141, so this needs both bytes: 0x41 at 4 and 0x01
    // at 5.
    EXPECT_EQ(block[4] | (block[5] << 8), 321);

    // Writing 128 here must set at least one of the bits in mask 0x3D of the byte at 0xFE36;
    // writing 0 ends the logging.
    ASSERT_TRUE(link.controlOut('D', 0xF752, 128, {}));
    ASSERT_TRUE(link.controlIn('A', 0xFE36, 0, block));
    EXPECT_NE(block[0] & 0x3D, 0);
    ASSERT_TRUE(link.controlOut('D', 0xF752, 0, {}));
    EXPECT_FALSE(logger.logging());

    // Address 0x8000 is the first header byte, so 0x8105 lands at offset 0x105.
    ASSERT_TRUE(link.controlOut('D', 0x8105, 0x41, {}));
    EXPECT_EQ(logger.header()[0x105], 0x41);
}

TEST(LoggerEmulator, StreamsMemoryAfterReadRequestAndTakesWrites) {
    Logger logger(1, 2);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    // This is 16384 less the first 64 bytes, and matches the start address 0x8040 below.
    std::vector<std::uint8_t> config(16320);
    for (std::size_t i = 0; i < config.size(); ++i) config[i] = static_cast<std::uint8_t>(i * 3);
    ASSERT_TRUE(link.controlOut('F', 0x8040, 0, {}));
    ASSERT_TRUE(link.bulkWrite(config));
    std::vector<std::uint8_t> header(16384);
    ASSERT_TRUE(link.controlOut('E', 0x8000, 0, {}));
    ASSERT_TRUE(link.bulkRead(header));
    // Byte 4 lies below the written range, so it still holds the constructor's number.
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
    // Each row is a channel id, a rate code and the bytes per sample.
    const std::array<std::array<std::uint16_t, 3>, 2> table{{{3, 3, 2}, {4, 6, 4}}};
    logger.configureTable(table);
    const auto header = logger.header();
    // A position is stored as a page number and an address that counts from 0x8000: page 1 with
    // 0x8010 means 16384 + 16 = 16400. Table entries are 12 bytes apart, so the second entry's
    // start at 0xA10 marks where the first region ends.
    const std::size_t start = (u16At(header, 0xA06) * 16384u) + u16At(header, 0xA04) - 0x8000u;
    const std::size_t next = (u16At(header, 0xA12) * 16384u) + u16At(header, 0xA10) - 0x8000u;
    const std::size_t region = next - start;

    // Ten bytes more than the region holds, so the last ten must overwrite its first ten.
    std::vector<std::uint8_t> bytes(region + 10);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    logger.logBytes(0, bytes);
    const auto after = logger.header();
    EXPECT_EQ(u16At(after, 0x48), 1);
    const std::size_t end = (u16At(after, 0xA0A) * 16384u) + u16At(after, 0xA08) - 0x8000u;
    // The end position has wrapped too and points just after the last byte written.
    EXPECT_EQ(end, start + 10);
    const auto memory = logger.dataMemory(start, region);
    EXPECT_EQ(memory[0], bytes[region]);
    // Offset 10 is the first one the second round did not reach, so it keeps its byte from the
    // first.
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
        // The count begins at this call: the first read below passes and the second meets the
        // fault.
        logger.injectFault(c.outcome, 2);
        std::array<std::uint8_t, 64> block{};
        ASSERT_TRUE(link.controlIn('A', 0x8000, 0, block));
        const auto st = link.controlIn('A', 0x8000, 0, block);
        EXPECT_FALSE(st);
        EXPECT_EQ(st.code(), c.code);
        EXPECT_FALSE(link.isOpen());
        // The fault has closed the link. The read after this open shows that the fault does not
        // come back.
        ASSERT_TRUE(link.open());
        EXPECT_TRUE(link.controlIn('A', 0x8000, 0, block));
        // The three reads account for three of these; the others come with the two opens.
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
    // Ids take two bytes each, and the answer gives four bytes for each in the same order. Asking
    // for 200 before 5, the reverse of the order they were set in, shows that the request decides
    // the order.
    ids[0] = 200;
    ids[2] = 5;
    ASSERT_TRUE(link.controlOut('F', 0xF710, 0, {}));
    ASSERT_TRUE(link.bulkWrite(ids));
    std::array<std::uint8_t, 64> answer{};
    ASSERT_TRUE(link.controlIn('G', 0, 0, answer));
    // The top byte is cast before the shift because 0xDE << 24 does not fit in an int.
    EXPECT_EQ(
        answer[0] | (answer[1] << 8) | (answer[2] << 16) | (static_cast<std::uint32_t>(answer[3]) << 24),
        0xDEADBEEFu);
    EXPECT_EQ(answer[4] | (answer[5] << 8), 1234);
}

TEST(LoggerEmulator, FirmwareNeedsTheGuardValue) {
    Logger logger(1, 2);
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    // The wrong guard is refused and drops the link, hence the second open.
    EXPECT_FALSE(link.controlOut('H', 0x2000, 0x1234, {}));
    ASSERT_TRUE(link.open());
    // 24576 is 0x6000, so an image written from 0x2000 ends at 0x7FFF. The byte below its start
    // must stay 0.
    std::vector<std::uint8_t> image(24576, 0xAB);
    ASSERT_TRUE(link.controlOut('H', 0x2000, kFirmwareGuard, {}));
    ASSERT_TRUE(link.bulkWrite(image));
    const auto code = logger.codeMemory();
    EXPECT_EQ(code[0x1FFF], 0);
    EXPECT_EQ(code[0x2000], 0xAB);
    EXPECT_EQ(code[0x7FFF], 0xAB);
}

// Asks the logger for the live values of up to 16 channels and returns the 32-bit samples.
std::vector<std::uint32_t> liveValues(InProcessLink& link, std::initializer_list<std::uint16_t> ids) {
    // Slots that are not asked for stay 0. Sixteen answers of four bytes fill the whole 64-byte
    // block.
    std::array<std::uint8_t, 64> request{};
    std::size_t at = 0;
    for (std::uint16_t id : ids) {
        request[at++] = static_cast<std::uint8_t>(id & 0xFF);
        request[at++] = static_cast<std::uint8_t>(id >> 8);
    }
    std::vector<std::uint32_t> values;
    std::array<std::uint8_t, 64> answer{};
    // Any failed step returns an empty list, which cannot equal the values a test expects.
    if (!link.controlOut('F', 0xF710, 0, {}) || !link.bulkWrite(request) ||
        !link.controlIn('G', 0, 0, answer))
        return values;
    for (std::size_t i = 0; i < ids.size(); ++i)
        values.push_back(u16At({answer.begin(), answer.end()}, 4 * i) |
                         static_cast<std::uint32_t>(u16At({answer.begin(), answer.end()}, 4 * i + 2)) << 16);
    return values;
}

// Throttle (analog 3) at 100 a second in two bytes, an on-board math float at 50 a second.
const std::array<std::array<std::uint16_t, 3>, 2> kTwoChannels{{{3, 3, 2}, {200, 4, 4}}};

TEST(LoggerEmulator, ItsClockRunsItsMemoryStatusCountsTheOutingAndItPlaysTheOutingLive) {
    Logger logger(1, 2);
    logger.setClock(600);
    logger.configureTable(kTwoChannels);
    EXPECT_EQ(logger.headerCopy().HeadWords0A[0], 0) << "an empty memory";
    // Throttle gives 600 s x 100 x 2 bytes and math 600 s x 50 x 4 bytes, together 240,000. The
    // factor 400 makes quarters of a percent, and one page is left out of the memory size. The
    // division rounds down.
    const auto logged = logger.logOuting(600000);
    // Ten minutes: 120,000 bytes of each channel, in quarters of a percent of sample memory.
    EXPECT_EQ(logger.headerCopy().HeadWords0A[0], 240000u * 400 / (2 * kMemoryUnit - kPageSize));

    // Parts of a second are carried over: 999 ms leave the clock alone, one more completes the
    // second, and 2500 ms add two with 500 ms left.
    logger.tick(999);
    EXPECT_EQ(logger.headerCopy().LoggerClock, 600);
    logger.tick(1);
    EXPECT_EQ(logger.headerCopy().LoggerClock, 601);
    logger.tick(2500);
    EXPECT_EQ(logger.headerCopy().LoggerClock, 603);

    // 3.5 s into the outing: throttle sample 350, math sample 175; a channel the outing does
    // not hold answers its set value.
    logger.setLiveValue(5, 77);
    // The ticks so far add up to 3500 ms, and playback stands at that moment although it is
    // switched on after them.
    logger.playLive(logger.heldOuting());
    InProcessLink link(logger);
    ASSERT_TRUE(link.open());
    const std::vector<std::uint32_t> expected{
        u16At(logged[0], 2 * 350),
        u16At(logged[1], 4 * 175) | static_cast<std::uint32_t>(u16At(logged[1], 4 * 175 + 2)) << 16, 77};
    EXPECT_EQ(liveValues(link, {3, 200, 5}), expected);
    logger.tick(600000);  // once round the outing: the same moment again
    EXPECT_EQ(liveValues(link, {3, 200, 5}), expected);
    // Ten milliseconds move the throttle from sample 350 to 351, while math at 50 a second is
    // still on 175.
    logger.tick(10);
    EXPECT_NE(liveValues(link, {3, 200, 5}), expected);
}

TEST(LoggerEmulator, EachConfigurationReceivedIsFollowedByTheNextOutingLoggedOnIt) {
    for (const bool logOnConfiguration : {false, true}) {
        SCOPED_TRACE(logOnConfiguration ? "logging on each configuration" : "holding what was sent");
        Logger logger(1, 2);
        logger.configureTable(kTwoChannels);
        const auto logged = logger.logOuting(3000);
        logger.addBeacon(1000);
        logger.addBeacon(2000);
        // The engine ran 39,400 feet over the outing, which the logger counted.
        shared::CarConfig counted = logger.headerCopy();
        // The count is put in by holding the outing again with a changed header, since logOuting
        // alone does not give this figure.
        counted.HeadLong12 = 39400;
        logger.holdOuting(counted, logged);
        const Recording first = logger.heldOuting();
        EXPECT_EQ(logger.headerCopy().HeadLong12, 39400);
        EXPECT_EQ(first.durationMs(), 3000u);
        EXPECT_EQ(first.beacons(), (std::vector<std::uint32_t>{1000, 2000}));
        if (logOnConfiguration) logger.logOnEachConfiguration(first);
        // Read before the configuration is sent, as the outing logged on it must get the next
        // number.
        const std::int16_t outing = logger.headerCopy().OutingNumber;

        // The configuration the download program sends: throttle now at 200 a second and a new
        // channel 5 at 10 a second, with the regions laid out and the logging state cleared.
        Logger layout(1, 2);
        const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 2, 2}, {5, 6, 2}, {200, 4, 4}}};
        layout.configureTable(table);
        // Leaves out the first 64 bytes, in step with the write address 0x8040.
        const std::vector<std::uint8_t> sent = layout.dataMemory(64, kPageSize - 64);
        InProcessLink link(logger);
        ASSERT_TRUE(link.open());
        ASSERT_TRUE(link.controlOut('F', 0x8040, 0, {}));
        ASSERT_TRUE(link.bulkWrite(sent));

        // By the time the bulk write has returned, the next outing is already logged in the second
        // pass.
        const shared::CarConfig h = logger.headerCopy();
        EXPECT_EQ(h.LoggingTableCount, 3);
        // The count starts again with the configuration and runs over the outing logged on it.
        EXPECT_EQ(h.HeadLong12, logOnConfiguration ? 39400 : 0);
        if (!logOnConfiguration) {
            EXPECT_EQ(h.LoggedTime, 0);
            EXPECT_EQ(h.HeadWords0A[0], 0) << "the memory emptied by the configuration";
            EXPECT_TRUE(std::equal(sent.begin(), sent.end(), logger.header().begin() + 64));
            continue;
        }
        EXPECT_EQ(h.LoggedTime, 3000);
        EXPECT_EQ(h.BeaconCount, 2);
        EXPECT_EQ(h.BeaconTimes[1], 2000);
        EXPECT_EQ(h.OutingNumber, outing + 1);
        const Recording next = logger.heldOuting();
        // Throttle at its new rate holds the first outing's values at the same moments.
        for (std::uint64_t ms : {0u, 5u, 1234u, 2995u}) {
            // At 1234 ms the new throttle is on sample 246, taken from old sample 123, which is
            // also where the first outing stands. The last moment, 2995 ms, gives 599 and 299 in
            // the same way.
            EXPECT_EQ(next.sampleAt(3, ms), first.sampleAt(3, ms)) << ms;
            EXPECT_EQ(next.sampleAt(200, ms), first.sampleAt(200, ms)) << ms;
        }
        // Three seconds at 200 a second make 600 samples of two bytes.
        EXPECT_EQ(next.resampled(3, 200, 2, 600)->size(), 1200u);
        // The new channel is logged too (30 samples in 3 s), with a pattern of its own.
        ASSERT_TRUE(next.resampled(5, 10, 2, 30).has_value());
        EXPECT_FALSE(first.sampleAt(5, 0).has_value());
        // In another width a channel keeps its whole numbers, negative ones too.
        const auto narrow = first.resampled(3, 100, 2, 300);
        const auto wide = first.resampled(3, 100, 4, 300);
        ASSERT_TRUE(narrow && wide);
        for (std::size_t i = 0; i < 300; ++i) {
            // Both are read as signed: without sign extension a logged -2 would come back as 65534
            // in four bytes.
            const auto value = static_cast<std::int16_t>(u16At(*narrow, 2 * i));
            const auto widened = static_cast<std::int32_t>(
                u16At(*wide, 4 * i) | static_cast<std::uint32_t>(u16At(*wide, 4 * i + 2)) << 16);
            ASSERT_EQ(widened, value) << i;
        }
    }
}

}  // namespace
}  // namespace loggersim
