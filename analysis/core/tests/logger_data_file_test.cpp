#include "analysis/core/logger_data_file.h"

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "tools/testdata/logger_data_writer.h"

namespace analysis::core {
namespace {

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
        h.LoggingTable[1].EndPage = static_cast<std::uint16_t>(h.LoggingTable[1].StartPage + 1);
        h.LoggingTable[2] = c.next;
        h.LoggingTable[2].StartPage = static_cast<std::uint16_t>(c.next.StartPage + 1);
        auto layout = ComputeBlockLayout(h);
        ASSERT_TRUE(layout.ok()) << layout.message();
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
    w.edit([](shared::CarConfig& c) { c.WrapCount = 1; });
    const auto h = w.header();
    const auto bytes = h.toBytes();
    // The closing entry's start lies in the words at 4100 and 4102.
    const std::uint16_t closingOffset = static_cast<std::uint16_t>(bytes[4100] | (bytes[4101] << 8));
    const std::uint16_t closingPage = static_cast<std::uint16_t>(bytes[4102] | (bytes[4103] << 8));
    const std::int64_t closing = static_cast<std::int64_t>(closingPage) * 16384 + (closingOffset - 0x8000);
    auto layout = ComputeBlockLayout(h);
    ASSERT_TRUE(layout.ok());
    ASSERT_EQ(layout->Blocks.size(), 128u);
    EXPECT_EQ(layout->Blocks[127].Length, 6);
    EXPECT_EQ(layout->SampleDataEnd - 16385, closing - 16384);
}

TEST(BlockLayout, ImpossibleCountsAndPositionsAreRefused) {
    shared::CarConfig tooMany;
    tooMany.LoggingTableCount = 129;
    EXPECT_FALSE(ComputeBlockLayout(tooMany).ok());
    shared::CarConfig negative;
    negative.LoggingTableCount = -1;
    EXPECT_FALSE(ComputeBlockLayout(negative).ok());
    shared::CarConfig backwards;
    backwards.LoggingTableCount = 1;
    backwards.LoggingTable[0] = entry(5, 32768, 2, 32768);
    EXPECT_FALSE(ComputeBlockLayout(backwards).ok());
}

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
    std::vector<double> out(3);
    DecodeSamples(SampleEncoding::Int16, testdata::samplesI16({-2, 300, 7}), out);
    EXPECT_EQ(out, (std::vector<double>{-2, 300, 7}));
    DecodeSamples(SampleEncoding::UInt8, testdata::samplesU8({255, 0, 9}), out);
    EXPECT_EQ(out, (std::vector<double>{255, 0, 9}));
    DecodeSamples(SampleEncoding::Float32, testdata::samplesF32({1.5f, -0.25f, 3.0f}), out);
    EXPECT_EQ(out, (std::vector<double>{1.5, -0.25, 3.0}));
    DecodeSamples(SampleEncoding::Int32, testdata::samplesI32({-70000, 1, 2}), out);
    EXPECT_EQ(out[0], -70000.0);
}

}  // namespace
}  // namespace analysis::core
