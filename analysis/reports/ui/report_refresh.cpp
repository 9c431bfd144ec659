/*
 * Walks the definition table for two jobs: running the writers of the open reports, and taking a
 * definition out. ReportCount, not the size of Definitions, says where the definitions end, and
 * both jobs keep to it.
 */
#include "analysis/reports/ui/report_refresh.h"

namespace analysis::reports::ui {

void RefreshOpenReports(ReportDefinitionTable& table, workbook::ReportOutput& output,
                        const core::FolderRecord& folder, workbook::OutingDisplayOrder& order,
                        bool trackLoaded, const ReportWriters& writers) {
    if (!output.isOpen()) return;
    output.RowCounters = {};
    workbook::SortFolderOutings(folder, order);
    // Only the definitions: the element after the last one is the editor's slot for a new
    // definition, never a report.
    for (std::int16_t position = 0; position < table.ReportCount; ++position) {
        const ReportDefinition* definition = table.at(position);
        if (!definition) break;
        if (!definition->OpenFlag) continue;
        const std::int16_t kind = definition->ReportKind;
        // A kind outside 0 to 4 would index past the end of the writers array.
        if (kind < kLapReport || kind > kTrackReport) continue;
        if (kind == kTrackReport) {
            if (!trackLoaded) continue;
            table.CurrentReportIndex = position;
        }
        if (const ReportWriter& writer = writers[static_cast<std::size_t>(kind)]) writer(position);
    }
}

void DeleteReportDefinition(ReportDefinitionTable& table, std::int16_t index) {
    if (index < 0 || index >= table.ReportCount ||
        static_cast<std::size_t>(table.ReportCount) > table.Definitions.size())
        return;
    auto& d = table.Definitions;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < static_cast<std::size_t>(table.ReportCount);
         ++i)
        d[i - 1] = d[i];
    // With a count of 4 and index 1, elements 2 and 3 have moved to 1 and 2; the count becomes 3
    // and element 3 is blanked.
    --table.ReportCount;
    d[static_cast<std::size_t>(table.ReportCount)] = ReportDefinition::blank();
}

}  // namespace analysis::reports::ui
