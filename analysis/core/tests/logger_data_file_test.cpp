/*
 * Checks where the sample blocks of a logger data file lie, how raw samples become doubles, and
 * how a new beacon table goes back into the header. The layout tests work out block positions and
 * lengths from the page and offset pairs of a header built in memory. The encoding tests choose a
 * sample format and decode little-endian bytes with it. The write tests use real files in a
 * scratch folder and compare their bytes before and after, because a write may touch the beacon
 * count and the times it sets and nothing else.
 */
#include "analysis/core/logger_data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::core {
namespace {

// A place in the sample data is a page and an offset, and a block's length is the distance between
// two such places. The offset may therefore be smaller at the end than at the start: from page 2,
// offset 100 to page 5, offset 40 is three pages less 60 bytes.
shared::LoggingTableEntry entry(std::uint16_t startPage, std::uint16_t startOffset, std::uint16_t endPage,
                                std::uint16_t endOffset) {
    shared::LoggingTableEntry e;
    e.SampleBytes = 2;
    e.StartPage = startPage;
    e.StartOffset = startOffset;
    e.EndPage = endPage;
    e.EndOffset = endOffset;
    return e;
}

// The magic sets the page size: three pages less 60 bytes are 3 * 16384 - 60 = 49092 for ZAQ LCU,
// but 3 * 8192 - 60 = 24516 for ZAQ ECU. With a wrap count of 1 the block runs to the start of the
// next entry and its own end is ignored: (5 - 1) * 16384 + (33768 - 32768) = 66536.
TEST(BlockLayout, BlockLengthsFromTheLoggingTable) {
    struct Case {
        const char* magic;
        std::int16_t wrap;
        shared::LoggingTableEntry first;
        shared::LoggingTableEntry next;
        std::int32_t length;
    } cases[] = {
        {"ZAQ LCU", 0, entry(1, 32768, 3, 32868), entry(3, 32868, 3, 32868), 32868},
        {"ZAQ LCU", 1, entry(1, 32768, 1, 40000), entry(5, 33768, 5, 33768), 66536},
        {"ZAQ LCU", 0, entry(2, 100, 5, 40), entry(5, 40, 5, 40), 49092},
        {"ZAQ ECU", 0, entry(2, 100, 5, 40), entry(5, 40, 5, 40), 24516},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magic << " wrap " << c.wrap << " length " << c.length);
        shared::CarConfig h;
        platform::storeText(h.FileMagic, c.magic);
        h.WrapCount = c.wrap;
        h.LoggingTableCount = 2;
        h.LoggingTable[0] = c.first;
        h.LoggingTable[1] = c.next;
        // Makes the second block one page long by either rule: its own end and the start of the
        // entry behind it both lie one page after its start. That third entry is past the table
        // count of 2.
        h.LoggingTable[1].EndPage = static_cast<std::uint16_t>(h.LoggingTable[1].StartPage + 1);
        h.LoggingTable[2] = c.next;
        h.LoggingTable[2].StartPage = static_cast<std::uint16_t>(c.next.StartPage + 1);
        auto layout = ComputeBlockLayout(h);
        ASSERT_TRUE(layout.ok()) << layout.message();
        // Positions count from 1, so the first byte behind the 16384-byte header is 16385.
        // SampleDataEnd is the position just past the last block.
        EXPECT_EQ(layout->Blocks[0].Position, 16385);
        EXPECT_EQ(layout->Blocks[0].Length, c.length);
        EXPECT_EQ(layout->Blocks[1].Position, 16385 + c.length);
        EXPECT_EQ(layout->SampleDataEnd, layout->Blocks[1].Position + layout->Blocks[1].Length);
    }
}

TEST(BlockLayout, EmptyTableEndsBehindTheHeader) {
    shared::CarConfig h;
    auto layout = ComputeBlockLayout(h);
    ASSERT_TRUE(layout.ok());
    EXPECT_TRUE(layout->Blocks.empty());
    EXPECT_EQ(layout->SampleDataEnd, 16385);
}

TEST(BlockLayout, FullWrappedTableEndsAtTheClosingEntryBehindTheTable) {
    testdata::LoggerDataWriter w;
    for (int k = 0; k < 128; ++k)
        w.channel(static_cast<std::int16_t>(k), 3, 2, testdata::samplesI16({1, 2, 3}));
    // In a wrapped file a block ends where the next entry starts. Block 127 is the last of a full
    // table, so its end has to come from the closing entry. Its three 2-byte samples give the
    // length 6.
    w.edit([](shared::CarConfig& c) { c.WrapCount = 1; });
    const auto h = w.header();
    const auto bytes = h.toBytes();
    // The closing entry's start lies in the words at 4100 and 4102.
    const std::uint16_t closingOffset = static_cast<std::uint16_t>(bytes[4100] | (bytes[4101] << 8));
    const std::uint16_t closingPage = static_cast<std::uint16_t>(bytes[4102] | (bytes[4103] << 8));
    // Offsets count from 0x8000 and the samples begin on page 1. One page is taken off again in
    // the last comparison, which leaves the number of sample bytes on both sides.
    const std::int64_t closing = static_cast<std::int64_t>(closingPage) * 16384 + (closingOffset - 0x8000);
    auto layout = ComputeBlockLayout(h);
    ASSERT_TRUE(layout.ok());
    ASSERT_EQ(layout->Blocks.size(), 128u);
    EXPECT_EQ(layout->Blocks[127].Length, 6);
    EXPECT_EQ(layout->SampleDataEnd - 16385, closing - 16384);
}

TEST(BlockLayout, ImpossibleCountsAndPositionsAreRefused) {
    shared::CarConfig tooMany;
    // A full table of 128 entries is accepted, so 129 is the first count that is too high.
    tooMany.LoggingTableCount = 129;
    EXPECT_FALSE(ComputeBlockLayout(tooMany).ok());
    shared::CarConfig negative;
    negative.LoggingTableCount = -1;
    EXPECT_FALSE(ComputeBlockLayout(negative).ok());
    shared::CarConfig backwards;
    backwards.LoggingTableCount = 1;
    // The end lies three pages before the start, which would make the length -49152.
    backwards.LoggingTable[0] = entry(5, 32768, 2, 32768);
    EXPECT_FALSE(ComputeBlockLayout(backwards).ok());
}

// Four bytes do not settle the format by themselves; the channel id decides. Ids 128, 200 and 224
// are floats, while 20, 158 and 225 are integers, so 158 is an exception between float ids. In a
// converted file 158 and 20 are floats too. A width with no format, such as 3, gives None.
TEST(SampleEncoding, ByBytesAndChannelId) {
    struct Case {
        std::int16_t bytes;
        std::int16_t id;
        bool converted;
        SampleEncoding expected;
    } cases[] = {
        {1, 5, false, SampleEncoding::UInt8},    {2, 5, false, SampleEncoding::Int16},
        {4, 158, false, SampleEncoding::Int32},  {4, 200, false, SampleEncoding::Float32},
        {4, 20, false, SampleEncoding::Int32},   {4, 224, false, SampleEncoding::Float32},
        {4, 225, false, SampleEncoding::Int32},  {4, 128, false, SampleEncoding::Float32},
        {4, 158, true, SampleEncoding::Float32}, {4, 20, true, SampleEncoding::Float32},
        {8, 20, false, SampleEncoding::Float64}, {3, 20, false, SampleEncoding::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, id " << c.id);
        EXPECT_EQ(EncodingOf(c.bytes, c.id, c.converted), c.expected);
    }
}

TEST(SampleEncoding, DecodesLittleEndianValues) {
    // The caller sizes the output to the number of samples, here three for each call, and every
    // decode overwrites the values of the one before.
    std::vector<double> out(3);
    DecodeSamples(SampleEncoding::Int16, testdata::samplesI16({-2, 300, 7}), out);
    EXPECT_EQ(out, (std::vector<double>{-2, 300, 7}));
    DecodeSamples(SampleEncoding::UInt8, testdata::samplesU8({255, 0, 9}), out);
    EXPECT_EQ(out, (std::vector<double>{255, 0, 9}));
    // These floats are exact in binary, so they can be compared with == after widening to double.
    DecodeSamples(SampleEncoding::Float32, testdata::samplesF32({1.5f, -0.25f, 3.0f}), out);
    EXPECT_EQ(out, (std::vector<double>{1.5, -0.25, 3.0}));
    // -70000 does not fit in 16 bits, so a decoder that read two bytes or lost the sign would fail
    // here.
    DecodeSamples(SampleEncoding::Int32, testdata::samplesI32({-70000, 1, 2}), out);
    EXPECT_EQ(out[0], -70000.0);
}

TEST(BeaconTableWrite, WritesTheTableInPlaceWithTheFilesOwnOffset) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    // Wrap flag 2, logged time 100,000, wrap time 60,000: the file's time 0 is logger time 70,000.
    testdata::LoggerDataWriter w;
    w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(50, 7)))
        .loggedTime(100000)
        .beacons({1, 2, 3, 4});
    w.edit([](shared::CarConfig& h) {
        h.WrapCount = 2;
        h.WrapTime = 60000;
    });
    ASSERT_TRUE(w.write(path).ok());
    const auto before = *platform::readFile(path);

    // Lap starts are in the file's time and are stored as logger time, so 10,000 + 70,000 gives
    // 80,000. The old table has four beacons and the new one two, which leaves two old entries to
    // check.
    const std::vector<std::int32_t> starts{10000, 29500};
    std::vector<std::uint8_t> headerRead(before.begin(), before.begin() + shared::CarConfig::kSize);
    ASSERT_TRUE(
        WriteBeaconTable(path, MarkOf(*shared::CarConfig::fromBytes(before), 0), headerRead, starts).ok());
    const auto after = *platform::readFile(path);
    ASSERT_EQ(after.size(), before.size());
    const auto h = *shared::CarConfig::fromBytes(after);
    EXPECT_EQ(h.BeaconCount, 2);
    EXPECT_EQ(h.BeaconTimes[0], 80000);
    EXPECT_EQ(h.BeaconTimes[1], 99500);
    EXPECT_EQ(h.BeaconTimes[2], 3) << "entries past the count keep what they held";
    EXPECT_EQ(h.BeaconTimes[3], 4);
    // The 16-bit count lies at 0x4A and the two 32-bit times at 0x500 to 0x507. Everything else,
    // samples included, must equal the earlier copy.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool table = (i >= 0x4A && i < 0x4C) || (i >= 0x500 && i < 0x508);
        if (!table) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
}

TEST(BeaconTableWrite, AFileThatIsNotTheOpenedOneIsLeftByteForByte) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("RUN.DAT");
    const std::vector<std::int32_t> starts{1000, 2500};
    testdata::LoggerDataWriter opened;
    const auto mark =
        MarkOf(*shared::CarConfig::fromBytes(opened.loggedTime(3000).beacons({1000}).bytes()), 0);
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> bytes;
    } cases[] = {
        {"another magic",
         [] {
             testdata::LoggerDataWriter w;
             w.loggedTime(3000).beacons({1000});
             w.edit([](shared::CarConfig& h) { platform::storeText(h.FileMagic, "ZAQ ECU"); });
             return w.bytes();
         }},
        {"the older layout",
         [] {
             auto image = testdata::oldCarImage("7.2.0");
             // Padding the image beyond the header size means that its length alone does not tell
             // it apart from a current file.
             image.resize(shared::CarConfig::kSize + 100, 0x55);
             return image;
         }},
        {"another outing",
         [] {
             testdata::LoggerDataWriter w;
             return w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(40, 9)))
                 .loggedTime(3000)
                 .bytes();
         }},
        {"shorter than a header",
         [] {
             testdata::LoggerDataWriter w;
             auto b = w.loggedTime(3000).bytes();
             // One byte less than a header is the longest file that is still too short.
             b.resize(shared::CarConfig::kSize - 1);
             return b;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = c.bytes();
        ASSERT_TRUE(platform::writeFileAt(path, 0, bytes).ok());
        std::vector<std::uint8_t> headerRead;
        const auto written = WriteBeaconTable(path, mark, headerRead, starts);
        ASSERT_FALSE(written.ok());
        // The program's words, then the file and the reason.
        EXPECT_TRUE(written.message().starts_with(std::string(kUnableToOpenFileText) + "\n" + path))
            << written.message();
        EXPECT_EQ(*platform::readFile(path), bytes);
        // Removing the file lets the next case start afresh and leaves the path empty for the
        // missing-file check after the loop.
        std::filesystem::remove(path);
    }
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(WriteBeaconTable(path, mark, none, starts).ok());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file is not made";
}

}  // namespace
}  // namespace analysis::core
