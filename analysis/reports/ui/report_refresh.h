#pragma once
// RefreshOpenReports: every open report definition written again into its sheet of the report
// workbook, and an open track definition redrawn in the folder's track report window. Kept
// apart from the windows so the walk is tested without them.

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/reports/report_definitions.h"
#include "analysis/reports/workbook/report_output.h"

namespace analysis::reports::ui {

/// The writer of each report kind 0 to 4, given the definition's position; kind 4 draws the
/// folder's track report window.
using ReportWriter = std::function<void(std::int16_t position)>;
using ReportWriters = std::array<ReportWriter, 5>;

/// Runs the open definitions 0 to ReportCount - 1 in table order, after setting the row
/// counters to 2 and putting the current folder's outings in display order. Nothing while the
/// workbook is closed. A track definition runs only while `trackLoaded`, with the current
/// report index set to it first. The blank element after the last definition is never run.
void RefreshOpenReports(ReportDefinitionTable& table, workbook::ReportOutput& output,
                        const core::FolderRecord& folder, workbook::OutingDisplayOrder& order,
                        bool trackLoaded, const ReportWriters& writers);

/// The report setup dialog's Delete: the definitions after `index` move down one place, the
/// count drops by one and the element left after the last definition is made blank, so no copy
/// of a definition (nor its open flag) stays behind. Nothing for an index outside the table.
void DeleteReportDefinition(ReportDefinitionTable& table, std::int16_t index);

}  // namespace analysis::reports::ui
