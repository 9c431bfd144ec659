#pragma once
// The report writers: each writes one report definition into its own sheet of the report
// workbook from the current folder's outings. The global, lap and event reports list every
// outing of the folder in its display order; the split report describes the current outing.

#include <cstdint>
#include <optional>

#include "analysis/plot/plot_context.h"
#include "analysis/reports/channel_range_statistic.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/reports/workbook/report_output.h"
#include "shared/user_message.h"

namespace analysis::reports {

/// What a report writer works on: the session (folders, current folder and outing, loaded
/// track, options) through the plot context, the report workbook with its row counters and
/// display orders, the definitions and the position of the last statistic.
struct ReportRun {
    plot::PlotContext& Context;
    workbook::ReportOutput& Output;
    const ReportDefinitionTable& Definitions;
    StatisticMemory& Memory;
};

/// How a writer ended. A writer that could not finish (no such sheet, a row past the sheet's
/// last, a record missing) stops where it was and leaves what it wrote.
struct ReportOutcome {
    bool Completed = false;
    /// A message to show the user (the split report's "No distance data").
    std::optional<shared::UserMessage> Message;
};

/// Sheet 2 "Global": per listed lap its time and one statistic per channel entry over the lap.
ReportOutcome RunGlobalReport(ReportRun& run, std::int16_t DefinitionIndex);
/// Sheet 1 "Lap": per listed lap one row per section between the track's split points.
ReportOutcome RunLapReport(ReportRun& run, std::int16_t DefinitionIndex);
/// Sheet 4 "Event": per listed lap where and when entry 0's statistic occurred.
ReportOutcome RunEventReport(ReportRun& run, std::int16_t DefinitionIndex);
/// Sheet 3 "Splits": the current outing's section times, Best and Roll rows.
ReportOutcome RunSplitReport(ReportRun& run, std::int16_t DefinitionIndex);

}  // namespace analysis::reports
