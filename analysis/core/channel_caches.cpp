/*
 * Marks cached lap channel values as stale by clearing their flags. The public functions choose
 * the outings, channels and flags, and one shared walk applies the chosen clearing function to
 * each lap's record. The folder-wide functions skip outings that are not loaded; those given a
 * slot check its range instead.
 */
#include "analysis/core/channel_caches.h"

#include <algorithm>

namespace analysis::core {
namespace {

void clearAll(LapChannelRecord& r) {
    r.SamplesValid = kFalse;
    r.SpectrumValid = kFalse;
    r.TimeStatistics.Valid = kFalse;
    r.DistanceStatistics.Valid = kFalse;
}

// Samples and spectrum stay valid here, so only the statistics are computed again.
void clearStatistics(LapChannelRecord& r) {
    r.TimeStatistics.Valid = kFalse;
    r.DistanceStatistics.Valid = kFalse;
}

// Laps 0 .. lap count - 1 and channels [first, last) of an outing; the closing lap record is
// not visited.
template <typename F>
void forEachLapChannel(OutingRecord& outing, int first, int last, F f) {
    // The smaller of the stated count and the real size bounds the walk, so a count larger than
    // the array cannot index past it.
    const int laps = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()));
    for (int k = 0; k < laps; ++k) {
        auto& channels = outing.Laps[static_cast<std::size_t>(k)].Channels;
        const int end = std::min<int>(last, static_cast<int>(channels.size()));
        for (int c = std::max(first, 0); c < end; ++c) f(channels[static_cast<std::size_t>(c)]);
    }
}

}  // namespace

void ClearAllChannelCaches(FolderRecord& folder) {
    for (auto& outing : folder.Outings) {
        if (outing.Loaded != kFalse) forEachLapChannel(outing, 0, outing.ChannelCount, clearAll);
    }
}

void ClearRangeStatistics(FolderRecord& folder) {
    for (auto& outing : folder.Outings) {
        if (outing.Loaded != kFalse) forEachLapChannel(outing, 0, outing.ChannelCount, clearStatistics);
    }
}

void ClearChannelCache(FolderRecord& folder, std::int16_t slot, std::int16_t channel) {
    if (slot < 0 || slot >= kOutingSlots) return;
    OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    // A negative channel gives an empty range: -1 becomes [0, 0) once the start is raised to 0.
    forEachLapChannel(outing, channel, channel + 1, clearAll);
}

void ClearOutingCache(FolderRecord& folder, std::int16_t slot) {
    if (slot < 0 || slot >= kOutingSlots) return;
    OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    forEachLapChannel(outing, 0, outing.ChannelCount, clearAll);
}

}  // namespace analysis::core
