/*
 * Picks the folder's reference lap, measures its span in time and distance, and converts a time
 * into a distance along a slot's current lap. Spans are differences between the beacon values of
 * two lap records. ChooseReferenceLap stores its choice in the folder and the two span getters
 * read it there, so they follow a change of laps only after it has run again. GetDistanceAtTime
 * does not use that choice.
 */
#include "analysis/core/reference_lap.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"

namespace analysis::core {

namespace {

// Index of the lap record that ends the span of lap `lap` over `count` laps.
std::int32_t spanEnd(const OutingRecord& outing, std::int16_t lap, std::int16_t count) {
    // The sum is made in 32 bits, so it cannot wrap. With 5 laps, lap 3 over 4 laps would end at 7
    // and is cut to 5, the record that closes the last lap.
    const std::int32_t end = static_cast<std::int32_t>(lap) + count;
    return end <= outing.LapCount ? end : outing.LapCount;
}

const OutingRecord* referenceOuting(const FolderRecord& folder) {
    if (folder.ReferenceOuting < 0 || folder.ReferenceOuting >= kOutingSlots) return nullptr;
    return &folder.Outings[static_cast<std::size_t>(folder.ReferenceOuting)];
}

bool hasLaps(const OutingRecord& outing, std::int16_t lap, std::int32_t end) {
    // LapCount and the size of Laps are separate values, so both ends of the span are tested
    // against the records that really exist.
    return lap >= 0 && end >= 0 &&
           static_cast<std::size_t>(std::max<std::int32_t>(lap, end)) < outing.Laps.size();
}

}  // namespace

void ChooseReferenceLap(FolderRecord& folder) {
    folder.ReferenceOuting = 0;
    folder.ReferenceLap = 0;
    std::int32_t best = 0;
    for (std::int16_t k = 0; k < kOutingSlots; ++k) {
        const OutingRecord& outing = folder.Outings[static_cast<std::size_t>(k)];
        if (outing.Loaded == 0) continue;
        for (std::int16_t j = 0; j < outing.LapCount; ++j) {
            const std::int32_t e = spanEnd(outing, j, folder.LapsDisplayed);
            if (!hasLaps(outing, j, e) || outing.Laps[static_cast<std::size_t>(j)].Shown == 0) continue;
            const std::int32_t span = outing.Laps[static_cast<std::size_t>(e)].BeaconTime -
                                      outing.Laps[static_cast<std::size_t>(j)].BeaconTime;
            // Starting from 0 with a strict comparison, empty and negative spans never win and a
            // tie stays with the earlier lap: of 9000, 9500 and 9500 the second is chosen.
            if (span > best) {
                best = span;
                folder.ReferenceOuting = k;
                folder.ReferenceLap = j;
            }
        }
    }
}

float GetReferenceLapTime(const FolderRecord& folder) {
    const OutingRecord* outing = referenceOuting(folder);
    if (!outing) return 0;
    const std::int32_t e = spanEnd(*outing, folder.ReferenceLap, folder.LapsDisplayed);
    if (!hasLaps(*outing, folder.ReferenceLap, e)) return 0;
    return static_cast<float>(outing->Laps[static_cast<std::size_t>(e)].BeaconTime -
                              outing->Laps[static_cast<std::size_t>(folder.ReferenceLap)].BeaconTime);
}

float GetReferenceLapDistance(const FolderRecord& folder) {
    const OutingRecord* outing = referenceOuting(folder);
    if (!outing) return 0;
    const std::int32_t e = spanEnd(*outing, folder.ReferenceLap, folder.LapsDisplayed);
    if (!hasLaps(*outing, folder.ReferenceLap, e)) return 0;
    return outing->Laps[static_cast<std::size_t>(e)].BeaconDistance -
           outing->Laps[static_cast<std::size_t>(folder.ReferenceLap)].BeaconDistance;
}

float GetDistanceAtTime(FolderRecord& folder, std::int16_t slot, float timeMs, MathChannelEvaluator* math) {
    OutingRecord* outing = outingAt(folder, slot);
    if (!outing) return 0;
    const std::int16_t d = outing->specialChannel(ChannelType::Distance);
    if (d < 0) return 0;
    const std::int16_t lap = outing->CurrentLap;
    // Must come before the samples are looked at, since they may not have been made for this lap
    // yet.
    GetChannelData(folder, slot, lap, d, math);
    const LapRecord* lapRecord = lapAt(*outing, lap);
    const LapChannelRecord* source = lapChannelAt(*outing, lap, d);
    if (!lapRecord || !source || source->Samples.empty()) return 0;
    const float rate = outing->Channels[static_cast<std::size_t>(d)].SampleRate;
    const auto position = static_cast<float>(std::floor(static_cast<double>(timeMs) * rate));
    const std::int32_t last = source->Samples.upperBound();
    // The last sample is excluded because the interpolation below reads i + 1; a single sample
    // therefore always gives 0.
    if (position >= static_cast<float>(last) || position < 0) return 0;
    const auto i = static_cast<std::size_t>(position);
    const auto fraction = static_cast<float>(static_cast<double>(timeMs) * rate - position);
    const auto step =
        static_cast<float>((static_cast<double>(source->Samples[i + 1]) - source->Samples[i]) * fraction);
    // At a rate of 0.5, 5 ms is position 2.5. With samples 110 and 114 at 2 and 3 and a beacon
    // distance of 100, the result is 2 + 110 - 100 = 12.
    return static_cast<float>(static_cast<double>(step) + source->Samples[i] - lapRecord->BeaconDistance);
}

}  // namespace analysis::core
