// The global report: per listed lap of every outing of the folder, its time and one statistic
// per channel entry over the whole lap.

#include "analysis/plot/value_text.h"
#include "analysis/reports/report_skeleton.h"
#include "analysis/reports/report_writers.h"

namespace analysis::reports {

using namespace detail;

ReportOutcome RunGlobalReport(ReportRun& run, std::int16_t DefinitionIndex) {
    return runReport([&](ReportOutcome&) {
        const ReportDefinition& definition = definitionAt(run, DefinitionIndex);
        SheetWriter sheet(run.Output);
        std::int32_t row = startReport(run, sheet, workbook::kGlobalSheet, "Global", "Global Report (",
                                       run.Output.RowCounters.Global, definition);
        const auto entries = listedEntries(definition);
        const bool onlyFast = run.Context.options.OnlyFastLaps != core::kFalse;
        for (const std::int16_t slot : listedOutings(run)) {
            const core::OutingRecord* outing = run.Context.outing(slot);
            if (!outing) throw ReportStop{};
            sheet.header(*outing, row);
            row += 6;
            sheet.cell(row, 1, "Lap", true);
            sheet.cell(row, 2, "Time", true);
            for (std::size_t i = 0; i < entries.size(); ++i)
                sheet.cell(row, 3 + static_cast<std::int32_t>(i), entries[i]->channelName(), true);
            ++row;
            for (std::size_t i = 0; i < entries.size(); ++i)
                sheet.cell(row, 3 + static_cast<std::int32_t>(i), StatisticName(entries[i]->StatisticKind),
                           true);
            row += 2;
            for (std::int16_t lap = 0; lap < outing->LapCount; ++lap) {
                if (!isListedLap(*outing, lap, onlyFast)) continue;
                const std::int32_t lapTime = lapTimeMs(*outing, lap);
                sheet.cell(row, 1, lapNumberText(*outing, lap), true);
                sheet.cell(row, 2, plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(run.Context), lapTime));
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    const EntryValue value = entryValue(run, slot, lap, *entries[i], wholeLap(lapTime));
                    sheet.cell(row, 3 + static_cast<std::int32_t>(i), value.Text);
                }
                ++row;
            }
            row += 2;
        }
    });
}

}  // namespace analysis::reports
