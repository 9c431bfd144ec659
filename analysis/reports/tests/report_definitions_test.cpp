#include "analysis/reports/report_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::reports {
namespace {

using test_support::ScratchDir;

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    auto bytes = platform::readFile(path);
    EXPECT_TRUE(bytes.ok()) << bytes.message();
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

void putFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFileAtomically(path, bytes).ok());
}

std::string text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

std::int16_t i16At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

/// A header with the magic field given, then `records` records named "R0", "R1"... and `extra`
/// bytes of a record cut short.
std::vector<std::uint8_t> definitionFile(const std::string& magic, int records, int extra = 0) {
    std::vector<std::uint8_t> bytes(128 + 684 * records + extra, 0);
    std::fill(bytes.begin(), bytes.begin() + 32, ' ');
    std::copy(magic.begin(), magic.end(), bytes.begin());
    for (int k = 0; k < records; ++k) {
        const std::string name = "R" + std::to_string(k);
        const std::size_t at = 128 + 684 * static_cast<std::size_t>(k);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + 40), ' ');
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        bytes[at + 40] = static_cast<std::uint8_t>(k % 5);
    }
    return bytes;
}

struct ReportFileTest : ::testing::Test {
    ScratchDir dir;
    ReportFileSite site{dir.file("Reports"), "1.2.3"};
    std::string path() const { return site.ReportDirectory + "/EXCEL.RPT"; }
};

TEST(ReportDefinitionNames, NameEveryKindAndFallBackOutsideTheTables) {
    const struct {
        std::int16_t kind;
        const char* report;
        const char* statistic;
        const char* segment;
    } cases[] = {
        {0, "Lap", "Max", "Corners"},   {1, "Global", "Min", "Straight"}, {2, "Splits", "Avg", "Segments"},
        {3, "Event", "Entry", " --- "}, {4, "Track", "Exit", " --- "},    {5, "", "Delta", " --- "},
        {6, "", "At Same", " --- "},    {7, "", "Middle", " --- "},       {8, "", "Std Dev", " --- "},
        {9, "", " --- ", " --- "},      {-1, "", " --- ", " --- "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ReportKindName(c.kind), c.report);
        EXPECT_EQ(StatisticName(c.kind), c.statistic);
        EXPECT_EQ(SegmentKindName(c.kind), c.segment);
    }
}

TEST_F(ReportFileTest, FirstStartCreatesTheFolderAndAHeaderOnlyFile) {
    ReportDefinitionTable table;
    auto state = ReadReportDefinitions(table, site);
    ASSERT_TRUE(state.ok()) << state.message();
    EXPECT_EQ(*state, DefinitionFileState::Created);
    EXPECT_EQ(table.ReportCount, 0);
    EXPECT_EQ(table.Definitions.size(), 1u);  // the blank position 0

    const auto bytes = fileBytes(path());
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(text(bytes, 0, 32), "Excel Report                    ");
    EXPECT_EQ(text(bytes, 32, 8), std::string("1.2.3   "));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 40, bytes.end()), std::vector<std::uint8_t>(88, 0));
}

TEST_F(ReportFileTest, WritesEachDefinitionAsItsRecordByteForByte) {
    ReportDefinitionTable table;
    table.rebuild(2);
    table.HeaderReserved[0] = 0xAB;
    table.HeaderReserved[87] = 0xCD;
    ReportDefinition& d = table.Definitions[1];
    d = ReportDefinition::fresh();
    d.setName("Brakes");
    d.ReportKind = kEventReport;
    d.Reserved = -2;
    d.ChannelEntries[0].setChannelName("Brake Press F");
    d.ChannelEntries[0].StatisticKind = kStatStdDev;
    d.ChannelEntries[0].SegmentKind = kNoSegment;
    d.ChannelEntries[31].StatisticKind = -300;
    d.OpenFlag = true;  // run state never reaches the file
    d.LabelPositionsFlag = true;
    table.Definitions[2].setName("spare, not written");
    ASSERT_TRUE(WriteReportDefinitions(table, site).ok());

    const auto bytes = fileBytes(path());
    ASSERT_EQ(bytes.size(), 128u + 2 * 684);
    EXPECT_EQ(bytes[40], 0xAB);
    EXPECT_EQ(bytes[127], 0xCD);
    EXPECT_EQ(text(bytes, 128, 40), std::string(40, ' '));  // the blank definition 0
    const std::size_t r = 128 + 684;
    EXPECT_EQ(text(bytes, r, 40), "Brakes" + std::string(34, ' '));
    EXPECT_EQ(i16At(bytes, r + 40), 3);
    EXPECT_EQ(i16At(bytes, r + 42), -2);
    EXPECT_EQ(text(bytes, r + 44, 16), "Brake Press F   ");
    EXPECT_EQ(i16At(bytes, r + 60), 8);
    EXPECT_EQ(i16At(bytes, r + 62), 3);
    EXPECT_EQ(text(bytes, r + 64, 16), "empty           ");
    EXPECT_EQ(text(bytes, r + 44 + 20 * 31, 16), "empty           ");
    EXPECT_EQ(i16At(bytes, r + 44 + 20 * 31 + 16), -300);

    // Read back: the same definitions, the spare position blank, no run state.
    ReportDefinitionTable again;
    auto state = ReadReportDefinitions(again, site);
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(*state, DefinitionFileState::Read);
    ASSERT_EQ(again.ReportCount, 2);
    ASSERT_EQ(again.Definitions.size(), 3u);
    EXPECT_EQ(again.Definitions[1].name(), "Brakes");
    EXPECT_EQ(again.Definitions[1].ChannelEntries, d.ChannelEntries);
    EXPECT_EQ(again.Definitions[1].Reserved, -2);
    EXPECT_FALSE(again.Definitions[1].OpenFlag);
    EXPECT_FALSE(again.Definitions[1].LabelPositionsFlag);
    EXPECT_EQ(again.Definitions[2].name(), "");
    EXPECT_EQ(again.HeaderReserved, table.HeaderReserved);
    // Writing the read table gives the same bytes.
    ASSERT_TRUE(WriteReportDefinitions(again, site).ok());
    EXPECT_EQ(fileBytes(path()), bytes);
}

TEST_F(ReportFileTest, CountsOnlyWholeRecords) {
    std::filesystem::create_directories(site.ReportDirectory);
    const struct {
        int records;
        int extra;
        int count;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {3, 0, 3}, {2, 341, 2}, {2, 342, 2}, {2, 343, 2}, {1, 683, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " + " + std::to_string(c.extra));
        putFile(path(), definitionFile("Excel Report", c.records, c.extra));
        ReportDefinitionTable table;
        auto state = ReadReportDefinitions(table, site);
        ASSERT_TRUE(state.ok());
        EXPECT_EQ(table.ReportCount, c.count);
        ASSERT_EQ(table.Definitions.size(), static_cast<std::size_t>(c.count) + 1);
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(table.Definitions[static_cast<std::size_t>(k)].name(), "R" + std::to_string(k));
            EXPECT_EQ(table.Definitions[static_cast<std::size_t>(k)].ReportKind, k % 5);
        }
    }
}

TEST_F(ReportFileTest, FindsTheMagicAnywhereInItsFieldInExactCase) {
    std::filesystem::create_directories(site.ReportDirectory);
    const struct {
        const char* magic;
        bool accepted;
    } cases[] = {
        {"Excel Report", true}, {"xx Excel Report", true}, {"EXCEL REPORT", false}, {"Excel  Report", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic);
        putFile(path(), definitionFile(c.magic, 1));
        ReportDefinitionTable table;
        table.rebuild(2);
        table.Definitions[0].setName("kept");
        auto state = ReadReportDefinitions(table, site);
        ASSERT_TRUE(state.ok());
        EXPECT_EQ(*state, c.accepted ? DefinitionFileState::Read : DefinitionFileState::Foreign);
        EXPECT_EQ(table.ReportCount, c.accepted ? 1 : 0);
        EXPECT_EQ(table.Definitions[0].name(), c.accepted ? "R0" : "kept");
    }
}

TEST_F(ReportFileTest, AFileWithoutTheMagicIsReplacedOnlyWhenTheCallerSaysSo) {
    std::filesystem::create_directories(site.ReportDirectory);
    const auto foreign = definitionFile("Something else", 3);
    putFile(path(), foreign);
    ReportDefinitionTable table;
    ASSERT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Foreign);
    EXPECT_TRUE(table.Definitions.empty());  // a table without positions
    table.rebuild(0);

    const auto refused = WriteReportDefinitions(table, site);
    EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
    EXPECT_EQ(fileBytes(path()), foreign);

    ASSERT_TRUE(WriteReportDefinitions(table, site, platform::WriteIntent::Confirmed).ok());
    EXPECT_EQ(fileBytes(path()).size(), 128u);
}

// Only where nothing is at the path does the first start make the file. A file that is there but
// cannot be read stays as it is at start and against every write the user has not confirmed,
// and reads as before once it is back.
TEST_F(ReportFileTest, OnlyAMissingFileIsMadeAndAnUnusableOneIsKept) {
    std::filesystem::create_directories(site.ReportDirectory);
    const auto stored = definitionFile("Excel Report", 2);
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        // The file holds no count: one cut short reads as the whole records it still holds.
        if (form.form == test_support::FileForm::CutShort) continue;
        const test_support::MadeFileForm made(path(), form, stored);
        if (!made) continue;
        const auto before = test_support::snapshotFolder(site.ReportDirectory);
        ReportDefinitionTable table;
        auto read = ReadReportDefinitions(table, site);
        EXPECT_TRUE(!read.ok() || *read == DefinitionFileState::Foreign);
        if (!read.ok()) {
            EXPECT_NE(read.message().find(path()), std::string::npos) << read.message();
        }
        EXPECT_EQ(table.ReportCount, 0);
        EXPECT_TRUE(ReportDefinitionFileState(site).isUnusable());
        table.rebuild(0);
        EXPECT_EQ(WriteReportDefinitions(table, site).code(), platform::ErrorCode::Refused);
        EXPECT_EQ(test_support::snapshotFolder(site.ReportDirectory), before);

        test_support::restoreFile(path(), stored);
        ASSERT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Read);
        EXPECT_EQ(table.ReportCount, 2);
    }
    std::filesystem::remove(path());
    ReportDefinitionTable table;
    EXPECT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Created);
    EXPECT_EQ(fileBytes(path()).size(), 128u);
}

TEST_F(ReportFileTest, AFailedWriteLeavesTheStoredDefinitionsAsTheyWere) {
    std::filesystem::create_directories(site.ReportDirectory);
    const auto stored = definitionFile("Excel Report", 2);
    putFile(path(), stored);
    ReportDefinitionTable table;
    table.rebuild(3);
    {
        // The disk fills up half way through the new contents.
        test_support::FileSizeLimit full(1000);
        EXPECT_FALSE(WriteReportDefinitions(table, site).ok());
    }
    EXPECT_EQ(fileBytes(path()), stored);
}

// A first start that cannot make the file says which file and why: a reports folder that is a
// link to a share that is offline, or a folder the user may not write.
TEST_F(ReportFileTest, AFileThatCannotBeMadeIsSaidWithItsNameAndTheReason) {
    site.ReportDirectory = dir.file("Reports");
    std::filesystem::create_symlink(dir.file("share/offline/Reports"), site.ReportDirectory);
    ReportDefinitionTable table;
    auto read = ReadReportDefinitions(table, site);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.message().find(path()), std::string::npos) << read.message();
    EXPECT_NE(read.message().find("is a link to " + dir.file("share/offline/Reports") +
                                  ", which cannot be reached"),
              std::string::npos)
        << read.message();
    EXPECT_EQ(read.message().find("exists"), std::string::npos) << read.message();

    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "no ordinary user to run as";
    std::filesystem::remove(site.ReportDirectory);
    std::filesystem::create_directories(site.ReportDirectory);
    test_support::giveToUser(dir.path(), *user);
    std::filesystem::permissions(site.ReportDirectory, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const auto said = test_support::runAsUser(*user, [&] {
        ReportDefinitionTable fresh;
        auto made = ReadReportDefinitions(fresh, site);
        return made.ok() ? std::string("made") : made.message();
    });
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "Can't save the report definition file " + path() + ": Permission denied");
}

TEST_F(ReportFileTest, CreatesTheConfiguredReportsFolder) {
    site.ReportDirectory = dir.file("team/reports 2026");
    ReportDefinitionTable table;
    table.rebuild(0);
    ASSERT_TRUE(WriteReportDefinitions(table, site).ok());
    EXPECT_TRUE(std::filesystem::is_regular_file(path()));
}

TEST(ReportDefinitionTable, ClearReportSegmentsClearsOnlyTheFlags) {
    ReportDefinitionTable table;
    table.ClearReportSegments();  // no positions at all: nothing to do
    table.rebuild(2);
    for (auto& d : table.Definitions) {
        d.LabelPositionsFlag = true;
        d.SavedLabelX[5] = 77;
    }
    table.ClearReportSegments();
    EXPECT_FALSE(table.Definitions[0].LabelPositionsFlag);
    EXPECT_FALSE(table.Definitions[1].LabelPositionsFlag);
    EXPECT_EQ(table.Definitions[1].SavedLabelX[5], 77);
}

TEST(ReportDefinition, ListsEveryEntryWhoseNameLacksEmpty) {
    ReportDefinition d = ReportDefinition::fresh();
    EXPECT_EQ(d.listedEntryCount(), 0);
    d.ChannelEntries[0].setChannelName("RPM");
    d.ChannelEntries[1].setChannelName("Oil Temp");
    d.ChannelEntries[2].setChannelName("Tank empty");  // holds "empty": not counted
    d.ChannelEntries[3].setChannelName("Empty Load");  // other case: counted
    EXPECT_EQ(d.listedEntryCount(), 3);
}

}  // namespace
}  // namespace analysis::reports
