#pragma once
// The trace whose scale and colour the chart printouts' axes show.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::charts {

/// The folder's axis channel in the current outing slot's current lap.
struct AxisTrace {
    std::int16_t Slot = 0;
    std::int16_t Lap = 0;
    std::int16_t Channel = 0;
    /// The channel's record in the current outing slot; null when that outing has none.
    const core::ChannelRecord* Record = nullptr;
    /// Its trace colour (black for a trace that does not exist).
    platform::ui::ColorValue Colour = platform::ui::kBlack;
};

AxisTrace axisTraceOf(const plot::PlotContext& context);

}  // namespace analysis::print::charts
