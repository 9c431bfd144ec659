#pragma once
// ChannelRangeStatistic: one statistic of a channel's samples in one lap between two sample
// indexes, for the spreadsheet reports and the track report window. It reads samples already
// made ready and remembers where the last statistic was found, for an "At Same" entry and for
// the event report's and the track report's positions.

#include <cstdint>
#include <optional>

#include "analysis/core/outing_records.h"
#include "analysis/reports/report_definitions.h"

namespace analysis::reports {

/// Where the most recent statistic was found: a sample index of a channel. Lives as long as the
/// reports that read it.
struct StatisticMemory {
    std::int32_t LastStatisticSample = 0;
    std::int16_t LastStatisticChannel = 0;
};

/// The statistic of `kind` over samples first .. last of (lap, channel) of the outing ("Std Dev"
/// over first .. last - 1). No value, with the memory unchanged, when last is not above first,
/// the kind is not 0 to 8, or a sample or record the statistic needs is missing: a refused
/// statistic is never shown as a 0 or placed at an earlier statistic's position.
std::optional<float> ChannelRangeStatistic(const core::OutingRecord& outing, std::int16_t lap,
                                           std::int16_t channel, std::int32_t first, std::int32_t last,
                                           std::int16_t kind, StatisticMemory& memory);

}  // namespace analysis::reports
