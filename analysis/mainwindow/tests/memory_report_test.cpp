// The logger memory report: the partition of the logger memory among the logging table's
// entries, how it is printed, and which header it is taken from.

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/mainwindow/memory_report.h"
#include "platform/ui/recording_surface.h"
#include "session_fixture.h"
#include "shared/car_image_file.h"

namespace analysis::mainwindow {
namespace {

// Checks the rows PartitionRows works out from a logging table, how DrawMemoryReport places such
// rows, and which header CurrentOutingMemoryRows starts from. headerOf and outingNamed build the
// two inputs in memory, so the arithmetic is tested without a file; a table entry is written as
// channel id, rate code and bytes per sample. The fixture tests at the end go through real files
// and compare with PartitionRows on the same header, so they rest on the figures proved by the
// earlier tests.
shared::CarConfig headerOf(std::int16_t memoryCode,
                           std::initializer_list<shared::LoggingTableEntry> entries) {
    shared::CarConfig h;
    h.MemorySizeCode = static_cast<std::uint16_t>(memoryCode);
    h.LoggingTableCount = static_cast<std::int16_t>(entries.size());
    std::size_t i = 0;
    for (const auto& e : entries) h.LoggingTable[i++] = e;
    return h;
}

// The name field has a fixed length and is padded with blanks, without a terminator, so it is
// filled first and only the characters of the name are copied over it. A name must fit the field,
// as nothing here cuts it.
core::OutingRecord outingNamed(std::initializer_list<const char*> names) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    for (const char* name : names) {
        core::ChannelRecord c;
        c.ChannelName.fill(' ');
        std::memcpy(c.ChannelName.data(), name, std::strlen(name));
        o.Channels.push_back(c);
    }
    o.LoggedChannelCount = static_cast<std::int16_t>(o.Channels.size());
    o.ChannelCount = o.LoggedChannelCount;
    return o;
}

// The name as a report cell shows it, 32 characters wide. A longer name must not be passed: the
// subtraction is unsigned and would wrap round.
std::string padded(const char* name) { return std::string(name) + std::string(32 - std::strlen(name), ' '); }

TEST(MemoryReport, RegionsFollowEachOtherInProportionToTheirByteRates) {
    // 2 MB of memory, 2,080,768 bytes behind the first page; 2,000 and 200 bytes a second.
    const auto h = headerOf(4, {{3, 0, 2}, {4, 3, 2}});
    const auto rows = PartitionRows(h, outingNamed({"Oil Temp", "Water Temp"}));
    ASSERT_EQ(rows.size(), 2u);
    // 2,080,768 * 2000 / 2200 is 1,891,607.3, rounded down to a multiple of 4: 1,891,604. The
    // start, 16384, is one whole page of 16384 bytes, hence page 1 and address 8000.
    EXPECT_EQ(rows[0],
              (MemoryReportRow{"3", padded("Oil Temp"), "1000", "8000", "1", "16384", "1891604", "1.02"}));
    // Starts where the first region ends, 16384 + 1,891,604 = 1,907,988. That is 116 pages and
    // 7,444 (hex 1D14) bytes, which on top of hex 8000 gives 9D14.
    EXPECT_EQ(rows[1], (MemoryReportRow{"4", padded("Water Temp"), "100", "9D14", "116", "1907988", "189160",
                                        "2.82"}));
    // The rounding down to whole words leaves the last 4 bytes unused.
    EXPECT_EQ(1907988 + 189160, 4 * 524288 - 4);
}

TEST(MemoryReport, AnEntryThatIsOffTakesNoMemory) {
    // Rate code 255 turns an entry off. It keeps its row, with rate and size 0, and the other
    // entry gets all the memory behind the first page.
    const auto rows = PartitionRows(headerOf(4, {{3, 255, 2}, {4, 3, 2}}), outingNamed({"A", "B"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "0");
    EXPECT_EQ(rows[0][6], "0");
    EXPECT_EQ(rows[1][5], "16384");  // starts where the entry that is off would have
    EXPECT_EQ(rows[1][6], std::to_string(2080768));
}

TEST(MemoryReport, TablesThatCannotBePartitionedListNothing) {
    const struct {
        const char* what;
        shared::CarConfig header;
    } cases[] = {
        {"no entries", headerOf(4, {})},
        {"every entry off", headerOf(4, {{3, 255, 2}, {4, 255, 4}})},
        {"more entries than the table holds",
         [] {
             auto h = headerOf(4, {{3, 0, 2}});
             // Only the count is raised; it has to be refused before it is used to walk the table.
             h.LoggingTableCount = 129;
             return h;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(PartitionRows(c.header, outingNamed({"A", "B"})).empty());
    }
}

TEST(MemoryReport, WithoutChannelRecordsTheListingEndsAfterTheFirstId) {
    const auto rows = PartitionRows(headerOf(4, {{3, 0, 2}, {4, 3, 2}}), core::OutingRecord{});
    ASSERT_EQ(rows.size(), 1u);
    // The row holds the id alone and its other cells stay empty; the second entry gets no row at
    // all.
    EXPECT_EQ(rows[0], MemoryReportRow{"3"});
}

TEST(MemoryReport, RowsRunDownTheColumnsAndContinueInABlockToTheRight) {
    std::vector<MemoryReportRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({"id" + std::to_string(i), "N", "1", "8000", "1", "2", "3", "1.00"});
    // Rows at 500, 700 and 900 fit above 1,800 - 750; the row after 900 moves to the right.
    platform::ui::RecordingSurface surface(20000, 1800);
    // The row after 900 would stand at 1,100, past the limit of 1,050, so it starts again at 500,
    // shifted right by 7,430.
    DrawMemoryReport(surface, rows);
    EXPECT_EQ(surface.clearCount(), 1);
    const struct {
        const char* text;
        double x, y;
    } expected[] = {{"id0", 120, 500},
                    {"id1", 120, 700},
                    {"id2", 120, 900},
                    {"id3", 120 + 7430, 500},
                    {"id4", 120 + 7430, 700}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const auto* item = surface.findText(e.text);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->x1, e.x);
        EXPECT_EQ(item->y1, e.y);
    }
    // The columns stand under their headings.
    const auto texts = surface.itemsOf(platform::ui::DrawnItem::Kind::Text);
    // Five rows of eight cells. The first eight texts are the row id0 from left to right, which is
    // what the loop below relies on.
    ASSERT_EQ(texts.size(), 40u);
    for (std::size_t c = 0; c < kMemoryColumns; ++c) EXPECT_EQ(texts[c].x1, kMemoryColumnLefts[c]);
}

class MemoryReportOfAnOuting : public test::SessionFixture {};

TEST_F(MemoryReportOfAnOuting, TheTableIsTheCurrentOutingsOwnNotTheLastFileRead) {
    // The current outing logs channels 3 and 4; another slot's file, opened after it, logs 7.
    const std::string own = writeOuting("OWN.DAT");
    testdata::LoggerDataWriter other;
    // The other file differs in channel, rate and memory size, so rows taken from its header could
    // not match those expected.
    other.channel(7, 1, 4, testdata::samplesI32(std::vector<std::int32_t>(1500, 1)))
        .loggedTime(3000)
        .edit([](shared::CarConfig& h) { h.MemorySizeCode = 8; });
    ASSERT_TRUE(other.write(dir.path() / "OTHER.DAT").ok());
    ASSERT_TRUE(openInto(0, 0, own));
    ASSERT_TRUE(openInto(0, 1, dir.file("OTHER.DAT")));
    session.CurrentOuting = 0;

    // A failed result becomes an empty list, so the size check below reports it before any row is
    // indexed.
    const auto rows = CurrentOutingMemoryRows(session).value_or(std::vector<MemoryReportRow>{});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "3");
    EXPECT_EQ(rows[0][1], padded("Oil Temp"));
    EXPECT_EQ(rows[1][0], "4");
    EXPECT_EQ(rows, PartitionRows(*shared::readCarImage(own), outing(0, 0)));

    session.CurrentOuting = 2;  // an empty slot has no file to report on
    EXPECT_EQ(CurrentOutingMemoryRows(session), std::vector<MemoryReportRow>{});
}

}  // namespace
}  // namespace analysis::mainwindow
