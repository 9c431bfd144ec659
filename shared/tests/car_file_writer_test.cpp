/*
 * Builds car records with testdata::CarFileWriter and checks the logging regions and texts it lays
 * down, both in the record and in the bytes from toBytes. Channels are added in order and build
 * turns them into table entries, each region starting where the one before ends. A further entry,
 * not included in LoggingTableCount, marks the end of the last region.
 */
#include "tools/testdata/car_file_writer.h"

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"

namespace {

// Later tests read sample blocks by these regions, so their layout must be the download
// program's: back to back from byte 16,384 and closed by the entry behind the last one.
TEST(CarFileWriter, LaysOutRegionsBackToBackWithAClosingEntry) {
    const auto record = testdata::CarFileWriter()
                            .channel({3, 3, 2, 100})
                            .channel({128, 5, 4, 5000})
                            .channel({256, 9, 1, 0})
                            .build();
    ASSERT_EQ(record.LoggingTableCount, 3);
    EXPECT_EQ(platform::fetchText(record.FileMagic), "ZAQ LCU");
    EXPECT_EQ(record.MemorySizeCode, 4);
    const auto& t = record.LoggingTable;
    EXPECT_EQ(t[0].StartOffset, 0x8000);
    EXPECT_EQ(t[0].StartPage, 1);
    // Length is sample bytes times sample count: 2 * 100 = 200 here, 4 * 5000 = 20000 for the
    // next, and 0 for a channel without samples.
    EXPECT_EQ(shared::regionByteLength(t[0]), 200);
    EXPECT_EQ(shared::regionByteLength(t[1]), 20000);
    EXPECT_EQ(shared::regionByteLength(t[2]), 0);
    EXPECT_EQ(t[1].StartOffset, t[0].EndOffset);
    EXPECT_EQ(t[1].StartPage, t[0].EndPage);
    EXPECT_EQ(t[2].StartPage, t[1].EndPage);
    EXPECT_EQ(shared::decodeMemoryPosition({t[3].StartOffset, t[3].StartPage}), 16384 + 200 + 20000);
    // Equal start and end offsets make the closing entry an empty region.
    EXPECT_EQ(t[3].EndOffset, t[3].StartOffset);
}

TEST(CarFileWriter, FullTableClosesInTheReservedText) {
    testdata::CarFileWriter writer;
    for (std::int16_t id = 0; id < 128; ++id) writer.channel({id, 3, 2, 10});
    const auto record = writer.build();
    // Index 128 lies past the 128-entry table, so the entry is fetched through loggingEntry and
    // not by indexing LoggingTable.
    auto closing = record.loggingEntry(128);
    ASSERT_TRUE(closing.ok());
    EXPECT_EQ(shared::decodeMemoryPosition({closing->StartOffset, closing->StartPage}), 16384 + 128 * 20);
    const auto image = record.toBytes();
    // The table's 128 entries of 12 bytes end at 0x1000, so the closing entry begins there and its
    // StartOffset is at +4.
    EXPECT_EQ(image[0x1004] | (image[0x1005] << 8), closing->StartOffset);
}

TEST(CarFileWriter, TextsFillTheirFieldsWithoutTerminator) {
    const auto record = testdata::CarFileWriter()
                            .names("ABCDEFGHIJKLMNOPQ", "Track", "Car")
                            .edit([](shared::CarConfig& c) {
                                platform::storeText(c.LoggerText, std::string(30, 'L'));
                                platform::storeText(c.Comment1, std::string(32, '1'));
                            })
                            .build();
    const auto image = record.toBytes();
    // The 17-letter name loses its Q, and the track name follows at once in the next byte.
    EXPECT_EQ(std::string(image.begin() + 0x118, image.begin() + 0x128), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(image.begin() + 0x128, image.begin() + 0x12D), "Track");
    EXPECT_EQ(std::string(image.begin() + 0x24, image.begin() + 0x40), std::string(28, 'L'));
    // Two of the 30 letters do not fit the 28-byte field and must not spill into this byte.
    EXPECT_EQ(image[0x40], 0);
    EXPECT_EQ(std::string(image.begin() + 0x140, image.begin() + 0x160), std::string(32, '1'));
    EXPECT_EQ(image[0x160], ' ');
}

}  // namespace
