// The report workbook saved as ".xlsx": read back by the suite's own workbook reader and, where
// python3 with openpyxl is installed, by another program, which also sees bold and colours.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/reports/workbook/report_output.h"
#include "analysis/reports/workbook/xlsx_output.h"
#include "shared/workbook/xlsx_workbook.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace analysis::reports::workbook {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two report sheets as the writers leave them: labels bold, a coloured value, numbers as text.
ReportWorkbook reportBook() {
    ReportWorkbook book = ReportWorkbook::blank();
    ReportSheet& lap = *book.sheet(1);
    lap.Name = "Lap";
    lap.at(2, 1) = {"Lap Report (1) : Fast laps", true, std::nullopt};
    lap.at(10, 1) = {"Lap", true, std::nullopt};
    lap.at(10, 3) = {"Time", true, std::nullopt};
    lap.at(13, 1) = {"3", false, std::nullopt};
    lap.at(13, 3) = {"1:23.456", false, std::nullopt};
    lap.at(13, 4) = {" 212.5", false, 255u};
    lap.at(13, 5) = {" --- ", false, std::nullopt};
    book.sheet(2)->Name = "Global";
    book.sheet(2)->at(1, 1) = {"Grüße", false, 16711680u};
    return book;
}

TEST(XlsxOutput, SavedWorkbookReadsBackWithTheSuitesReader) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("report.xlsx");
    ASSERT_TRUE(saveXlsx(reportBook(), platform::FileState::absent(path))) << "save";
    auto read = shared::workbook::readXlsxWorkbook(path);
    ASSERT_TRUE(read) << read.message();
    ASSERT_EQ(read->Sheets.size(), 4u);
    const shared::workbook::Sheet& lap = read->Sheets[0];
    EXPECT_EQ(lap.Name, "Lap");
    EXPECT_EQ(read->Sheets[1].Name, "Global");
    EXPECT_EQ(read->Sheets[2].Name, "Sheet3");
    EXPECT_EQ(lap.cell(2, 1), "Lap Report (1) : Fast laps");
    EXPECT_EQ(lap.cell(13, 1), "3");
    EXPECT_EQ(lap.cell(13, 3), "1:23.456");  // a lap time stays text
    EXPECT_EQ(lap.cell(13, 4), "212.5");     // a value becomes a number
    EXPECT_EQ(lap.cell(13, 5), " --- ");
    EXPECT_EQ(read->Sheets[1].cell(1, 1), "Grüße");
    EXPECT_TRUE(read->Sheets[3].Cells.empty());
}

TEST(XlsxOutput, AFailedSaveLeavesTheFileThatWasThere) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("report.xlsx");
    { std::ofstream(path) << "earlier"; }
    ReportWorkbook book = reportBook();
    book.sheet(3)->Name = "Bad[name]";  // a name no spreadsheet accepts
    const auto asked = platform::FileState::picked(path);
    const platform::Status saved = saveXlsx(book, asked);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.message().find("Bad[name]"), std::string::npos) << saved.message();
    EXPECT_EQ(fileText(path), "earlier");

    EXPECT_FALSE(saveXlsx(reportBook(), platform::FileState::absent(dir.file("no/such/folder/report.xlsx"))));
    ASSERT_TRUE(saveXlsx(reportBook(), asked));
    EXPECT_NE(fileText(path), "earlier");
}

// A workbook saved under a name no file had when it was picked: a file another program made
// there meanwhile is kept, and the save says so; one the user chose to replace is replaced.
TEST(XlsxOutput, ANewWorkbookGoesNowhereAFileWasMadeMeanwhile) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("report.xlsx");
    const auto picked = platform::FileState::absent(path);
    { std::ofstream(path) << "theirs"; }
    const platform::Status saved = saveXlsx(reportBook(), picked);
    EXPECT_EQ(saved.code(), platform::ErrorCode::Changed);
    EXPECT_NE(saved.message().find(path), std::string::npos) << saved.message();
    EXPECT_EQ(fileText(path), "theirs");
    ASSERT_TRUE(saveXlsx(reportBook(), picked, platform::WriteIntent::Own.confirming(saved.error())));
    EXPECT_TRUE(shared::workbook::readXlsxWorkbook(path)) << "the user's workbook";
}

TEST(XlsxOutput, TemplateReadThroughTheSuitesReaderPreFillsTheReportWorkbook) {
    test_support::ScratchDir dir;
    shared::workbook::Sheet cover{"Cover", {}};
    cover.setCell(1, 1, "Team report");
    cover.setCell(2, 2, "42");
    const std::string path = dir.file("Report.xlsx");
    ASSERT_TRUE(testdata::writeXlsxWorkbook(path, {cover, {"B", {}}, {"C", {}}, {"D", {}}}));
    ReportOutput out;
    ASSERT_EQ(out.open(path, shared::workbook::readWorkbook).Step, OpenStep::Opened);
    EXPECT_EQ(out.workbook()->sheetCount(), 4u);
    EXPECT_EQ(out.workbook()->sheet(1)->text(1, 1), "Team report");
    EXPECT_EQ(out.workbook()->sheet(1)->text(2, 2), "42");
}

// The python that has openpyxl: the one on the path, or the system's (where the Debian package
// installs it). Empty when none has.
std::string pythonWithOpenpyxl() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string check = std::string(python) + " -c 'import openpyxl' >/dev/null 2>&1";
        if (std::system(check.c_str()) == 0) return python;
    }
    return {};
}

TEST(XlsxOutput, AnotherProgramSeesTheCellsBoldAndColours) {
    const std::string python = pythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not installed";
    test_support::ScratchDir dir;
    const std::string path = dir.file("report.xlsx");
    ASSERT_TRUE(saveXlsx(reportBook(), platform::FileState::absent(path)));
    const std::string script = dir.file("read.py");
    std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = open(sys.argv[2], "w", encoding="utf-8")
out.write(",".join(wb.sheetnames) + "\n")
for name, ref in (("Lap", "A2"), ("Lap", "A13"), ("Lap", "C13"), ("Lap", "D13"), ("Global", "A1")):
    c = wb[name][ref]
    colour = c.font.color.rgb if c.font.color is not None and c.font.color.type == "rgb" else "-"
    out.write("%s|%s|%s|%s|%s\n" % (ref, type(c.value).__name__, c.value, c.font.b, colour))
)";
    const std::string result = dir.file("result.txt");
    ASSERT_EQ(std::system((python + " '" + script + "' '" + path + "' '" + result + "'").c_str()), 0);
    EXPECT_EQ(fileText(result),
              "Lap,Global,Sheet3,Sheet4\n"
              "A2|str|Lap Report (1) : Fast laps|True|-\n"
              "A13|int|3|False|-\n"
              "C13|str|1:23.456|False|-\n"
              "D13|float|212.5|False|FFFF0000\n"
              "A1|str|Grüße|False|FF0000FF\n");
}

}  // namespace
}  // namespace analysis::reports::workbook
