// The split report: the current outing's laps cut into sections at the loaded track's split
// points, with their differences to the fast and datum laps, the best section times and the
// quickest run of one lap's worth of sections.

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/value_text.h"
#include "analysis/reports/report_skeleton.h"
#include "analysis/reports/report_writers.h"
#include "analysis/reports/split_sections.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::reports {

using namespace detail;

namespace {

constexpr std::string_view kNoSplitTime = " --- ";
// What a section nobody timed counts as: no lap is that slow.
constexpr std::int32_t kUntimedMs = 10000000;

// Seconds with two decimals, at least two digits before the point ("05.00", "-01.23").
std::string splitSeconds(double ms) { return platform::Format(ms / 1000.0, "00.00"); }

std::string minutesSeconds(std::int32_t ms) {
    return std::string(platform::trimLeft(shared::FormatMinutesSeconds(ms)));
}

// Built around m_laps, one entry per lap number. timeLap must have run for a lap before scaleLap
// and writeSections touch it, and the Best and Roll rows expect every reported lap to be both
// timed and scaled, because they read the scaled times.
class SplitReport {
public:
    // One entry more than the laps, so that the entry after the last lap can be referenced: 5 laps
    // give entries 0 to 5. Laps never timed keep empty Times, which the Roll rows test for.
    SplitReport(ReportRun& run, SheetWriter& sheet, core::OutingRecord& outing, std::int16_t slot,
                std::int32_t n)
        : m_run(run), m_sheet(sheet), m_outing(outing), m_slot(slot), m_count(n),
          m_laps(static_cast<std::size_t>(std::max<std::int16_t>(outing.LapCount, 0)) + 1) {}

    // The section times of lap L along the distance channel.
    void timeLap(std::int16_t lap, std::int16_t distance) {
        core::FolderRecord& folder = m_run.Context.folder();
        core::GetChannelData(folder, m_slot, lap, distance);
        const float rate = sampleRate(m_outing, distance);
        const core::LapRecord* opening = core::lapAt(m_outing, lap);
        const core::LapRecord* closing = core::lapAt(m_outing, static_cast<std::int16_t>(lap + 1));
        const core::LapChannelRecord* record = core::lapChannelAt(m_outing, lap, distance);
        // Entry 0 is skipped and entries 1 to m_count - 1 are the split points, so the list needs
        // at least m_count entries. With one section the span is empty and the whole lap is that
        // section.
        const auto& splits = m_run.Context.session.Track.TrackSplits;
        if (!opening || !closing || !record || splits.size() < static_cast<std::size_t>(m_count))
            throw ReportStop{};
        // Beacon times in ms become sample positions, and the lap's last own sample is one before
        // the closing beacon. At 0.1 samples per ms, beacons at 1000 and 61000 ms give 100 and
        // 6100, so n is 5999.
        const std::int32_t first = whole(static_cast<double>(rate) * opening->BeaconTime);
        const std::int32_t end = whole(static_cast<double>(rate) * closing->BeaconTime);
        auto timed = timeLapSections(record->Samples.view(), rate, end - first - 1, opening->BeaconDistance,
                                     std::span(splits).subspan(1, static_cast<std::size_t>(m_count) - 1));
        // This ends the whole report, not just this lap, but the lap rows written earlier stay.
        if (!timed) throw ReportStop{};
        m_laps[static_cast<std::size_t>(lap)] = std::move(*timed);
    }

    // The sections of a lap scaled so that they add up to its lap time.
    void scaleLap(std::int16_t lap) {
        // The raw times cover n samples, one short of the beacon-to-beacon span. Raw times 20000,
        // 30000 and 9990 sum to 59990; for a lap time of 60000 they become 20003, 30005 and 9992.
        LapSplits& splits = m_laps[static_cast<std::size_t>(lap)];
        std::int64_t sum = 0;
        for (const std::int32_t t : splits.Times) sum += t;
        const std::int32_t lapTime = lapTimeMs(m_outing, lap);
        // A sum of 0 keeps the times as they are instead of dividing by zero.
        const float factor = sum > 0 ? static_cast<float>(lapTime) / static_cast<float>(sum) : 1.0f;
        // Each time is rounded on its own, so the sum can still miss the lap time by a few ms.
        for (std::int32_t& t : splits.Times) t = whole(static_cast<double>(t) * factor);
    }

    // Section k goes to column k + 3, after the lap and time columns. Timed decides, not the
    // value: the last entry of an unfinished lap holds the rest of the lap as a time but is still
    // shown as dashes.
    void writeSections(std::int32_t row, std::int16_t lap) {
        const LapSplits& splits = m_laps[static_cast<std::size_t>(lap)];
        for (std::int32_t k = 0; k < m_count; ++k) {
            const auto i = static_cast<std::size_t>(k);
            m_sheet.cell(row, k + 3,
                         splits.Timed[i] ? splitSeconds(splits.Times[i]) : std::string(kNoSplitTime));
        }
    }

    void ClearReportRows(std::int32_t firstRow, std::int32_t lastRow) {
        for (std::int32_t r = firstRow; r <= lastRow; ++r)
            for (std::int32_t c = 1; c <= 16; ++c) m_sheet.cell(r, c, "", true);
    }

    // The best time of each section over the reported laps (the out lap's first section and the
    // in lap's last left out), and their sum; a section no lap timed has none.
    void WriteBestSplitsRow(std::int32_t row, const std::vector<std::int16_t>& reported,
                            std::int32_t fastTime) {
        // The first of the two rows stays empty as a gap below the laps; Best goes in the second.
        ClearReportRows(row, row + 1);
        m_sheet.cell(row + 1, 1, "Best", true);
        std::int32_t total = 0;
        bool everySection = true;
        for (std::int32_t k = 0; k < m_count; ++k) {
            std::optional<std::int32_t> best;
            for (const std::int16_t lap : reported) {
                if ((lap == 0 && k == 0) || (lap == m_outing.LapCount - 1 && k == m_count - 1)) continue;
                const LapSplits& splits = m_laps[static_cast<std::size_t>(lap)];
                const auto i = static_cast<std::size_t>(k);
                // A time of 0 would win every comparison, so it counts as no time.
                if (!splits.Timed[i] || splits.Times[i] == 0) continue;
                if (!best || splits.Times[i] < *best) best = splits.Times[i];
            }
            m_sheet.cell(row + 1, k + 3, best ? splitSeconds(*best) : std::string(kNoSplitTime));
            if (best) total += *best;
            everySection = everySection && best.has_value();
        }
        // A sum lacking a section would look like a very quick lap, so one section without a best
        // time turns both the sum and the difference into dashes.
        m_sheet.cell(row + 1, 2, everySection ? minutesSeconds(total) : std::string(kNoSplitTime));
        // Positive when the best sections together beat the fast lap: 60000 - 59500 shows "00.50".
        // The sign runs opposite to the lap rows' Diff, which is lap minus fast.
        m_sheet.cell(row + 1, m_count + 3,
                     everySection ? splitSeconds(fastTime - total) : std::string(kNoSplitTime));
    }

    // The quickest run of one lap's worth of consecutive sections, starting at any split point
    // of a lap whose next lap record is shown too; laps with a split point they never reached
    // take no part.
    void WriteRollingLapRows(std::int32_t row, std::int32_t fastTime) {
        // Row + 2 is the gap, row + 3 takes the sections from the starting lap and row + 4 those
        // from the lap after it.
        ClearReportRows(row + 2, row + 4);
        m_sheet.cell(row + 3, 1, "Roll", true);
        std::int32_t best = kUntimedMs;
        std::optional<std::int16_t> bestLap;
        std::int32_t bestStart = 0;
        for (std::int16_t lap = 0; lap < m_outing.LapCount; ++lap) {
            const core::LapRecord* own = core::lapAt(m_outing, lap);
            const core::LapRecord* next = core::lapAt(m_outing, static_cast<std::int16_t>(lap + 1));
            if (!own || !next || own->Hidden != core::kFalse || next->Hidden != core::kFalse) continue;
            const LapSplits& splits = m_laps[static_cast<std::size_t>(lap)];
            // A shown lap that reached every split point is needed even for a run starting at
            // section 0, as all its sections are summed.
            if (splits.Times.empty() || !splits.complete()) continue;
            const bool last = lap == m_outing.LapCount - 1;
            const LapSplits& following = m_laps[static_cast<std::size_t>(lap) + 1];
            const bool followingTimed = !last && !following.Times.empty() && following.complete();
            // The last lap has no lap after it to borrow sections from, so only its own full run
            // counts.
            for (std::int32_t s = 0; s < (last ? 1 : m_count); ++s) {
                if (s > 0 && !followingTimed) break;
                float sum = 0;
                // With 3 sections and s = 1 the run is S2 and S3 of this lap plus S1 of the next.
                for (std::int32_t k = s; k < m_count; ++k)
                    sum += static_cast<float>(splits.Times[static_cast<std::size_t>(k)]);
                for (std::int32_t k = 0; k < s; ++k)
                    sum += static_cast<float>(following.Times[static_cast<std::size_t>(k)]);
                // Strictly less, so the earliest of equal runs is kept, and a run of kUntimedMs or
                // more is never taken.
                if (sum < static_cast<float>(best)) {
                    best = whole(sum);
                    bestLap = lap;
                    bestStart = s;
                }
            }
        }
        if (!bestLap) {
            m_sheet.cell(row + 3, 2, kNoSplitTime);
            m_sheet.cell(row + 3, m_count + 3, kNoSplitTime);
            return;
        }
        std::int32_t r = row + 3;
        // Each time stands under its own section heading. With 3 sections starting at S2, columns
        // 4 and 5 of the first row are filled, then column 3 of the next row.
        std::int32_t column = bestStart + 3;
        auto lap = static_cast<std::size_t>(*bestLap);
        std::int32_t k = bestStart;
        for (std::int32_t written = 0; written < m_count; ++written) {
            m_sheet.cell(r, column, splitSeconds(m_laps[lap].Times[static_cast<std::size_t>(k)]));
            ++column;
            // For a run starting at section 0 this wrap comes after the last write, so the
            // following lap is not read.
            if (++k == m_count) {
                k = 0;
                ++lap;
                r = row + 4;
                column = 3;
            }
        }
        m_sheet.cell(row + 3, 2, minutesSeconds(best));
        m_sheet.cell(row + 3, m_count + 3, splitSeconds(static_cast<double>(fastTime) - best));
    }

private:
    ReportRun& m_run;
    SheetWriter& m_sheet;
    core::OutingRecord& m_outing;
    std::int16_t m_slot;
    // At least 1: the caller returns before building the report when there are no sections.
    std::int32_t m_count;
    std::vector<LapSplits> m_laps;
};

// The order of the tests decides: lap 0 is "Out" even when it is the fast lap, and a last lap that
// is the fast one reads "Fast", not "In".
std::string lapLabel(const core::OutingRecord& outing, std::int16_t lap) {
    if (lap == 0) return "Out";
    if (lap == outing.FastLap) return "Fast";
    if (lap == outing.LapCount - 1) return "In";
    return lapNumberText(outing, lap);
}

// The folder's datum lap time, when the folder has a datum whose lap exists.
std::optional<std::int32_t> datumLapTime(const core::FolderRecord& folder) {
    if (folder.DatumOuting < 0 || folder.DatumOuting >= core::kOutingSlots) return std::nullopt;
    const core::OutingRecord& datum = folder.Outings[static_cast<std::size_t>(folder.DatumOuting)];
    // The record after the datum lap must exist too, since its beacon closes the lap. Without this
    // test lapTimeMs would end the whole report instead of leaving the Datum column dashed.
    if (folder.DatumLap < 0 || static_cast<std::size_t>(folder.DatumLap) + 1 >= datum.Laps.size())
        return std::nullopt;
    return lapTimeMs(datum, folder.DatumLap);
}

}  // namespace

// The lap rows are written in full before any section is timed, so lap times, Diff and Datum
// remain when distance data is missing or timing fails. The columns come from the track's split
// count, not from a report definition.
ReportOutcome RunSplitReport(ReportRun& run, std::int16_t /*DefinitionIndex*/) {
    return runReport([&](ReportOutcome& outcome) {
        SheetWriter sheet(run.Output);
        sheet.select(workbook::kSplitsSheet, "Splits");
        sheet.clear();
        sheet.cell(2, 1, "Split Report (" + std::to_string(run.Context.session.CurrentFolder + 1) + ")",
                   true);
        sheet.cell(2, 3, "");
        const std::int16_t slot = run.Context.session.CurrentOuting;
        core::OutingRecord* outing = run.Context.currentOuting();
        if (!outing) throw ReportStop{};
        sheet.header(*outing, 4);
        const core::TrackState& track = run.Context.session.Track;
        // Without a loaded track there are no section columns and Diff moves up to column 3. With
        // 3 sections, S1 to S3 take columns 3 to 5, Diff 6 and Datum 7.
        const std::int32_t count =
            track.Loaded != core::kFalse ? std::max<std::int16_t>(track.TrackSplitCount, 0) : 0;
        sheet.cell(10, 1, "Lap", true);
        sheet.cell(10, 2, "Time", true);
        for (std::int32_t k = 0; k < count; ++k) sheet.cell(10, k + 3, "S" + std::to_string(k + 1), true);
        sheet.cell(10, count + 3, "Diff", true);
        sheet.cell(10, count + 4, "Datum", true);

        std::vector<std::int16_t> reported;
        for (std::int16_t lap = 0; lap < outing->LapCount; ++lap)
            if (isListedLap(*outing, lap, false)) reported.push_back(lap);
        // Every Diff depends on this time, so a fast lap without its records ends the report with
        // only the headings written.
        const std::int32_t fastTime = lapTimeMs(*outing, outing->FastLap);
        const std::optional<std::int32_t> datumTime = datumLapTime(run.Context.folder());
        const plot::LapDisplay display = plot::loadedLapDisplay(run.Context);
        std::int32_t row = 11;
        for (const std::int16_t lap : reported) {
            const std::int32_t lapTime = lapTimeMs(*outing, lap);
            sheet.cell(row, 1, lapLabel(*outing, lap), true);
            sheet.cell(row, 2, plot::FormatLapTimeOrSpeed(display, lapTime));
            sheet.cell(row, count + 3, splitSeconds(static_cast<double>(lapTime) - fastTime));
            sheet.cell(row, count + 4,
                       datumTime ? splitSeconds(static_cast<double>(lapTime) - *datumTime)
                                 : std::string(kNoSplitTime));
            ++row;
        }
        const std::int16_t distance = outing->specialChannel(core::ChannelType::Distance);
        if (distance < 0) {
            outcome.Message = shared::UserMessage{"Split Times", "No distance data"};
            return;
        }
        if (count == 0) return;

        SplitReport report(run, sheet, *outing, slot, count);
        // All laps are timed before any section is written, so one that fails leaves every section
        // column empty.
        for (const std::int16_t lap : reported) report.timeLap(lap, distance);
        // Back to the first lap row, so that the sections join the lap times already there; both
        // loops must walk the same list.
        row = 11;
        for (const std::int16_t lap : reported) {
            report.scaleLap(lap);
            report.writeSections(row++, lap);
        }
        // A failure in the Best or the Roll rows ends only that part.
        try {
            // Here row is the one after the last lap: with 5 laps in rows 11 to 15 it is 16, Best
            // lands in row 17 and Roll in rows 19 and 20.
            report.WriteBestSplitsRow(row, reported, fastTime);
        } catch (const ReportStop&) {}
        try {
            report.WriteRollingLapRows(row, fastTime);
        } catch (const ReportStop&) {}
    });
}

}  // namespace analysis::reports
