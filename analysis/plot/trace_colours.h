#pragma once
// The colour of every trace: its lap's colour, or the channel's own colour in that lap.

#include <cstdint>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// The palette colour of a trace of the current folder; black when an index names nothing.
shared::ColorValue GetTraceColor(const PlotContext& context, std::int16_t outing, std::int16_t lap,
                                 std::int16_t channel);

/// The next palette index: index + 1, 0 after 19.
std::int16_t NextPaletteIndex(std::int16_t index);

}  // namespace analysis::plot
