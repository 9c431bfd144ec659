/*
 * Looks up channel and lap channel records of the current folder, slot first, so a slot without an
 * outing gives null before the other indexes are used, and picks the lap display.
 */
#include "analysis/plot/plot_context.h"

namespace analysis::plot {

LapDisplay loadedLapDisplay(const core::TrackState& track) {
    // Length and option in the state are ignored here, whatever they hold.
    if (track.Loaded == core::kFalse) return {};
    return {track.TrackLengthDisplay, track.TrackLapTimeOption != core::kFalse};
}

core::ChannelRecord* channelOf(const PlotContext& context, std::int16_t slot, std::int16_t channel) {
    core::OutingRecord* outing = context.outing(slot);
    return outing ? core::channelAt(*outing, channel) : nullptr;
}

core::LapChannelRecord* lapChannelOf(const PlotContext& context, std::int16_t slot, std::int16_t lap,
                                     std::int16_t channel) {
    core::OutingRecord* outing = context.outing(slot);
    return outing ? core::lapChannelAt(*outing, lap, channel) : nullptr;
}

}  // namespace analysis::plot
