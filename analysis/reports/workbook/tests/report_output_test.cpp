// The report workbook as the report writers use it: opening on a template or blank, sheets
// by position, cells with bold and colour, the outing header block and the display order.

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/reports/workbook/report_output.h"
#include "platform/core/cp1252.h"
#include "shared/workbook/workbook.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace analysis::reports::workbook {
namespace {

using shared::workbook::Workbook;

// Stands in as the reader wherever no template file exists. A call to it fails the test by itself,
// whatever open() then makes of the error it returns.
platform::Result<Workbook> noRead(const std::string&) {
    ADD_FAILURE() << "no template should be read";
    return platform::Result<Workbook>::fail(platform::ErrorCode::Internal, "read");
}

TEST(ReportOutput, OpensBlankWithoutTemplateFileAndKeepsAnOpenWorkbook) {
    test_support::ScratchDir dir;
    // No template set: a new workbook, as with a template path where no file is.
    for (const std::string& path : {std::string(), dir.file("missing.xlsx")}) {
        // A fresh output for each path, since a second open() on the same one would answer
        // AlreadyOpen and never look at the path.
        ReportOutput out;
        EXPECT_EQ(out.open(path, noRead).Step, OpenStep::Opened) << path;
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.workbook()->sheetCount(), ReportWorkbook::kNewSheets);
    }
    ReportOutput out;
    EXPECT_EQ(out.open(dir.file("missing.xlsx"), noRead).Step, OpenStep::Opened);
    ASSERT_TRUE(out.isOpen());
    ASSERT_EQ(out.workbook()->sheetCount(), ReportWorkbook::kNewSheets);
    EXPECT_EQ(out.workbook()->sheet(1)->Name, "Sheet1");
    EXPECT_EQ(out.workbook()->sheet(4)->Name, "Sheet4");

    // Selecting comes first because a newly opened workbook has no report sheet, and the write
    // would return false.
    ASSERT_TRUE(out.SelectReportSheet(kGlobalSheet, "Global"));
    ASSERT_TRUE(out.WriteReportCell(2, 1, "kept", true, ""));
    // A second open keeps the workbook and what was written into it.
    EXPECT_EQ(out.open(dir.file("missing.xlsx"), noRead).Step, OpenStep::AlreadyOpen);
    EXPECT_EQ(out.workbook()->sheet(2)->text(2, 1), "kept");

    out.close();
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(out.workbook(), nullptr);
    // With the workbook gone there is no sheet to find, so the write is refused and nothing is
    // reopened.
    EXPECT_FALSE(out.WriteReportCell(2, 1, "after", false, ""));
    out.close();  // closing a closed workbook does nothing
    EXPECT_FALSE(out.isOpen());
}

// Checks that a workbook opened on an existing file takes its sheets from what the reader returns,
// in the same order and with the same names and texts.
TEST(ReportOutput, TemplateCellsPreFillTheWorkbookThroughTheWorkbookReader) {
    test_support::ScratchDir dir;
    shared::workbook::Sheet cover{"Cover", {}};
    cover.setCell(1, 1, "Team report");
    cover.setCell(3, 2, "42");
    // Five sheets, one more than a blank workbook has, so the count checked below cannot come from
    // the blank fallback.
    std::vector<shared::workbook::Sheet> sheets{
        cover, {"Two", {}}, {"Three", {}}, {"Four", {}}, {"Five", {}}};
    const std::string path = dir.file("Report.csv");
    // The file only has to exist for open() to call the reader. Its contents play no part, because
    // the lambda below returns the sheets prepared above.
    ASSERT_TRUE(testdata::writeCsvWorkbook(path, cover));

    ReportOutput out;
    std::string readPath;
    const OpenOutcome opened = out.open(path, [&](const std::string& p) {
        readPath = p;
        Workbook book;
        book.Sheets = sheets;
        return platform::Result<Workbook>(book);
    });
    ASSERT_EQ(opened.Step, OpenStep::Opened);
    // The reader gets the path after Windows mapping and lookup; one that already names an
    // existing file here must come through unchanged.
    EXPECT_EQ(readPath, path);
    const ReportWorkbook& book = *out.workbook();
    ASSERT_EQ(book.sheetCount(), 5u);
    EXPECT_EQ(book.sheet(1)->Name, "Cover");
    EXPECT_EQ(book.sheet(1)->text(1, 1), "Team report");
    EXPECT_EQ(book.sheet(1)->text(3, 2), "42");
    EXPECT_FALSE(book.sheet(1)->cell(1, 1)->Bold);
    EXPECT_EQ(book.sheet(5)->Name, "Five");
}

// Checks that a reader's error reaches the caller and that the output is not left half open.
TEST(ReportOutput, AnUnreadableTemplateLeavesTheWorkbookClosedWithTheReason) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("Report.xlsx");
    {
        // The file must be there, or open() would start a blank workbook and never ask the reader.
        // The failure itself comes from the lambda, not from these bytes.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a workbook", f);
        std::fclose(f);
    }
    ReportOutput out;
    const OpenOutcome outcome = out.open(path, [](const std::string&) {
        return platform::Result<Workbook>::fail(platform::ErrorCode::BadFormat, "Not a workbook");
    });
    EXPECT_EQ(outcome.Step, OpenStep::Failed);
    EXPECT_EQ(outcome.Error.message, "Not a workbook");
    EXPECT_FALSE(out.isOpen());
}

TEST(ReportOutput, SheetsAreTakenByPositionAndCellsKeepTextBoldAndColour) {
    test_support::ScratchDir dir;
    ReportOutput out;
    ASSERT_EQ(out.open(dir.file("none.xls"), noRead).Step, OpenStep::Opened);
    std::vector<std::size_t> changes;
    // Set before the first selection, so the list also records the change of name that
    // SelectReportSheet() makes.
    out.workbook()->setChangeListener([&](std::size_t sheet) { changes.push_back(sheet); });

    // The next three calls fail and must leave no trace: the write has no sheet selected, and
    // positions 5 and 0 lie outside 1 to 4.
    EXPECT_FALSE(out.WriteReportCell(1, 1, "no sheet yet", false, ""));
    EXPECT_FALSE(out.SelectReportSheet(5, "Beyond"));  // a blank workbook has four sheets
    EXPECT_FALSE(out.SelectReportSheet(0, "None"));
    ASSERT_TRUE(out.SelectReportSheet(kEventSheet, "Event"));
    EXPECT_EQ(out.workbook()->sheet(4)->Name, "Event");
    ASSERT_FALSE(changes.empty());
    // The refused calls reported nothing; renaming "Sheet4" to "Event" is what put position 4 in
    // the list.
    EXPECT_EQ(changes.back(), 4u);

    ASSERT_TRUE(out.WriteReportCell(3, 2, "Max", true, "255"));
    ReportSheet& sheet = *out.workbook()->sheet(4);
    // 255 is 0x0000FF: the lowest byte full and the others zero, which is pure red.
    EXPECT_EQ(*sheet.cell(3, 2), (ReportCell{"Max", true, 255u}));
    // An empty colour leaves the font colour as it was; bold off turns bold off.
    ASSERT_TRUE(out.WriteReportCell(3, 2, "Min", false, ""));
    EXPECT_EQ(*sheet.cell(3, 2), (ReportCell{"Min", false, 255u}));
    // A colour that is not a number: text and bold are set, the colour is not.
    EXPECT_FALSE(out.WriteReportCell(4, 1, "odd", true, "red"));
    // The cell exists although the call returned false, because text and bold are set before the
    // colour is parsed. The colour stays unset as the cell is new.
    EXPECT_EQ(*sheet.cell(4, 1), (ReportCell{"odd", true, std::nullopt}));
    EXPECT_FALSE(out.WriteReportCell(0, 1, "row 0", false, ""));
    EXPECT_FALSE(out.WriteReportCell(1, -1, "column -1", false, ""));

    ASSERT_TRUE(out.ClearReportSheet());
    // The reference taken earlier is still good: clearing empties the sheet's cells but keeps the
    // sheet itself, its place in the workbook and its name.
    EXPECT_TRUE(sheet.cells().empty());
    EXPECT_EQ(sheet.Name, "Event");
}

// Writes the header at row 4 and compares each cell, including the blanks that pad the outing's
// fixed-width fields.
TEST(ReportOutput, HeaderBlockDescribesTheOutingInFiveRows) {
    test_support::ScratchDir dir;
    core::OutingRecord o;
    o.DateText = "14/12/2026  02:05:09 PM";
    o.OutingLabel = "[002.005.001]";
    platform::storeText(o.EngineName, "V8 Race");
    o.EngineSerial = 12;
    platform::storeText(o.Driver, "J. Müller");
    platform::storeText(o.Comment1, "Wet start");
    platform::storeText(o.Car, "Car 7");
    platform::storeText(o.Track, "Silverstone");

    ReportOutput out;
    ASSERT_EQ(out.open(dir.file("none.xlsx"), noRead).Step, OpenStep::Opened);
    ASSERT_TRUE(out.SelectReportSheet(kLapSheet, "Lap"));
    ASSERT_TRUE(out.WriteReportHeader(o, 4));
    const ReportSheet& s = *out.workbook()->sheet(1);
    struct Expected {
        int Row;
        int Column;
        std::string Text;
        bool Bold;
    };
    // Each row is 4 plus the offset in the header table. The date has a leading blank added by the
    // writer, and the engine name is trimmed on the right. The other fields keep their padding:
    // "J. Müller" is nine characters and seven blanks fill it to 16, while the comment's nine
    // characters and 23 blanks make 32.
    const Expected expected[] = {
        {4, 1, "Date:", true},    {4, 2, " 14/12/2026  02:05:09 PM", false},
        {4, 4, "Engine:", true},  {4, 5, "V8 Race", false},
        {5, 1, "Outing:", true},  {5, 2, "[002.005.001]", false},
        {5, 4, "Number:", true},  {5, 5, "E12", false},
        {6, 1, "Driver:", true},  {6, 2, "J. Müller       ", false},
        {6, 4, "Comment:", true}, {6, 5, "Wet start" + std::string(23, ' '), false},
        {7, 1, "Chassis:", true}, {7, 2, "Car 7   ", false},
        {8, 1, "Track:", true},   {8, 2, "Silverstone     ", false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::to_string(e.Row) + "," + std::to_string(e.Column));
        const ReportCell* c = s.cell(e.Row, e.Column);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Text, e.Text);
        EXPECT_EQ(c->Bold, e.Bold);
        EXPECT_FALSE(c->Colour);
    }
    // The total must match too, 16 cells, so a stray cell in column 3 or below the block would be
    // caught.
    EXPECT_EQ(s.cells().size(), std::size(expected));
}

TEST(SortFolderOutings, ListsLoadedOutingsBySessionAndOutingKeepingSlotOrderForEqualKeys) {
    core::FolderRecord folder;
    OutingDisplayOrder order;
    // A marker value that is no result of the sort, so an entry still holding 99 was not written.
    order.Slots.fill(99);
    SortFolderOutings(folder, order);
    EXPECT_EQ(order.Count, 0);
    EXPECT_EQ(order.Slots[0], 99);  // slots beyond the count keep what they held

    auto load = [&](int slot, std::int16_t session, std::int16_t outing) {
        folder.Outings[slot].Loaded = core::kTrue;
        folder.Outings[slot].SessionNumber = session;
        folder.Outings[slot].OutingNumber = outing;
    };
    // The keys are 2053 for slot 3, 1033 for slot 7, 2053 for slot 9 and 2124 for slot 12. Slots 3
    // and 9 tie on purpose and must stay in that order, which gives 7, 3, 9, 12.
    load(3, 2, 5);
    load(7, 1, 9);
    load(9, 2, 5);
    load(12, 1, 1100);  // the key is session x 1024 + outing: 2124 sorts after 2 x 1024 + 5
    SortFolderOutings(folder, order);
    ASSERT_EQ(order.Count, 4);
    EXPECT_EQ(order.Slots[0], 7);
    EXPECT_EQ(order.Slots[1], 3);
    EXPECT_EQ(order.Slots[2], 9);
    EXPECT_EQ(order.Slots[3], 12);
    // Four outings are loaded, so the fifth entry must still hold the marker.
    EXPECT_EQ(order.Slots[4], 99);
}

TEST(NumericCellValue, TakesPlainDecimalsAsNumbersAndLeavesOtherTextsAlone) {
    // The refused texts fail at different points. " - " is left with a sign and no digit, " --- "
    // stops at the second minus because only one sign is taken off, "1.2.3" has two points, and
    // "1e5" stops at its letter.
    const struct {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {
        {" 12.50", 12.5},
        {"-3", -3.0},
        {"+4.", 4.0},
        {".5", 0.5},
        {"007", 7.0},
        {"", std::nullopt},
        {" - ", std::nullopt},
        {"1:23.456", std::nullopt},
        {"E12", std::nullopt},
        {"1.2.3", std::nullopt},
        {" --- ", std::nullopt},
        {"1e5", std::nullopt},
        {"Lap", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(numericCellValue(c.Text), c.Value);
    }
}

}  // namespace
}  // namespace analysis::reports::workbook
