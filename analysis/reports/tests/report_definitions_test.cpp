#include "analysis/reports/report_definitions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/answered_boxes.h"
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
        // A record cut short is not kept, and the read says so.
        EXPECT_EQ(table.FileRead.isPartial(), c.extra != 0);
        if (c.extra != 0) {
            EXPECT_EQ(table.FileRead.notKept,
                      "its last " + std::to_string(c.extra) + " bytes, a report definition cut short");
        }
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

    ASSERT_TRUE(
        WriteReportDefinitions(table, site, platform::WriteIntent::Own.confirming(refused.error())).ok());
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
        const test_support::MadeFileForm made(path(), form, stored);
        if (!made) continue;  // said as a skipped case
        const auto before = test_support::snapshotFolder(site.ReportDirectory);
        ReportDefinitionTable table;
        auto read = ReadReportDefinitions(table, site);
        EXPECT_EQ(table.ReportCount, 0);
        if (form.form == test_support::FileForm::CutShort) {
            // The file holds no count: one cut inside its first record reads as the no whole
            // records it holds, and says it was read in part.
            ASSERT_TRUE(read.ok()) << read.message();
            EXPECT_EQ(*read, DefinitionFileState::Read);
            EXPECT_TRUE(table.FileRead.isPartial());
            EXPECT_TRUE(ReportDefinitionFileState(site).isPartial());
            EXPECT_EQ(SaveReportDefinitions(table, site).code(), platform::ErrorCode::Refused);
        } else {
            EXPECT_TRUE(!read.ok() || *read == DefinitionFileState::Foreign);
            if (!read.ok()) {
                EXPECT_NE(read.message().find(path()), std::string::npos) << read.message();
            }
            EXPECT_TRUE(ReportDefinitionFileState(site).isUnusable());
        }
        table.rebuild(0);
        table.Definitions[0].setName("added");
        table.ReportCount = 1;
        EXPECT_EQ(SaveReportDefinitions(table, site).code(), platform::ErrorCode::Refused);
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
    EXPECT_EQ(*said, "Can't save the report definition file " + path() + ": its folder " +
                         site.ReportDirectory + " cannot be written (Permission denied)");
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

// The definitions of a file read by one program and saved by it while another program saves the
// same file: each save writes only the definitions its user changed, each only over the record
// it read.
struct DefinitionSaveTest : ReportFileTest {
    void SetUp() override { std::filesystem::create_directories(site.ReportDirectory); }

    // The file of three definitions R0 to R2 read into a table, with its time an hour back.
    ReportDefinitionTable readThree() {
        putFile(path(), definitionFile("Excel Report", 3));
        std::filesystem::last_write_time(path(),
                                         std::filesystem::last_write_time(path()) - std::chrono::hours(1));
        ReportDefinitionTable table;
        EXPECT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Read);
        return table;
    }
    // Another program's save of the file: its definitions as it leaves them.
    // Definitions named as given, each otherwise as definitionFile makes the one of its number
    // ("R2 theirs" as "R2"), wherever it now stands.
    void theyLeave(const std::vector<std::string>& names) {
        auto bytes = definitionFile("Excel Report", static_cast<int>(names.size()));
        const std::string version = "9.9.9   ";
        std::copy(version.begin(), version.end(), bytes.begin() + 32);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string name = names[k] + std::string(40 - names[k].size(), ' ');
            const std::size_t at = 128 + 684 * k;
            std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            bytes[at + 40] = static_cast<std::uint8_t>(std::stoi(names[k].substr(1)) % 5);
        }
        test_support::saveMeanwhile(path(), bytes);
    }
    std::vector<std::string> namesInFile() {
        ReportDefinitionTable now;
        EXPECT_EQ(*ReadReportDefinitions(now, site), DefinitionFileState::Read);
        std::vector<std::string> names;
        for (int k = 0; k < now.ReportCount; ++k)
            names.push_back(now.Definitions[static_cast<std::size_t>(k)].name());
        return names;
    }
    static void remove(ReportDefinitionTable& table, std::size_t position) {
        table.Definitions.erase(table.Definitions.begin() + static_cast<std::ptrdiff_t>(position));
        --table.ReportCount;
    }
    static void add(ReportDefinitionTable& table, const std::string& name) {
        ReportDefinition d = ReportDefinition::fresh();
        d.setName(name);
        table.Definitions.insert(table.Definitions.begin() + table.ReportCount, d);
        ++table.ReportCount;
    }
};

TEST_F(DefinitionSaveTest, OnlyTheDefinitionsTheUserChangedAreWrittenAndOnlyOverWhatWasRead) {
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(ReportDefinitionTable&)> mine;  // the user's changes
        Names theirs;                                      // what another program left meanwhile
        platform::ErrorCode own;                           // the save of the program's own doing
        Names after;                                       // the file after it (or after Yes)
        const char* asked;                                 // the definition the refusal names
    } cases[] = {
        {"another definition changed and one added meanwhile: kept",
         [](ReportDefinitionTable& t) { t.Definitions[1].setName("R1 mine"); },
         {"R0", "R1", "R2 theirs", "R3 theirs"},
         platform::ErrorCode::None,
         {"R0", "R1 mine", "R2 theirs", "R3 theirs"},
         ""},
        {"a definition deleted and one added, another changed meanwhile: kept",
         [](ReportDefinitionTable& t) {
             remove(t, 0);
             add(t, "R9 mine");
         },
         {"R0", "R1", "R2 theirs"},
         platform::ErrorCode::None,
         {"R1", "R2 theirs", "R9 mine"},
         ""},
        // Definitions are told apart by name: one renamed by another program is another one.
        {"the same definition renamed meanwhile: asked, Yes writes the user's and keeps theirs",
         [](ReportDefinitionTable& t) { t.Definitions[1].setName("R1 mine"); },
         {"R0", "R1 theirs", "R2 theirs"},
         platform::ErrorCode::Changed,
         {"R0", "R1 theirs", "R2 theirs", "R1 mine"},
         "the report definition \"R1\""},
        // Renamed there, the definition the user deleted is gone from the file already: the one
        // of the new name is another, and stays; nothing is left to write.
        {"a definition the user deleted renamed meanwhile: theirs stays, nothing written",
         [](ReportDefinitionTable& t) { remove(t, 2); },
         {"R0", "R1 theirs", "R2 theirs"},
         platform::ErrorCode::None,
         {"R0", "R1 theirs", "R2 theirs"},
         ""},
        {"the definition the user changed deleted meanwhile: asked, Yes writes the user's",
         [](ReportDefinitionTable& t) { t.Definitions[2].setName("R2 mine"); },
         {"R0", "R1"},
         platform::ErrorCode::Changed,
         {"R0", "R1", "R2 mine"},
         "the report definition \"R2\""},
        {"another definition deleted meanwhile while the user deleted one: neither comes back",
         [](ReportDefinitionTable& t) { remove(t, 1); },
         {"R1", "R2"},
         platform::ErrorCode::None,
         {"R2"},
         ""},
        {"two definitions the user changed, changed meanwhile: both named",
         [](ReportDefinitionTable& t) {
             t.Definitions[0].setName("R0 mine");
             t.Definitions[2].setName("R2 mine");
         },
         {"R1"},
         platform::ErrorCode::Changed,
         {"R1", "R0 mine", "R2 mine"},
         "the report definition \"R0\" and the report definition \"R2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDefinitionTable table = readThree();
        c.mine(table);
        ASSERT_TRUE(hasDefinitionChanges(table));
        theyLeave(c.theirs);
        const auto theirs = fileBytes(path());
        const auto own = SaveReportDefinitions(table, site);
        EXPECT_EQ(own.code(), c.own) << own.message();
        if (c.own == platform::ErrorCode::Changed) {
            EXPECT_NE(own.message().find(path()), std::string::npos) << own.message();
            EXPECT_NE(own.message().find(c.asked), std::string::npos) << own.message();
            EXPECT_EQ(own.error().changes.size(),
                      std::string(c.asked).find(" and ") == std::string::npos ? 1u : 2u);
            EXPECT_EQ(fileBytes(path()), theirs);  // No: nothing written
            ASSERT_TRUE(
                SaveReportDefinitions(table, site, platform::WriteIntent::Own.confirming(own.error())).ok());
        }
        EXPECT_EQ(namesInFile(), c.after);
        if (c.after == c.theirs) {
            EXPECT_EQ(fileBytes(path()), theirs);
        } else {
            EXPECT_EQ(text(fileBytes(path()), 32, 8), "1.2.3   ");
        }
    }
}

TEST_F(DefinitionSaveTest, AFileOfAnotherShapeIsRefusedWithTheReason) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"random bytes", std::vector<std::uint8_t>(128 + 684 * 3, 0xA7),
         "it is not a report definition file"},
        {"cut inside a definition", definitionFile("Excel Report", 3, 300),
         "it ends inside a report definition"},
        {"cut inside the header", std::vector<std::uint8_t>(100, ' '),
         "shorter than a report definition file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDefinitionTable table = readThree();
        table.Definitions[0].setName("R0 mine");
        test_support::saveMeanwhile(path(), c.bytes);
        const auto refused = SaveReportDefinitions(table, site);
        EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
        EXPECT_NE(refused.message().find(c.reason), std::string::npos) << refused.message();
        EXPECT_EQ(fileBytes(path()), c.bytes);
    }
}

// A file that ends inside a definition is read in part: its whole definitions are read, and no
// save of the program's own goes over it; one the user confirmed keeps every whole definition.
TEST_F(DefinitionSaveTest, AFileReadInPartIsKeptUntilTheUserConfirms) {
    const auto cut = definitionFile("Excel Report", 3, 500);
    putFile(path(), cut);
    ReportDefinitionTable table;
    ASSERT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Read);
    ASSERT_EQ(table.ReportCount, 3);
    ASSERT_TRUE(table.FileRead.isPartial());
    EXPECT_EQ(table.FileRead.describePartial(),
              "The file " + path() +
                  " holds more than was read: its last 500 bytes, a report definition cut short");
    table.Definitions[1].setName("R1 mine");
    const auto refused = SaveReportDefinitions(table, site);
    EXPECT_EQ(refused.code(), platform::ErrorCode::Refused);
    EXPECT_EQ(fileBytes(path()), cut);
    ASSERT_TRUE(
        SaveReportDefinitions(table, site, platform::WriteIntent::Own.confirming(refused.error())).ok());
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"R0", "R1 mine", "R2"}));
    EXPECT_EQ(fileBytes(path()).size(), 128u + 3 * 684);
}

// What a box shows and what its answer covers. A save merges the definitions at the field: the
// user renames R1, another program changes R1's kind, before Report Setup opened (the file read
// again since, or not): both stand, and no box asks. Both change R1's kind: the box names the
// definition, the field and both values, and asks again when it changes again while the box is
// open; Yes writes only it. A Yes to a file read in part still asks about the field another
// program changed too.
TEST_F(DefinitionSaveTest, EachAnswerCoversExactlyWhatItsBoxShowed) {
    constexpr std::size_t kKindOfR1 = 128 + 684 + 40;
    const auto withKindOfR1 = [](std::vector<std::uint8_t> bytes, std::uint8_t kind) {
        bytes[kKindOfR1] = kind;
        return bytes;
    };
    const auto three = definitionFile("Excel Report", 3);
    const auto cut = definitionFile("Excel Report", 3, 500);
    const std::string kindOfR1 = "the report definition \"R1\", the report kind";
    const struct {
        const char* name;
        std::vector<std::uint8_t> read;        // the file when the program read it
        std::vector<std::uint8_t> meanwhile;   // another program's save, before the save
        bool readAgain;                        // the program reads the file again before the window opens
        std::int16_t kind;                     // the kind the user gives R1, 0: left as it is
        std::vector<std::uint8_t> whileAsked;  // another program's save while the first box is open
        std::vector<std::string> named;        // what the boxes name, none: no box
        bool askedAgain;                       // the first box and a later one name the field
        std::uint8_t kindAfter;                // R1's kind in the end
    } cases[] = {
        {"another field changed before the window opened, the file read again since",
         three,
         withKindOfR1(three, 4),
         true,
         0,
         {},
         {},
         false,
         4},
        {"another field changed since the window read the file",
         three,
         withKindOfR1(three, 4),
         false,
         0,
         {},
         {},
         false,
         4},
        {"the same field, changed again while the box is open",
         three,
         withKindOfR1(three, 4),
         false,
         2,
         withKindOfR1(three, 3),
         {kindOfR1},
         true,
         2},
        {"read in part, the same field changed meanwhile: Yes to the part read asks about it",
         cut,
         withKindOfR1(cut, 4),
         false,
         2,
         {},
         {"part read", kindOfR1},
         false,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(path(), c.read);
        ReportDefinitionTable table;
        ASSERT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Read);
        test_support::saveMeanwhile(path(), c.meanwhile);
        if (c.readAgain) {
            ASSERT_EQ(*ReadReportDefinitions(table, site), DefinitionFileState::Read);
        }
        table.Definitions[1].setName("R1 mine");
        if (c.kind != 0) table.Definitions[1].ReportKind = c.kind;
        const auto boxes = test_support::answerEveryBoxYes(
            path(),
            [&](const platform::WriteIntent& intent) { return SaveReportDefinitions(table, site, intent); },
            c.whileAsked.empty() ? std::function<void()>() : std::function<void()>([&] {
                test_support::saveMeanwhile(path(), c.whileAsked);
            }));
        ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
        EXPECT_EQ(boxes.shown.empty(), c.named.empty()) << boxes.said();
        for (const auto& part : c.named) EXPECT_TRUE(boxes.named(part)) << part << " in " << boxes.said();
        if (c.askedAgain) {
            EXPECT_TRUE(boxes.shown.size() >= 2 && boxes.named(kindOfR1, 0) &&
                        boxes.named(kindOfR1, static_cast<int>(boxes.shown.size()) - 1))
                << boxes.said();
        }
        EXPECT_EQ(namesInFile(), (std::vector<std::string>{"R0", "R1 mine", "R2"}));
        const auto after = fileBytes(path());
        ASSERT_GT(after.size(), kKindOfR1);
        EXPECT_EQ(after[kKindOfR1], c.kindAfter);
    }
}

TEST_F(DefinitionSaveTest, NothingChangedWritesNothingAndKeepsTheFilesTime) {
    ReportDefinitionTable table = readThree();
    const auto time = std::filesystem::last_write_time(path());
    table.Definitions[1].OpenFlag = true;  // run state is no change
    table.Definitions[2].LabelPositionsFlag = true;
    EXPECT_FALSE(hasDefinitionChanges(table));
    ASSERT_TRUE(SaveReportDefinitions(table, site).ok());
    EXPECT_EQ(fileBytes(path()), definitionFile("Excel Report", 3));
    EXPECT_TRUE(std::filesystem::last_write_time(path()) == time);
}

// Another program's save lands at a random moment during each of 200 saves: each save is
// written before the other one, or refused as changed meanwhile (and so asked); none is lost
// without a word.
TEST_F(DefinitionSaveTest, ASaveRacingAnotherWriterIsNeverLostWithoutAWord) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 1500);
    int refusals = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const bool sameDefinition = round % 2 == 0;
        ReportDefinitionTable mine = readThree();
        ReportDefinitionTable theirs = mine;
        mine.Definitions[1].setName("mine " + std::to_string(round));
        theirs.Definitions[sameDefinition ? 1 : 2].setName("theirs " + std::to_string(round));
        const int delay = delayUs(random);
        platform::Status theirSave;
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            theirSave = SaveReportDefinitions(theirs, site);
        });
        const auto mySave = SaveReportDefinitions(mine, site);
        other.join();
        const auto names = namesInFile();
        ASSERT_EQ(names.size(), 3u);
        if (!sameDefinition) {
            ASSERT_TRUE(mySave.ok()) << mySave.message();
            ASSERT_TRUE(theirSave.ok()) << theirSave.message();
            EXPECT_EQ(names, (std::vector<std::string>{"R0", "mine " + std::to_string(round),
                                                       "theirs " + std::to_string(round)}));
            continue;
        }
        ASSERT_NE(mySave.ok(), theirSave.ok());
        const platform::Status& refused = mySave.ok() ? theirSave : mySave;
        EXPECT_EQ(refused.code(), platform::ErrorCode::Changed) << refused.message();
        EXPECT_EQ(names[1], (mySave.ok() ? "mine " : "theirs ") + std::to_string(round));
        ++refusals;
    }
    EXPECT_EQ(refusals, 100);
}

}  // namespace
}  // namespace analysis::reports
