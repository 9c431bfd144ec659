#pragma once
// Checked look-ups of records by index: nullptr where the index designates no record, so a
// request for a lap or channel that does not exist changes nothing.

#include <cstdint>

#include "analysis/core/outing_records.h"

namespace analysis::core {

inline OutingRecord* outingAt(FolderRecord& folder, std::int16_t slot) {
    if (slot < 0 || slot >= kOutingSlots) return nullptr;
    return &folder.Outings[static_cast<std::size_t>(slot)];
}

inline ChannelRecord* channelAt(OutingRecord& outing, std::int16_t channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= outing.Channels.size()) return nullptr;
    return &outing.Channels[static_cast<std::size_t>(channel)];
}

inline LapRecord* lapAt(OutingRecord& outing, std::int16_t lap) {
    if (lap < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size()) return nullptr;
    return &outing.Laps[static_cast<std::size_t>(lap)];
}

inline LapChannelRecord* lapChannelAt(OutingRecord& outing, std::int16_t lap, std::int16_t channel) {
    LapRecord* lr = lapAt(outing, lap);
    if (!lr || channel < 0 || static_cast<std::size_t>(channel) >= lr->Channels.size()) return nullptr;
    if (static_cast<std::size_t>(channel) >= outing.Channels.size()) return nullptr;
    return &lr->Channels[static_cast<std::size_t>(channel)];
}

}  // namespace analysis::core
