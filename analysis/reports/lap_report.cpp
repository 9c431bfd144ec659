// The lap report: every listed lap cut into sections at the loaded track's split points, one
// row per section with its time and one statistic per channel entry over its samples.

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/reports/report_skeleton.h"
#include "analysis/reports/report_writers.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::reports {

using namespace detail;

namespace {

struct LapSections {
    ReportRun& run;
    SheetWriter& sheet;
    const std::vector<const ChannelEntry*>& entries;
    std::int16_t slot;
    std::int16_t lap;
    float distanceRate;

    // One section row from sample p to sample j of the distance channel.
    void row(std::int32_t& r, std::int32_t k, std::int32_t p, std::int32_t j) {
        sheet.cell(r, 2, "S" + std::to_string(k));
        sheet.cell(r, 3, shared::FormatMinutesSeconds(whole((j - p) / static_cast<double>(distanceRate))));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const SampleRange range = [this, p, j](float rate) {
                // The distance channel's indexes at the entry channel's rate.
                const float q = rate / distanceRate;
                return std::pair<std::int32_t, std::int32_t>{whole(static_cast<double>(p) * q),
                                                             whole(static_cast<double>(j) * q)};
            };
            sheet.cell(r, 4 + static_cast<std::int32_t>(i),
                       entryValue(run, slot, lap, *entries[i], range).Text);
        }
        ++r;
    }
};

// The split distances: entries 1 .. N - 1 of the split table are the split points.
std::int32_t splitDistance(const core::TrackState& track, std::int32_t k) {
    const auto& splits = track.TrackSplits;
    if (k < 0 || static_cast<std::size_t>(k) >= splits.size()) throw ReportStop{};
    return splits[static_cast<std::size_t>(k)];
}

void lapSectionRows(ReportRun& run, SheetWriter& sheet, const std::vector<const ChannelEntry*>& entries,
                    std::int16_t slot, std::int16_t lap, std::int32_t& r) {
    core::FolderRecord& folder = run.Context.folder();
    core::OutingRecord& outing = *core::outingAt(folder, slot);
    const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
    // Without a distance channel no section can be found: the lap keeps only its number, as a
    // lap that never reaches its first split point does.
    if (distance < 0) return;
    core::GetChannelData(folder, slot, lap, distance);
    const float rate = sampleRate(outing, distance);
    const core::LapRecord* opening = core::lapAt(outing, lap);
    const core::LapRecord* closing = core::lapAt(outing, static_cast<std::int16_t>(lap + 1));
    const core::LapChannelRecord* samples = core::lapChannelAt(outing, lap, distance);
    if (!opening || !closing || !samples) throw ReportStop{};
    const std::int32_t first = whole(static_cast<double>(rate) * opening->BeaconTime);
    const std::int32_t end = whole(static_cast<double>(rate) * closing->BeaconTime);
    const std::int32_t n = end - first - 1;
    LapSections sections{run, sheet, entries, slot, lap, rate};
    const core::TrackState& track = run.Context.session.Track;
    const std::int32_t count = track.Loaded != core::kFalse ? track.TrackSplitCount : 0;
    // A track without split points (or no track) has one section: the whole lap.
    if (count < 2) {
        sections.row(r, 0, 0, n);
        return;
    }
    const auto values = samples->Samples.view();
    std::int32_t k = 0;
    std::int32_t p = 0;
    for (std::int32_t j = 0; j <= n; ++j) {
        if (j < 0 || static_cast<std::size_t>(j) >= values.size()) throw ReportStop{};
        const double target = static_cast<double>(opening->BeaconDistance) + splitDistance(track, k + 1);
        if (platform::roundHalfEven(values[static_cast<std::size_t>(j)]) < target) continue;
        sections.row(r, k, p, j);
        p = j;
        ++k;
        if (k == count - 1) {
            sections.row(r, k, p, n);
            return;
        }
    }
}

}  // namespace

ReportOutcome RunLapReport(ReportRun& run, std::int16_t DefinitionIndex) {
    return runSkeletonReport(
        run, DefinitionIndex, {workbook::kLapSheet, "Lap", "Lap Report ("}, run.Output.RowCounters.Lap,
        [&](const ReportDefinition& definition, SheetWriter& sheet, std::int32_t& row) {
            const auto entries = listedEntries(definition);
            writeOutingBlocks(
                run, sheet, row,
                [&](std::int32_t& r) {
                    writeEntryHeadings(sheet, r, {"Lap", "Split", "Time"}, entries);
                },
                [&](core::OutingRecord& outing, std::int16_t slot, std::int16_t lap, std::int32_t& r) {
                    sheet.cell(r, 1, lapNumberText(outing, lap), true);
                    lapSectionRows(run, sheet, entries, slot, lap, r);
                });
            if (row > 32767) throw ReportStop{};
            run.Output.RowCounters.Lap = static_cast<std::int16_t>(row);
        });
}

}  // namespace analysis::reports
