#pragma once
// The choice of the channel value axes of an untiled graph, on screen and in print: up to
// three further traces, each found by the first-trace search that skips the axis channel and
// the channels already holding an axis of the drawing under way.

#include <array>
#include <cstdint>
#include <optional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// The channels that hold a value axis of the drawing under way (axes 1 to 3); -1 for none.
using ChannelAxisMarks = std::array<std::int16_t, 3>;
inline constexpr ChannelAxisMarks kNoChannelAxes{-1, -1, -1};

/// The trace whose channel scale a value axis shows.
struct ChannelAxisTrace {
    std::int16_t Channel = -1;
    std::int16_t Slot = 0;
    std::int16_t Lap = 0;
};

/// The trace of value axis `axis` (1 to 3): the first shown trace whose channel is neither the
/// axis channel nor marked; for axis 1, when there is none, the axis channel in the current
/// outing slot's current lap. Marks the channel for the axes after it. None when axis 2 or 3
/// finds no further channel, or when axis 1 falls back on an empty outing slot.
std::optional<ChannelAxisTrace> pickChannelAxis(const PlotContext& context, ChannelAxisMarks& marks,
                                                int axis);

}  // namespace analysis::plot
