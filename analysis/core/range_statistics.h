#pragma once
// Minimum, maximum, average and standard deviation of a channel over the zoomed window of
// one lap, kept in the lap channel record until the channel caches clear them.

#include <cstdint>
#include <functional>
#include <span>

#include "analysis/core/outing_records.h"

namespace analysis::core {

/// Time (ms from the lap's start) at which a lap reaches a distance from its start.
using TimeAtDistanceFn = std::function<float(std::int16_t slot, std::int16_t lap, float distance)>;

/// Statistics of samples[first..last] into `out`; `last` is cut to the samples' end and a
/// negative `first` starts at 0. A window that holds no sample is stored as empty.
void ComputeRangeStatistics(std::span<const float> samples, std::int64_t first, std::int64_t last,
                            RangeStatistics& out);

/// Time-window statistics of lap channel record (slot, lap, channel) over the folder's time
/// zoom. Needs the samples ready; does nothing while its statistics are valid.
void CalcTimeRangeStatistics(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel);

/// Distance-window statistics over the folder's distance zoom, turned into times by
/// `timeAtDistance`.
void CalcDistanceRangeStatistics(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                 std::int16_t channel, const TimeAtDistanceFn& timeAtDistance);

}  // namespace analysis::core
