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
    return runSkeletonReport(
        run, DefinitionIndex, {workbook::kEventSheet, "Event", "Event Report ("},
        run.Output.RowCounters.Event,
        [&](const ReportDefinition& definition, SheetWriter& sheet, std::int32_t& row) {
            const ChannelEntry& entry = definition.ChannelEntries[0];
            core::FolderRecord& folder = run.Context.folder();
            const auto headings = [&](std::int32_t& r) {
                const char* texts[] = {"Lap", "Time", "Event", "Time", "Distance", "Channel", "Value"};
                for (std::int32_t column = 1; column <= 7; ++column)
                    sheet.cell(r, column, texts[column - 1], true);
                r += 2;
            };
            writeOutingBlocks(
                run, sheet, row, headings,
                [&](core::OutingRecord& outing, std::int16_t slot, std::int16_t lap, std::int32_t& r) {
                    const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
                    const std::int32_t lapTime = lapTimeMs(outing, lap);
                    sheet.cell(r, 1, lapNumberText(outing, lap), true);
                    sheet.cell(r, 2,
                               plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(run.Context), lapTime));
                    sheet.cell(r, 3, StatisticName(entry.StatisticKind));
                    sheet.cell(r, 6, platform::toUtf8({entry.ChannelName.data(), entry.ChannelName.size()}));
                    core::GetChannelData(folder, slot, lap, distance);
                    const EntryValue value = entryValue(run, slot, lap, entry, wholeLap(lapTime));
                    sheet.cell(r, 7, value.Text);
                    // Only a statistic found in this lap has a time and a place: a refused one
                    // leaves both empty rather than showing an earlier statistic's.
                    if (value.Value) {
                        const float rate = sampleRate(outing, value.Channel);
                        const std::int32_t sample = run.Memory.LastStatisticSample;
                        sheet.cell(r, 4,
                                   shared::FormatMinutesSeconds(whole(sample / static_cast<double>(rate))));
                        if (const auto text = eventDistance(outing, lap, distance, rate, sample))
                            sheet.cell(r, 5, *text);
                    }
                    ++r;
                });
        });
}

}  // namespace analysis::reports
