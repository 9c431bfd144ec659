// The calibration library workbook: sheets read in the three formats, the list, its filter
// and what an import writes.
#include <gtest/gtest.h>

#include "shared/calibration_library.h"
#include "shared/type_ahead.h"
#include "shared/workbook/xlsx_workbook.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/workbooks/workbook_writer.h"

namespace {

using shared::workbook::Sheet;

// Builds a sound sheet of three calibrations whose blocks start at columns 2, 5 and 8. Cell (5, 2)
// tells how many blocks to read, row 17 how many points a block has, and the points start at row
// 20 with the raw count left of its value. The tests below overwrite single cells by position, so
// a cell moved here must be moved there too.
Sheet pressures() {
    Sheet s;
    s.Name = "Pressures";
    s.setCell(2, 2, "QV4 Library");
    s.setCell(3, 2, "2.1");
    s.setCell(5, 2, "3");
    const char* names[] = {"Oil Press", "Fuel Press", "Primary"};
    // The "x" is no number on purpose: the sheet still reads as complete with three calibrations,
    // but the list has to stop before the third.
    const char* types[] = {"1", "3", "x"};
    for (int i = 0; i < 3; ++i) {
        const int c = 2 + 3 * i;
        s.setCell(12, c, names[i]);
        s.setCell(13, c, "P-" + std::to_string(i));
        s.setCell(14, c, "0-10");
        s.setCell(15, c, "bar");
        s.setCell(16, c, types[i]);
        s.setCell(17, c, "2");
        s.setCell(20, c, "410");
        s.setCell(20, c + 1, "0");
        s.setCell(21, c, "3686");
        s.setCell(21, c + 1, "10");
    }
    return s;
}

TEST(CalibrationLibrary, SheetsReadAlikeFromEveryFormat) {
    test_support::ScratchDir dir;
    const auto sheet = pressures();
    ASSERT_TRUE(testdata::writeXlsWorkbook(dir.file("a.xls"), {sheet}));
    ASSERT_TRUE(testdata::writeXlsxWorkbook(dir.file("a.xlsx"), {sheet}));
    ASSERT_TRUE(testdata::writeCsvWorkbook(dir.file("a.csv"), sheet));
    for (const char* name : {"a.xls", "a.xlsx", "a.csv"}) {
        SCOPED_TRACE(name);
        auto book = shared::workbook::readWorkbook(dir.file(name));
        // A failed ASSERT leaves the whole test, so a format that can't be read hides the result
        // of those after it.
        ASSERT_TRUE(book.ok()) << book.message();
        EXPECT_EQ(shared::libraryCaption(book->Sheets[0]), "QV4 Library - Version: 2.1");
        const auto lib = shared::ReadLibrarySheet(book->Sheets[0]);
        ASSERT_TRUE(lib.Complete);
        ASSERT_EQ(lib.Calibrations.size(), 3u);
        const auto& fuel = lib.Calibrations[1];
        EXPECT_EQ(fuel.ChannelName, "Fuel Press");
        EXPECT_EQ(fuel.PartNumber, "P-1");
        ASSERT_EQ(fuel.Points.size(), 2u);
        EXPECT_EQ(fuel.Points[1].Raw, 3686);
        EXPECT_EQ(fuel.Points[1].Value, 10.0f);
    }
}

TEST(CalibrationLibrary, ListFilterAndTypes) {
    const auto lib = shared::ReadLibrarySheet(pressures());
    // The third calibration's type cell holds no number: the list ends there.
    EXPECT_EQ(shared::listedCalibrations(lib.Calibrations, ""), (std::vector<std::size_t>{0, 1}));
    std::string filter;
    shared::applyFilterKey(filter, {'F'});
    // The result holds indices into the unfiltered vector, so "Fuel Press" is 1 although it is the
    // first row shown.
    EXPECT_EQ(shared::listedCalibrations(lib.Calibrations, filter), (std::vector<std::size_t>{1}));
    shared::applyFilterKey(filter, {shared::kKeyBackspace});
    // Only one key was typed, so this backspace checks that an empty filter stays empty.
    shared::applyFilterKey(filter, {shared::kKeyBackspace});
    EXPECT_EQ(filter, "");
    EXPECT_EQ(shared::GetCalType(3), "Table with Hold");
    EXPECT_EQ(shared::GetCalType(9), "");
    // The method is a single bit, not the code itself: codes 2, 3 and 4 give 2, 4 and 8, which is
    // 1 << (code - 1).
    EXPECT_EQ(shared::methodOfTypeCode("3"), 4);
    EXPECT_EQ(shared::methodOfTypeCode("4"), 8);
    EXPECT_EQ(shared::methodOfTypeCode("2"), 2);
}

TEST(CalibrationLibrary, GarbledSheetsStopTheReading) {
    Sheet s = pressures();
    s.setCell(5, 2, "many");
    EXPECT_FALSE(shared::ReadLibrarySheet(s).Complete);
    s = pressures();
    // Column 5 is the second block, so the first calibration has been read by then and stays in
    // the result.
    s.setCell(17, 5, "18");  // more than 17 points
    const auto lib = shared::ReadLibrarySheet(s);
    EXPECT_FALSE(lib.Complete);
    EXPECT_EQ(lib.Calibrations.size(), 1u);
    // The bad point count is still in the sheet; with zero calibrations announced the result is
    // empty all the same.
    s.setCell(5, 2, "0");
    EXPECT_TRUE(shared::ReadLibrarySheet(s).Calibrations.empty());
}

TEST(CalibrationLibrary, ImportWritesPointsAndMethod) {
    shared::AnalogCalibration cal;
    cal.RawPoints[5] = 99;
    shared::WorkbookCalibration w;
    w.TypeCode = "1";
    for (int i = 0; i < 15; ++i)
        w.Points.push_back({static_cast<std::int16_t>(i * 10), static_cast<float>(i)});
    EXPECT_TRUE(shared::applyLibraryCalibration(cal, w));  // 15 points: only 13 fit
    EXPECT_EQ(cal.CalMethod, 1);
    // Index 12 is the last slot and takes 12 * 10; points 13 and 14 are dropped, which the true
    // result reports.
    EXPECT_EQ(cal.RawPoints[12], 120);
    w.Points.resize(2);
    // The first import put 50 here, so the marker is set again to show that a two-point import
    // leaves later slots alone.
    cal.RawPoints[5] = 99;
    EXPECT_FALSE(shared::applyLibraryCalibration(cal, w));
    EXPECT_EQ(cal.RawPoints[5], 99);
}

TEST(CalibrationLibrary, FoundInTheInstallFolderWithoutRegardToCase) {
    test_support::ScratchDir dir;
    // A missing library is reported as an empty path, not as an error.
    EXPECT_EQ(shared::findCalibrationLibrary(dir.str()), "");
    std::filesystem::create_directories(dir.path() / "libs");
    // Lower-case name and upper-case extension: on a case-sensitive file system a lookup by one
    // fixed spelling would miss it.
    ASSERT_TRUE(testdata::writeXlsWorkbook(dir.file("libs/qv4 calibration library.XLS"), {pressures()}));
    EXPECT_NE(shared::findCalibrationLibrary(dir.str()), "");
}

}  // namespace
