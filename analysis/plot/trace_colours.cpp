/*
 * Chooses the palette entry a trace is drawn in and steps through palette positions in a cycle of
 * twenty.
 */
#include "analysis/plot/trace_colours.h"

namespace analysis::plot {

shared::ColorValue GetTraceColor(const PlotContext& context, std::int16_t outing, std::int16_t lap,
                                 std::int16_t channel) {
    core::OutingRecord* record = context.outing(outing);
    if (!record) return 0;
    core::LapRecord* lapRecord = core::lapAt(*record, lap);
    core::LapChannelRecord* lapChannel = core::lapChannelAt(*record, lap, channel);
    if (!lapRecord || !lapChannel) return 0;
    // Unless the lap's index equals kOwnChannelColours, it overrides the channel's index, so the
    // channels of that lap share one colour.
    const std::int32_t index = lapRecord->LapColourIndex == core::kOwnChannelColours
                                   ? lapChannel->ColourIndex
                                   : static_cast<std::int16_t>(lapRecord->LapColourIndex);
    if (index < 0 || index >= static_cast<std::int32_t>(context.palette.size())) return 0;
    return context.palette[static_cast<std::size_t>(index)];
}

std::int16_t NextPaletteIndex(std::int16_t index) {
    // So 18 gives 19, and 19 gives 0.
    const auto next = static_cast<std::int16_t>(index + 1);
    return next > 19 ? std::int16_t{0} : next;
}

}  // namespace analysis::plot
