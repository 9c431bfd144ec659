#pragma once
// The report workbook saved as an Office Open XML workbook (".xlsx"), as a spreadsheet program
// opens it: the sheets in order with their names; texts that read as numbers become numbers,
// every other text stays text; bold and font colours kept.

#include <string>

#include "analysis/reports/workbook/report_workbook.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::reports::workbook {

/// Writes the workbook at `over`'s path through a temporary file and a rename: a failure leaves a
/// file already there as it was. `over` says what the writer found there: nothing (a new file; one
/// made there meanwhile is not written over, ErrorCode::Changed), or a file the user chose to
/// replace in the save dialog's box (FileState::picked).
platform::Status saveXlsx(const ReportWorkbook& book, const platform::FileState& over,
                          platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::reports::workbook
