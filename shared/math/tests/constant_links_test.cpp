// Linked constants read from workbook cells, through the suite's workbook reader over files
// made by the workbook writer.

#include "shared/math/constant_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/math/math_compiler.h"
#include "shared/workbook/xlsx_workbook.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace shared::math {
namespace {

namespace fs = std::filesystem;
using shared::workbook::Sheet;

// An item is either row and column numbers (R3C2) or column letters and a row (B3), and both give
// the row first: {"", 3, 2}. Letters count in base 26 from A = 1, so AB is 1 * 26 + 2 = 28 and XFD
// is 16384, the last column accepted. XFE and row 1048577 lie one past the limits and give no
// reference, as does a zero row or column.
TEST(ConstantLinks, CellReferencesOfAnItem) {
    const struct {
        const char* item;
        std::optional<CellReference> expected;
    } cases[] = {
        {"R3C2", CellReference{"", 3, 2}},
        {"r3c2", CellReference{"", 3, 2}},
        {"B3", CellReference{"", 3, 2}},
        {" $b$3 ", CellReference{"", 3, 2}},
        {"AB10", CellReference{"", 10, 28}},
        {"XFD1048576", CellReference{"", 1048576, 16384}},
        {"R2", CellReference{"", 2, 18}},  // column R, row 2
        {"Limits!A1", CellReference{"Limits", 1, 1}},
        {"'Car ''A'''!R1C4", CellReference{"Car 'A'", 1, 4}},
        {"", std::nullopt},
        {"R0C1", std::nullopt},
        {"R1C0", std::nullopt},
        {"R2C", std::nullopt},
        {"A0", std::nullopt},
        {"3B", std::nullopt},
        {"ABCD1", std::nullopt},
        {"XFE1", std::nullopt},
        {"A1048577", std::nullopt},
        {"A1:B2", std::nullopt},
        {"!A1", std::nullopt},
        {"Sheet!", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(ParseCellReference(c.item), c.expected);
    }
}

// Writes one workbook of each format into a scratch setup folder, plus one outside it, so that the
// links are resolved against real files.
class WorkbookLinks : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(setup / "Sub");
        fs::create_directories(elsewhere);
        // setCell takes the row before the column, so these two cells are B3 and C1. A1 stays
        // empty here, so the -7 read from Limits!A1 can only come from the sheet named.
        Sheet first{"Setup", {}};
        first.setCell(3, 2, "12.5");
        first.setCell(1, 3, "soft");
        Sheet second{"Limits", {}};
        second.setCell(1, 1, "-7");
        Sheet accented{"\xC3\x96ldruck", {}};  // Öldruck
        accented.setCell(1, 1, "3");
        ASSERT_TRUE(testdata::writeXlsxWorkbook((setup / "Book.xlsx").string(), {first, second, accented}));
        ASSERT_TRUE(testdata::writeXlsWorkbook((setup / "book.xls").string(), {first, second}));
        ASSERT_TRUE(testdata::writeCsvWorkbook((setup / "Sub" / "book.csv").string(), first));
        ASSERT_TRUE(testdata::writeXlsxWorkbook((elsewhere / "outside.xlsx").string(), {second}));
        // Three files that must give "0.0": a zip signature with no archive behind it, a number
        // under an extension that is no workbook's, and a folder named like a workbook.
        std::ofstream(setup / "garbled.xlsx", std::ios::binary) << "PK not a zip";
        std::ofstream(setup / "book.txt", std::ios::binary) << "12.5";
        fs::create_directories(setup / "folder.csv");
    }

    // The folder is asked for through a callback that holds this fixture, so the links must not
    // outlive the test.
    ConstantLinks links() const {
        return ConstantLinks(std::make_shared<WorkbookLinkResolver>(shared::workbook::readWorkbook,
                                                                    [this] { return setup.string(); }));
    }

    // Declared before the two paths, whose initializers call scratch.path(); members are
    // initialized in the order they are declared.
    test_support::ScratchDir scratch;
    fs::path setup = scratch.path() / "Setup";
    fs::path elsewhere = scratch.path() / "Other";
};

TEST_F(WorkbookLinks, ALinkReadsTheCellOfTheWorkbookItsTopicNames) {
    // A full path reaches a workbook outside the setup folder. The link names no sheet, so A1 is
    // taken from the file's only one.
    const std::string outside = "Excel|" + (elsewhere / "outside.xlsx").string() + "!A1";
    // An empty cell gives an empty string, while a link that cannot be read gives "0.0"; the two
    // must stay distinct.
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"Excel|Book.xlsx!R3C2", "12.5"},
        {" Excel|book.XLSX!B3", "12.5"},  // leading blanks, any case of the file name
        {"Excel|Book.xlsx!Limits!A1", "-7"},
        {"Excel|Book.xlsx!limits!R1C1", "-7"},
        {"Excel|Book.xlsx!\xC3\xB6LDRUCK!A1", "3"},  // öLDRUCK: sheet names upper-cased as Windows-1252
        {"Excel|Book.xlsx!\xC3\x96ldruck!A1", "3"},
        {"Excel|Book.xlsx!C1", "soft"},
        {"Excel|Book.xlsx!Z99", ""},  // an empty cell
        {"Excel|book.xls!B3", "12.5"},
        {"Excel|book.xls!Limits!A1", "-7"},
        {"Excel|Sub\\book.csv!R3C2", "12.5"},
        {outside, "-7"},
        // Links that cannot be read.
        {"Excel|missing.xlsx!A1", "0.0"},
        {"Excel|Book.xlsx!Nosheet!A1", "0.0"},
        {"Excel|Book.xlsx!R1C", "0.0"},
        {"Excel|garbled.xlsx!A1", "0.0"},
        {"Excel|folder.csv!A1", "0.0"},
        {"Excel|book.txt!A1", "0.0"},            // not a workbook file
        {"Excel|[Book.xlsx]Setup!R3C2", "0.0"},  // a topic that names no file
        {"Book.xlsx!B3", "0.0"},                 // no application
        // Values that are no link stand as they are.
        {"9.81", "9.81"},
        {"!B3", "!B3"},
    };
    const ConstantLinks resolved = links();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(resolved.ResolveConstantLink(c.value), c.expected);
    }
    // Without a resolver, even the link that gave 12.5 above falls back to "0.0".
    EXPECT_EQ(ConstantLinks{}.ResolveConstantLink("Excel|Book.xlsx!R3C2"), "0.0");
}

// Each compile reads the workbook as it is then, and a constant that names no workbook
// counts as 0.
TEST_F(WorkbookLinks, EveryCompileReadsTheWorkbookAfresh) {
    analysis::core::OutingRecord outing;
    outing.Constants = {{"Gain", "Excel|Sub\\book.csv!B3"}, {"Spring", "Other|Topic!Item"}};
    // The same object serves both compiles, so a value kept from the first would show up as
    // 12.500000 in the second.
    const ConstantLinks resolved = links();
    EXPECT_EQ(analysis::math::SubstituteConstants(outing, "Gain * Spring", resolved), "12.500000 * 0.000000");
    Sheet changed{"Sheet1", {}};
    // Row 3, column 2 is the B3 the link reads. The new sheet name does not matter, as the link
    // names none.
    changed.setCell(3, 2, "3.25");
    ASSERT_TRUE(testdata::writeCsvWorkbook((setup / "Sub" / "book.csv").string(), changed));
    EXPECT_EQ(analysis::math::SubstituteConstants(outing, "Gain * Spring", resolved), "3.250000 * 0.000000");
}

}  // namespace
}  // namespace shared::math
