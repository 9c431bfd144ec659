#pragma once
// The report workbook saved as an Office Open XML workbook (".xlsx"), as a spreadsheet program
// opens it: the sheets in order with their names; texts that read as numbers become numbers,
// every other text stays text; bold and font colours kept.

#include <string>

#include "analysis/reports/workbook/report_workbook.h"
#include "platform/core/result.h"

namespace analysis::reports::workbook {

/// Writes the workbook to `path` through a temporary file and a rename: a failure leaves a
/// file already at the path as it was.
platform::Status saveXlsx(const ReportWorkbook& book, const std::string& path);

}  // namespace analysis::reports::workbook
