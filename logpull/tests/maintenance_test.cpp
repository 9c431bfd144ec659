/*
 * Maintenance operations run here against a simulated logger, and the results are mostly checked
 * in the logger's own header or code memory rather than in return values alone, so a wrong offset
 * fails even when the call reports success. Cases on the fixture share its logger, device and
 * prompts, and must bring the device on line before an operation talks to the logger. The plain
 * cases exercise pure text and number functions that need no device: hex parsing, clock text and
 * the memory view. A parsed hex image is also what the firmware upload takes, so the parser's
 * checksum rule reappears in code memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "logpull/lcu_config.h"
#include "logpull/maintenance.h"
#include "logpull/memory_view.h"
#include "logpull/tests/engine_fixture.h"
#include "logpull/text_helpers.h"
#include "platform/core/byte_io.h"
#include "tools/testdata/hex_file_writer.h"

namespace logpull::test {
namespace {

using Maintenance = EngineFixture;

TEST_F(Maintenance, InitializeWritesMemoryCodeTwoAndTheNumberOnly) {
    loggersim::Logger big(5, 8);
    CUsbDevice dev(std::make_unique<loggersim::InProcessLink>(big));
    dev.Poll();
    // Filling the header with 0xFF first proves that the zeros expected below are really written
    // and were not simply there already.
    std::vector<std::uint8_t> noise(64, 0xFF);
    big.writeHeader(0, noise);
    ASSERT_TRUE(InitializeLcu(dev, prompts, 4321));
    const auto header = big.header();
    std::vector<std::uint8_t> expected(64, 0);
    expected[2] = 2;
    // The number is stored low byte first: 4321 is 0x10E1, so byte 4 holds 0xE1 and byte 5 holds
    // 0x10.
    expected[4] = 4321 & 0xFF;
    expected[5] = 4321 >> 8;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), header.begin()));
}

TEST_F(Maintenance, ResetLogbookClearsOnlyTheLogbook) {
    std::vector<std::uint8_t> state(kHeaderSize, 0x11);
    // The first 64 bytes keep the fixture's values; everything after them becomes 0x11, so a
    // cleared byte stands out and an untouched 16-bit field reads 0x1111.
    logger.writeHeader(64, std::span(state).subspan(64));
    goOnLine();
    ASSERT_TRUE(ResetLogbook(*device, prompts, {2026, 5, 6, 7, 8, 9, 0}));
    const auto bytes = logger.header();
    const shared::CarConfig h = logger.headerCopy();
    EXPECT_EQ(h.SessionNumber, 0x1111);
    EXPECT_EQ(h.LapNumber, 0x1111);
    EXPECT_EQ(bytes[0xA00], 0x11);  // the logging table stays
    // Cleared: 32 bytes at 0x56, 0x80, 0x84, 16 bytes at 0x90 and 96 bytes at 0xA0.
    for (auto [from, to] : {std::pair{0x56, 0x76}, std::pair{0x80, 0x88}, std::pair{0x90, 0x100}}) {
        // The gap from 0x88 to 0x8F is left out because the reset time goes there.
        const auto zero = [](std::uint8_t b) { return b == 0; };
        EXPECT_TRUE(std::all_of(bytes.begin() + from, bytes.begin() + to, zero)) << from;
    }
    // First byte after the 32 cleared from 0x56, so clearing one byte too many fails here.
    EXPECT_EQ(bytes[0x76], 0x11);
    // The time is a 64-bit count, stored as two 32-bit halves with the low half first.
    const std::uint64_t resetTime = platform::windowsFileTime({2026, 5, 6, 7, 8, 9, 0});
    EXPECT_EQ(platform::ByteReader(bytes, 0x88).u32(), static_cast<std::uint32_t>(resetTime));
    EXPECT_EQ(platform::ByteReader(bytes, 0x8C).u32(), static_cast<std::uint32_t>(resetTime >> 32));
}

TEST_F(Maintenance, SessionValuesShowCountsFromOneAndStoreNoNegatives) {
    // Block offsets: beacon count 0x0A, session 0x0C, outing 0x0E, lap base 0x10, pace laps 0x3C.
    auto word = [](const SessionBlock& b, std::size_t at) { return platform::ByteReader(b.bytes, at).u16(); };
    SessionBlock block;
    EXPECT_EQ(block.shown(), (SessionValues{1, 1, 1, 0}));
    block.apply({1, 1, 1, 0});
    EXPECT_EQ(word(block, 0x10), 0);
    // Storing one less than the shown value would give -1 here, which must be held at 0 and not
    // wrap to 0xFFFF.
    block.apply({0, 0, 0, 0});
    EXPECT_EQ(word(block, 0x10), 0);
    EXPECT_EQ(word(block, 0x0C), 0);
    block.bytes[0x0A] = 4;
    block.bytes[0x3F] = 0x99;  // bytes the block does not interpret stay
    block.apply({3, 9, 20, 2});
    EXPECT_EQ(block.shown(), (SessionValues{3, 9, 20, 2}));
    // The shown lap is lap base + beacon count + 1, so showing 20 with 4 beacons needs a base of
    // 20 - 1 - 4 = 15.
    EXPECT_EQ(word(block, 0x10), 15);
    EXPECT_EQ(word(block, 0x0E), 8);
    EXPECT_EQ(word(block, 0x3C), 2);
    EXPECT_EQ(block.bytes[0x3F], 0x99);
}

using testdata::hexLine;

TEST(HexFile, FillsTheImageAndAddsTheChecksumWord) {
    std::string text;
    for (std::uint32_t a = 0x2000; a < 0x7FF0; a += 16)
        text += hexLine(static_cast<std::uint16_t>(a), 0, std::vector<std::uint8_t>(16, 1));
    text += hexLine(0x1FF0, 0, std::vector<std::uint8_t>(16, 9));  // below the image: skipped
    text += hexLine(0, 1, {});
    auto image = ParseHexFile(text);
    ASSERT_TRUE(image) << image.message();
    // Index 0 of the image is address 0x2000, so 24559 is 0x7FEF, the last byte the records fill.
    EXPECT_EQ((*image)[24559], 1);
    EXPECT_EQ((*image)[24560], 0);
    // 24,560 bytes of 1 make 12,280 words of 0x0101
    EXPECT_EQ(platform::ByteReader(*image, 24574).u16(), static_cast<std::uint16_t>(12280u * 0x0101u));

    // Records wholly outside the data range are skipped without an error, and text with no end
    // record is still accepted.
    auto outside = ParseHexFile(hexLine(0x7FF0, 0, {5, 5}) + hexLine(0x1000, 0, {5}));
    ASSERT_TRUE(outside);
    EXPECT_TRUE(std::all_of(outside->begin(), outside->end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(HexFile, BadRecordsAreRefusedBeforeAnythingIsSent) {
    std::string badSum = hexLine(0x2000, 0, {1, 2, 3});
    // The line ends in CR LF, so the third character from the end is the last checksum digit;
    // changing it breaks only the checksum.
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    // In order: wrong checksum, unsupported record type, fewer data bytes than the length
    // announces, an extended address above 64 KB, and characters that are not hex digits.
    const std::string cases[] = {
        badSum,
        hexLine(0x2000, 0x07, {1}),
        ":0420000001\r\n",
        hexLine(0, 0x04, {0x00, 0x01}),
        ":02200000GG11\r\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        auto image = ParseHexFile(text);
        EXPECT_FALSE(image);
        EXPECT_EQ(image.message().rfind("Invalid hex file: line 1 ", 0), 0u);
    }
}

TEST_F(Maintenance, FirmwareUploadCarriesTheGuardAndTheImage) {
    goOnLine();
    auto image = ParseHexFile(hexLine(0x2000, 0, {0xAA, 0xBB}));
    ASSERT_TRUE(image);
    ASSERT_TRUE(UploadFirmware(*device, prompts, *image));
    const auto code = logger.codeMemory();
    EXPECT_EQ(code[0x2000], 0xAA);
    // The only nonzero word in the image is AA BB, read low byte first as 0xBBAA, so the checksum
    // equals that word.
    EXPECT_EQ(code[0x7FFE] | (code[0x7FFF] << 8), 0xBBAA);
    const auto path = (dir / "Read.bin").string();
    ASSERT_TRUE(ReadHexFile(*device, prompts, path));
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes raw, whitespace included; the file is a plain binary
    // copy of the whole code memory.
    std::vector<std::uint8_t> dump{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(dump, code);
    EXPECT_EQ(prompts.messages.back(), "Hex file successfully downloaded.");
}

// The logger's clock in the status bar and the configuration window: 18 minutes showed as "18:0".
TEST(LoggerClock, TheSecondsShowInTwoDigits) {
    const struct {
        std::uint16_t minutes, seconds;
        const char* shown;
    } cases[] = {{18, 0, "18:00"}, {5, 7, "5:07"}, {0, 0, "0:00"}, {0, 59, "0:59"}, {1092, 15, "1092:15"}};
    for (const auto& c : cases) EXPECT_EQ(clockText(c.minutes, c.seconds), c.shown);
}

TEST_F(Maintenance, LcuConfigurationTexts) {
    // The texts are padded with spaces, which must be trimmed from the results.
    std::vector<std::uint8_t> config(64, ' ');
    std::memcpy(config.data(), "ZAQ LCU", 7);
    std::memcpy(config.data() + 16, "8.10", 4);
    logger.writeHeader(0x100, config);
    editHeader(logger, [](shared::CarConfig& h) {
        // 125 seconds is 2 * 60 + 5, shown as 2:05.
        h.LoggerClock = 125;
        h.HeadWord08 = 77;  // GLTN
        h.HeadWord16 = 5;   // firmware
    });
    goOnLine();
    auto t = ReadLcuConfiguration(*device, prompts);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->configId, "ZAQ LCU");
    EXPECT_EQ(t->version, "8.10");
    EXPECT_EQ(t->checksum, "0000H");
    EXPECT_EQ(t->clock, "2:05");
    EXPECT_EQ(t->memory, "1024");
    EXPECT_EQ(t->gltn, "77");
    EXPECT_EQ(t->firmware, "5.0");
    EXPECT_EQ(t->serial, "1234");

    // With all 16 bytes filled and no padding, only the first 15 characters are returned.
    std::vector<std::uint8_t> letters(16, 'A');
    logger.writeHeader(0x100, letters);
    EXPECT_EQ(ReadLcuConfiguration(*device, prompts)->configId, std::string(15, 'A'));
}

TEST(MemoryView, RowsValuesAndPaging) {
    EXPECT_EQ(memoryRowTexts(0x8100, 0x41),
              (std::array<std::string, 5>{"8100", "065", "41", "A", "01000001"}));
    EXPECT_EQ(memoryRowTexts(0x0001, 0x07)[3], ".");
    // Rows stop at the end of the 64 KB address space: 0x10000 - 0xFFF8 leaves 8 of the 16 asked
    // for.
    EXPECT_EQ(memoryRowCount(0xFFF8, 16), 8);
    EXPECT_EQ(parseDataValue(DataFormat::Ascii, "A"), 0x0041);
    EXPECT_EQ(parseDataValue(DataFormat::Bin, "101"), 0x0005);
    EXPECT_EQ(parseDataValue(DataFormat::Hex, "1FFFF"), 0xFFFF);
    EXPECT_EQ(parseDataValue(DataFormat::Hex, "0x1f"), 0x001F);
    EXPECT_EQ(parseDataValue(DataFormat::Dec, " -1"), 0xFFFF);
    EXPECT_EQ(parseDataValue(DataFormat::Ascii, ""), 0);
    // A positive step moves to lower addresses and a negative one to higher; both stop at the
    // ends, 0x0000 and 0xFFFF, instead of wrapping.
    EXPECT_EQ(steppedStartAddress(0x0005, 16, 1), 0x0000);
    EXPECT_EQ(steppedStartAddress(0xFFF5, 16, -1), 0xFFFF);
    EXPECT_EQ(steppedStartAddress(0x8000, 16, -1), 0x8010);
}

TEST_F(Maintenance, WriteDataStopsAtTheFirstFailure) {
    goOnLine();
    logger.injectFault(loggersim::Outcome::Refused, 2);
    const std::uint16_t addresses[] = {0x8100, 0x8101, 0x8102};
    EXPECT_FALSE(WriteMemoryBytes(*device, prompts, addresses, 0x41));
    // The refused second write ends the loop, so 0x8102 is never requested.
    EXPECT_EQ(logger.requests().size(), 2u);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Failed to write data to LCU."});
    // The first byte stays written, as nothing is rolled back; address 0x8100 is header offset
    // 0x100.
    EXPECT_EQ(logger.header()[0x100], 0x41);
}

}  // namespace
}  // namespace logpull::test
