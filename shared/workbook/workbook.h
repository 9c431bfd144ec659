#pragma once
// A workbook as the suite reads it: sheets in workbook order, each a sparse grid of cell
// texts addressed by row and column counted from 1 (column 2 is B). Numbers arrive as their
// short decimal text, so a reader of a workbook sees what the sheet shows. Three files give a
// workbook: ".xls" (xls_workbook.h), ".xlsx" (xlsx_workbook.h) and ".csv" (one sheet).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.h"

namespace shared::workbook {

struct Sheet {
    std::string Name;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> Cells;

    /// The text of a cell; empty for an empty cell or one outside the sheet.
    std::string cell(std::int32_t row, std::int32_t column) const;
    void setCell(std::int32_t row, std::int32_t column, std::string text);
};

struct Workbook {
    std::vector<Sheet> Sheets;
};

/// The text of a number cell: whole numbers without a point, others in their short form.
std::string numberCellText(double value);

/// Cells of comma-separated text: one row a line (LF or CR LF), fields may be quoted with
/// '"' (a doubled quote inside stands for one quote, and a quoted field may span lines).
Sheet parseCsv(std::string_view text, std::string name = "Sheet1");

/// A ".csv" file as a one-sheet workbook; the file is read as UTF-8.
platform::Result<Workbook> readCsvWorkbook(const std::string& path);

/// A ".xls" workbook (BIFF8 in a compound file) read through FreeXL.
platform::Result<Workbook> readXlsWorkbook(const std::string& path);

}  // namespace shared::workbook
