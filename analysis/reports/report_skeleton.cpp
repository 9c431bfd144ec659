/*
 * Provides the frame and the shared steps for reports written cell by cell to a sheet.
 * runSkeletonReport selects the sheet, writes the title line and hands the body a row counter,
 * which the helpers take by reference and move down as they write. Any step that cannot go on
 * throws ReportStop, which unwinds through all the helpers to runReport and becomes an outcome
 * that is not completed. Cell values come from entryValue, which finds the channel, turns a time
 * range into samples and formats the statistic.
 */
#include "analysis/reports/report_skeleton.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::reports::detail {

namespace {

// The largest 16-bit signed number, since the output takes rows and columns in that type; it
// limits columns as well as rows.
constexpr std::int32_t kLastSheetRow = 32767;
constexpr std::string_view kNoValue = " --- ";

}  // namespace

// A false result from the output ends the whole report, here and in the other writer methods, so
// callers need not check anything after each call.
void SheetWriter::select(std::int16_t position, std::string_view name) {
    if (!m_output.SelectReportSheet(position, name)) throw ReportStop{};
}

void SheetWriter::clear() {
    if (!m_output.ClearReportSheet()) throw ReportStop{};
}

void SheetWriter::cell(std::int32_t row, std::int32_t column, std::string_view text, bool bold) {
    // Has to come before the casts: row 40000 would otherwise wrap to -25536.
    if (row < 1 || row > kLastSheetRow || column < 1 || column > kLastSheetRow) throw ReportStop{};
    if (!m_output.WriteReportCell(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), text,
                                  bold, {}))
        throw ReportStop{};
}

void SheetWriter::header(const core::OutingRecord& outing, std::int32_t row) {
    // Keeps the four rows below the header's first row within the sheet too, so 32763 is the last
    // row accepted.
    if (row < 1 || row + 4 > kLastSheetRow) throw ReportStop{};
    if (!m_output.WriteReportHeader(outing, static_cast<std::int16_t>(row))) throw ReportStop{};
}

std::vector<std::int16_t> listedOutings(ReportRun& run) {
    const auto& order = run.Output.displayOrder(static_cast<std::size_t>(run.Context.session.CurrentFolder));
    std::vector<std::int16_t> slots;
    // Bounded by both the count and the array, so a count larger than the array cannot read past
    // its end.
    for (std::size_t i = 0; i < order.Count && i < order.Slots.size(); ++i)
        slots.push_back(static_cast<std::int16_t>(order.Slots[i]));
    return slots;
}

// The reference points into the table and holds only until the table is rebuilt. An index of -1
// ends the report, while the spare blank definition after the last report is accepted.
const ReportDefinition& definitionAt(const ReportRun& run, std::int16_t index) {
    const ReportDefinition* definition = run.Definitions.at(index);
    if (!definition) throw ReportStop{};
    return *definition;
}

ReportOutcome runSkeletonReport(ReportRun& run, std::int16_t definitionIndex, const SkeletonSheet& sheet,
                                std::int16_t counter,
                                const std::function<void(const ReportDefinition& definition,
                                                         SheetWriter& sheet, std::int32_t& row)>& body) {
    return runReport([&](ReportOutcome&) {
        const ReportDefinition& definition = definitionAt(run, definitionIndex);
        SheetWriter writer(run.Output);
        writer.select(sheet.Position, sheet.Name);
        // Only a report starting at the first row wipes the sheet; one starting further down is
        // added below what is already there.
        if (counter == workbook::kFirstReportRow) writer.clear();
        // Held in 32 bits so that counting past 32767 reaches the check in SheetWriter instead of
        // wrapping.
        std::int32_t row = counter;
        // The closing bracket is added here, so the title has to bring the opening one. Folder
        // index 0 is shown as 1.
        writer.cell(row, 1,
                    std::string(sheet.Title) + std::to_string(run.Context.session.CurrentFolder + 1) + ")",
                    true);
        writer.cell(row, 3, definition.name());
        row += 2;
        body(definition, writer, row);
    });
}

// Both callbacks must advance the row by what they write, or the next one overwrites it. Starting
// at row 3, the header goes to 3 and the headings to 9; if those take three rows and four laps
// take one each, the laps fill 12 to 15 and the next header goes to 18.
void writeOutingBlocks(ReportRun& run, SheetWriter& sheet, std::int32_t& row,
                       const std::function<void(std::int32_t& row)>& headings, const LapRows& lapRows) {
    const bool onlyFast = run.Context.options.OnlyFastLaps != core::kFalse;
    for (const std::int16_t slot : listedOutings(run)) {
        core::OutingRecord* outing = run.Context.outing(slot);
        // A listed slot without an outing ends the report rather than being skipped.
        if (!outing) throw ReportStop{};
        sheet.header(*outing, row);
        row += 6;
        headings(row);
        for (std::int16_t lap = 0; lap < outing->LapCount; ++lap)
            if (isListedLap(*outing, lap, onlyFast)) lapRows(*outing, slot, lap, row);
        row += 2;
    }
}

// Names go on the first row, statistics on the second, and the third stays blank, so the row moves
// on by 3. With two leading titles the entries start in column 3.
void writeEntryHeadings(SheetWriter& sheet, std::int32_t& row, const std::vector<std::string_view>& leading,
                        const std::vector<const ChannelEntry*>& entries) {
    const auto first = static_cast<std::int32_t>(leading.size()) + 1;
    for (std::size_t i = 0; i < leading.size(); ++i)
        sheet.cell(row, static_cast<std::int32_t>(i) + 1, leading[i], true);
    for (std::size_t i = 0; i < entries.size(); ++i)
        sheet.cell(row, first + static_cast<std::int32_t>(i), entries[i]->channelName(), true);
    ++row;
    for (std::size_t i = 0; i < entries.size(); ++i)
        sheet.cell(row, first + static_cast<std::int32_t>(i), StatisticName(entries[i]->StatisticKind), true);
    row += 2;
}

// The pointers refer into the definition, which must outlive the list.
std::vector<const ChannelEntry*> listedEntries(const ReportDefinition& definition) {
    // The editor keeps the used entries first, so the count of names without "empty" is where
    // they end; an entry before that point is used whatever its name.
    const auto count = static_cast<std::size_t>(definition.listedEntryCount());
    std::vector<const ChannelEntry*> entries;
    for (std::size_t i = 0; i < count && i < definition.ChannelEntries.size(); ++i)
        entries.push_back(&definition.ChannelEntries[i]);
    return entries;
}

// A lap index outside Laps counts as not listed, so LapCount may exceed the stored laps without
// harm. With onlyFastLaps, a hidden fast lap is still left out.
bool isListedLap(const core::OutingRecord& outing, std::int16_t lap, bool onlyFastLaps) {
    const core::LapRecord* record = lap >= 0 && static_cast<std::size_t>(lap) < outing.Laps.size()
                                        ? &outing.Laps[static_cast<std::size_t>(lap)]
                                        : nullptr;
    if (!record || record->Hidden != core::kFalse) return false;
    return !onlyFastLaps || lap == outing.FastLap;
}

// Lap index 2 with CountedLaps 10 gives "012".
std::string lapNumberText(const core::OutingRecord& outing, std::int16_t lap) {
    return platform::Format(static_cast<std::int32_t>(lap) + outing.CountedLaps, "000");
}

// A lap ends where the next record's beacon starts, so the last record has no time and ends the
// report, even though isListedLap may accept it. Beacons at 1000 and 91500 give 90500.
std::int32_t lapTimeMs(const core::OutingRecord& outing, std::int16_t lap) {
    if (lap < 0 || static_cast<std::size_t>(lap) + 1 >= outing.Laps.size()) throw ReportStop{};
    const auto i = static_cast<std::size_t>(lap);
    return outing.Laps[i + 1].BeaconTime - outing.Laps[i].BeaconTime;
}

float sampleRate(const core::OutingRecord& outing, std::int16_t channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= outing.Channels.size()) throw ReportStop{};
    return outing.Channels[static_cast<std::size_t>(channel)].SampleRate;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The range is tested before the
// cast because converting a double that does not fit is undefined, and NaN needs isfinite since it
// passes both comparisons.
std::int32_t whole(double value) {
    const double rounded = platform::roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0) throw ReportStop{};
    return static_cast<std::int32_t>(rounded);
}

EntryValue entryValue(ReportRun& run, std::int16_t slot, std::int16_t lap, const ChannelEntry& entry,
                      const SampleRange& range) {
    EntryValue result;
    const std::string name = platform::toUtf8({entry.ChannelName.data(), entry.ChannelName.size()});
    result.Channel = plot::FindChannel(run.Context.session, run.Context.session.CurrentFolder, slot, name);
    // A channel this outing lacks is normal: the cell shows dashes and the report goes on, whereas
    // a missing outing below ends it.
    if (result.Channel == -1) {
        result.Text = kNoValue;
        return result;
    }
    core::FolderRecord& folder = run.Context.folder();
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) throw ReportStop{};
    // Fetches the channel for this lap before the statistic is taken from the outing; keep this
    // order.
    core::GetChannelData(folder, slot, lap, result.Channel);
    // The range is a function of the rate, so one time range gives the right sample positions for
    // channels recorded at different rates.
    const auto [first, last] = range(sampleRate(*outing, result.Channel));
    result.Value =
        ChannelRangeStatistic(*outing, lap, result.Channel, first, last, entry.StatisticKind, run.Memory);
    result.Text = result.Value ? plot::FormatChannelValue(run.Context, slot, result.Channel, *result.Value)
                               : std::string(kNoValue);
    return result;
}

// The lap time is captured by value, so the returned function stays valid after this call. A lap
// time of 90500 at a rate of 0.5 gives samples 0 to 45250.
SampleRange wholeLap(std::int32_t lapTime) {
    return [lapTime](float rate) {
        return std::pair<std::int32_t, std::int32_t>{0, whole(static_cast<double>(lapTime) * rate)};
    };
}

// Catches ReportStop alone; other exceptions pass through to the caller. Cells written before a
// stop stay on the sheet, and whatever the body had put in the outcome is returned with it.
ReportOutcome runReport(const std::function<void(ReportOutcome&)>& body) {
    ReportOutcome outcome;
    try {
        body(outcome);
        outcome.Completed = true;
    } catch (const ReportStop&) {
        outcome.Completed = false;
    }
    return outcome;
}

}  // namespace analysis::reports::detail
