// The event report: per listed lap, when and where in the lap the statistic of the
// definition's first channel entry occurred, with its value.

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/value_text.h"
#include "analysis/reports/report_skeleton.h"
#include "analysis/reports/report_writers.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::reports {

using namespace detail;

namespace {

// The distance channel's value at the statistic's sample, "00"; none without a distance
// channel or where its samples end.
std::optional<std::string> eventDistance(core::OutingRecord& outing, std::int16_t lap, std::int16_t distance,
                                         float channelRate, std::int32_t sample) {
    const core::LapChannelRecord* samples = core::lapChannelAt(outing, lap, distance);
    if (!samples) return std::nullopt;
    const float q = channelRate / sampleRate(outing, distance);
    const std::int32_t index = whole(sample / static_cast<double>(q));
    const auto values = samples->Samples.view();
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return std::nullopt;
    return platform::Format(values[static_cast<std::size_t>(index)], "00");
}

}  // namespace

ReportOutcome RunEventReport(ReportRun& run, std::int16_t DefinitionIndex) {
    return runReport([&](ReportOutcome&) {
        const ReportDefinition& definition = definitionAt(run, DefinitionIndex);
        SheetWriter sheet(run.Output);
        std::int32_t row = startReport(run, sheet, workbook::kEventSheet, "Event", "Event Report (",
                                       run.Output.RowCounters.Event, definition);
        const ChannelEntry& entry = definition.ChannelEntries[0];
        const bool onlyFast = run.Context.options.OnlyFastLaps != core::kFalse;
        core::FolderRecord& folder = run.Context.folder();
        for (const std::int16_t slot : listedOutings(run)) {
            core::OutingRecord* outing = run.Context.outing(slot);
            if (!outing) throw ReportStop{};
            sheet.header(*outing, row);
            row += 6;
            const char* headings[] = {"Lap", "Time", "Event", "Time", "Distance", "Channel", "Value"};
            for (std::int32_t column = 1; column <= 7; ++column)
                sheet.cell(row, column, headings[column - 1], true);
            row += 2;
            const std::int16_t distance = outing->specialChannel(core::ChannelType::Distance);
            for (std::int16_t lap = 0; lap < outing->LapCount; ++lap) {
                if (!isListedLap(*outing, lap, onlyFast)) continue;
                const std::int32_t lapTime = lapTimeMs(*outing, lap);
                sheet.cell(row, 1, lapNumberText(*outing, lap), true);
                sheet.cell(row, 2, plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(run.Context), lapTime));
                sheet.cell(row, 3, StatisticName(entry.StatisticKind));
                sheet.cell(row, 6, platform::toUtf8({entry.ChannelName.data(), entry.ChannelName.size()}));
                core::GetChannelData(folder, slot, lap, distance);
                const EntryValue value = entryValue(run, slot, lap, entry, wholeLap(lapTime));
                sheet.cell(row, 7, value.Text);
                // Only a statistic found in this lap has a time and a place: a refused one
                // leaves both empty rather than showing an earlier statistic's.
                if (value.Value) {
                    const float rate = sampleRate(*outing, value.Channel);
                    const std::int32_t sample = run.Memory.LastStatisticSample;
                    sheet.cell(row, 4,
                               shared::FormatMinutesSeconds(whole(sample / static_cast<double>(rate))));
                    if (const auto text = eventDistance(*outing, lap, distance, rate, sample))
                        sheet.cell(row, 5, *text);
                }
                ++row;
            }
            row += 2;
        }
    });
}

}  // namespace analysis::reports
