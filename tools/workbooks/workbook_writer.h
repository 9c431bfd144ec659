#pragma once
// Writes small workbooks for tests in the three formats the suite reads: ".xls" as a BIFF8
// stream inside a compound file, ".xlsx" as an Office Open XML zip and ".csv". A cell whose
// whole text is a number is written as a number cell, every other cell as text.

#include <string>
#include <vector>

#include "shared/workbook/workbook.h"

namespace testdata {

/// The bytes of a BIFF8 compound file holding the sheets.
std::vector<unsigned char> xlsWorkbookBytes(const std::vector<shared::workbook::Sheet>& sheets);

bool writeXlsWorkbook(const std::string& path, const std::vector<shared::workbook::Sheet>& sheets);
bool writeXlsxWorkbook(const std::string& path, const std::vector<shared::workbook::Sheet>& sheets);
/// The first sheet as comma-separated lines ended by CR LF; fields with commas or quotes quoted.
bool writeCsvWorkbook(const std::string& path, const shared::workbook::Sheet& sheet);

}  // namespace testdata
