// The global report: per listed lap of every outing of the folder, its time and one statistic
// per channel entry over the whole lap.

#include "analysis/plot/value_text.h"
#include "analysis/reports/report_skeleton.h"
#include "analysis/reports/report_writers.h"

namespace analysis::reports {

using namespace detail;

// Builds one sheet row per lap through nested callbacks: the skeleton hands over the definition,
// sheet and row counter, and the block writer calls back for headings and then for each lap.
ReportOutcome RunGlobalReport(ReportRun& run, std::int16_t DefinitionIndex) {
    return runSkeletonReport(
        run, DefinitionIndex, {workbook::kGlobalSheet, "Global", "Global Report ("},
        run.Output.RowCounters.Global,
        [&](const ReportDefinition& definition, SheetWriter& sheet, std::int32_t& row) {
            const auto entries = listedEntries(definition);
            writeOutingBlocks(
                run, sheet, row,
                [&](std::int32_t& r) {
                    // The two fixed headings must match the two cells written before the
                    // statistics, or values land under the wrong channel.
                    writeEntryHeadings(sheet, r, {"Lap", "Time"}, entries);
                },
                [&](core::OutingRecord& outing, std::int16_t slot, std::int16_t lap, std::int32_t& r) {
                    const std::int32_t lapTime = lapTimeMs(outing, lap);
                    sheet.cell(r, 1, lapNumberText(outing, lap), true);
                    sheet.cell(r, 2,
                               plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(run.Context), lapTime));
                    // Entry order matters: "At Same" reads the position the previous successful
                    // statistic left in the run's memory. After a Max at sample 200 of a 10 Hz
                    // channel, a 20 Hz channel is read at 400.
                    for (std::size_t i = 0; i < entries.size(); ++i) {
                        const EntryValue value = entryValue(run, slot, lap, *entries[i], wholeLap(lapTime));
                        // Entry 0 goes to column 3, after lap and time.
                        sheet.cell(r, 3 + static_cast<std::int32_t>(i), value.Text);
                    }
                    ++r;
                });
        });
}

}  // namespace analysis::reports
