/*
 * Turns the current outing's engine counters into finished label texts. DisplayTexts reads the
 * session without changing it and fills the caption, the names and dates, one row for each entry,
 * and the time and distance lines. The helpers format one limit, channel name or time each, and
 * the time texts all go through ConvertTime.
 */
#include "analysis/logbook/logbook_texts.h"

#include <bit>

#include "analysis/core/outing_open.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/engine_logbook.h"
#include "shared/format_helpers.h"

namespace analysis::logbook {
namespace {

constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kHoursLimit = 32'768;  // hours are a 16-bit number
// 5280 distance counts a mile. The metric divisor stays 1600, so that every copy of the suite
// shows an outing's distance alike.
constexpr double kCountsPerMile = 5280.0;
constexpr double kCountsPerKm = 1600.0;

// Bit 0 of the mode picks the sign: mode 1 with 95.5 gives "<", mode 0 gives ">".
std::string limitText(const shared::LogbookEntry& entry) {
    return ((entry.LogbookMode & 1) != 0 ? "< " : "> ") + shared::FormatValue(entry.LogbookLimit);
}

// The index comes from the data file, so it is checked against the table at both ends before use.
std::string channelName(const shared::ChannelDescriptorTable& table, std::int16_t index) {
    if (index < 0 || index >= table.DescriptorCount()) return {};
    return platform::fetchText(table.Descriptors[static_cast<std::size_t>(index)].ChannelName);
}

}  // namespace

// Splits by division and remainder: 3,723,450 ms is 1 hour with 123,450 ms left, then 2 minutes
// with 3,450 ms left, shown as "1:02:03.45".
std::string ConvertTime(std::int64_t milliseconds) {
    // The magnitude in unsigned arithmetic, so that no value overflows on the way.
    const std::uint64_t magnitude = milliseconds < 0 ? 0 - static_cast<std::uint64_t>(milliseconds)
                                                     : static_cast<std::uint64_t>(milliseconds);
    const std::uint64_t hours = magnitude / kMsPerHour;
    // Tested after the sign is dropped, so the limit holds for negative times too.
    if (hours >= kHoursLimit) return {};
    const std::uint64_t rest = magnitude % kMsPerHour;
    const std::uint64_t minutes = rest / kMsPerMinute;
    const double seconds = static_cast<double>(rest % kMsPerMinute) / 1000.0;
    return std::to_string(hours) + ":" + platform::Format(minutes, "00") + ":" +
           platform::Format(seconds, "00.00");
}

LogbookTexts DisplayTexts(const core::AnalysisSession& session) {
    using Total = shared::EngineLogbookTotal;
    using Counter = shared::EngineLogbookCounter;
    const core::FolderRecord& folder = session.currentFolder();
    // CurrentOuting must be a valid index into the folder's outings here.
    const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    const auto& totals = o.EngineCounters;

    LogbookTexts t;
    t.Caption = "Engine Logbook (" + std::to_string(session.CurrentFolder + 1) + ")";
    t.Name = "Name : " + platform::fetchText(o.EngineName) + "  -  " +
             "Serial : " + platform::Format(o.EngineSerial, "0000");
    // The start time is kept as two signed 32-bit halves; the casts keep the bits of each half as
    // they are.
    t.Start =
        "Start : " + core::FormatFileTime(static_cast<std::uint32_t>(totals[Total::kStartTimeLow]),
                                          static_cast<std::uint32_t>(totals[Total::kStartTimeHigh]), true);
    t.End = "Stop : " + o.LongDateText;
    // An entry and its counters share the index k, as does the row they fill.
    for (std::size_t k = 0; k < kLogbookEntries; ++k) {
        const shared::LogbookEntry& entry = o.EngineLogEntries[k];
        const auto& counters = o.EngineHistory[k].Counters;
        LogbookRow& row = t.Rows[k];
        row.Channel = channelName(session.Descriptors, entry.ChannelId);
        row.Limit = limitText(entry);
        // This counter slot holds the bit pattern of a float, not a whole number, so it is
        // reinterpreted rather than converted.
        row.Maximum = shared::FormatValue(std::bit_cast<float>(counters[Counter::kMaximumBits]));
        row.Longest = ConvertTime(counters[Counter::kLongestTimeMs]);
        row.Total = ConvertTime(counters[Counter::kTotalTimeMs]);
    }
    // Seconds times 1000 in 64 bits: run times past 2,147,483 s do not fit into 32.
    const std::int64_t runMs = std::int64_t{totals[Total::kRunTimeS]} * 1000;
    // Widened before the multiplication; afterwards the product would already have overflowed.
    const std::int64_t fullLoadMs = std::int64_t{totals[Total::kFullLoadTimeS]} * 1000;
    t.Time = "Engine has run for " + ConvertTime(runMs) + " minutes (" + ConvertTime(fullLoadMs) +
             " under full load)";
    // The distance is the sum of two 32-bit counts, and the first operand is widened so that the
    // sum is formed in 64 bits.
    const std::int64_t distance = std::int64_t{o.EngineCounterFirst} + totals[Total::kDistanceSecond];
    // Only bit 0 counts, and it picks both the divisor and the unit's name, so the two cannot
    // disagree.
    const bool metric = (o.UnitsFlag & 1) != 0;
    t.Distance =
        "Engine has run for " +
        platform::Format(static_cast<double>(distance) / (metric ? kCountsPerKm : kCountsPerMile), "0.00") +
        (metric ? " km" : " miles") + ", Total Revs : " + std::to_string(totals[Total::kTotalRevs]) +
        ", Max RPM : " + std::to_string(o.EngineLogbookWord);
    return t;
}

}  // namespace analysis::logbook
