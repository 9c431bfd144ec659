#pragma once
// ChannelRangeStatistic: one statistic of a channel's samples in one lap between two sample
// indexes, for the report rows. It reads samples already made ready and remembers where the
// last statistic was found, for an "At Same" row and for the track report's anchors.

#include <cstdint>
#include <string>

#include "analysis/core/outing_records.h"

namespace analysis::track {

/// Statistic kinds of a report row.
enum StatisticKind : std::int16_t {
    kStatMax = 0,
    kStatMin = 1,
    kStatAvg = 2,
    kStatEntry = 3,
    kStatExit = 4,
    kStatDelta = 5,
    kStatAtSame = 6,
    kStatMiddle = 7,
    kStatStdDev = 8,
};

/// Where the most recent statistic was found: a sample index of a channel. Lives as long as the
/// reports that read it.
struct StatisticMemory {
    std::int32_t LastStatisticSample = 0;
    std::int16_t LastStatisticChannel = 0;
};

/// "Max", "Min", "Avg", "Entry", "Exit", "Delta", "At Same", "Middle", "Std Dev"; else " --- ".
std::string StatisticName(std::int16_t kind);
/// "Corners", "Straight", "Segments"; else " --- ".
std::string SegmentKindName(std::int16_t kind);

/// The statistic of `kind` over samples first .. last of (lap, channel) of the outing; 0, with
/// the memory unchanged, when last is not above first, the kind is not 0 to 8, or a sample the
/// statistic needs is missing.
float ChannelRangeStatistic(const core::OutingRecord& outing, std::int16_t lap, std::int16_t channel,
                            std::int32_t first, std::int32_t last, std::int16_t kind,
                            StatisticMemory& memory);

}  // namespace analysis::track
