#pragma once
// What the global, lap and event reports share: taking their sheet and writing its title, the
// outings they list with their header blocks, the laps they list, the lap number and a channel
// entry's value over a range of a lap's samples. The split report writes its sheet through
// the same sheet writer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/reports/report_writers.h"

namespace analysis::reports::detail {

/// Thrown inside a writer to end it where it is; caught by the writer's entry.
struct ReportStop {};

/// Writes the running report's sheet; every failure ends the report (ReportStop).
class SheetWriter {
public:
    explicit SheetWriter(workbook::ReportOutput& output) : m_output(output) {}

    /// Makes sheet `position` the report sheet and names it.
    void select(std::int16_t position, std::string_view name);
    /// Empties the report sheet: values and formats.
    void clear();
    /// One cell; rows past the sheet's last (32,767) end the report.
    void cell(std::int32_t row, std::int32_t column, std::string_view text, bool bold = false);
    /// The header block of an outing from `row` (rows row .. row + 4).
    void header(const core::OutingRecord& outing, std::int32_t row);

private:
    workbook::ReportOutput& m_output;
};

/// The current folder's outing slots in display order.
std::vector<std::int16_t> listedOutings(ReportRun& run);
/// The definition at a position; ends the report when there is none.
const ReportDefinition& definitionAt(const ReportRun& run, std::int16_t index);

/// The sheet of a report of the shared skeleton: its position, name and title text.
struct SkeletonSheet {
    std::int16_t Position;
    std::string_view Name;
    std::string_view Title;
};
/// A report of the shared skeleton: report start (the sheet taken and named, cleared when the
/// row counter is at its first row, the title and the definition's name written), then `body`
/// with the definition and the row after the title's empty row; a ReportStop anywhere ends it.
ReportOutcome runSkeletonReport(ReportRun& run, std::int16_t definitionIndex, const SkeletonSheet& sheet,
                                std::int16_t counter,
                                const std::function<void(const ReportDefinition& definition,
                                                         SheetWriter& sheet, std::int32_t& row)>& body);

/// The rows of a listed lap, from `row` on; moves `row` past them.
using LapRows =
    std::function<void(core::OutingRecord& outing, std::int16_t slot, std::int16_t lap, std::int32_t& row)>;
/// The outing blocks: for each outing of the display order its header block from `row`, the
/// headings (`headings` writes them from the row after the block's empty row and moves `row`
/// on), the rows of each listed lap, then two empty rows.
void writeOutingBlocks(ReportRun& run, SheetWriter& sheet, std::int32_t& row,
                       const std::function<void(std::int32_t& row)>& headings, const LapRows& lapRows);
/// Headings of the global and lap reports: the leading headings, then each entry's channel name;
/// on the next row each entry's statistic name; then one empty row. All bold.
void writeEntryHeadings(SheetWriter& sheet, std::int32_t& row, const std::vector<std::string_view>& leading,
                        const std::vector<const ChannelEntry*>& entries);

/// The channel entries the report uses: as many of the first entries, in order, as there are
/// entries whose name lacks "empty".
std::vector<const ChannelEntry*> listedEntries(const ReportDefinition& definition);
/// Whether a lap is listed: shown, and the fast lap when only fast laps are asked for.
bool isListedLap(const core::OutingRecord& outing, std::int16_t lap, bool onlyFastLaps);
/// The lap's number, at least three digits ("007").
std::string lapNumberText(const core::OutingRecord& outing, std::int16_t lap);
/// The lap's time: its closing beacon's time minus its own; ends the report when either lap
/// record is missing.
std::int32_t lapTimeMs(const core::OutingRecord& outing, std::int16_t lap);
/// A channel's sample rate (samples per ms); ends the report for a missing channel.
float sampleRate(const core::OutingRecord& outing, std::int16_t channel);
/// A real number rounded to a whole one, halves to even; ends the report when it does not fit.
std::int32_t whole(double value);

/// A channel entry's value over samples F .. T of a lap, with what it was found from.
struct EntryValue {
    std::string Text;           // the value with the channel's decimals, or " --- "
    std::int16_t Channel = -1;  // -1: the outing lacks the channel
    std::optional<float> Value;
};
/// The sample range of channel c of a lap: F and T from the channel's sample rate.
using SampleRange = std::function<std::pair<std::int32_t, std::int32_t>(float rate)>;
/// FindChannel, GetChannelData, ChannelRangeStatistic and FormatChannelValue in turn; " --- "
/// for a channel the outing lacks and for a statistic that has no value.
EntryValue entryValue(ReportRun& run, std::int16_t slot, std::int16_t lap, const ChannelEntry& entry,
                      const SampleRange& range);
/// F = 0 and T = the lap's time at the channel's rate: the whole lap with its closing sample.
SampleRange wholeLap(std::int32_t lapTime);

/// Runs a writer's body: a ReportStop ends it as a failure, what was written stays.
ReportOutcome runReport(const std::function<void(ReportOutcome&)>& body);

}  // namespace analysis::reports::detail
