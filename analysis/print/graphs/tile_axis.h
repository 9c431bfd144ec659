#pragma once
// The printed tile axis: on a page in automatic tiles, the value axis of one trace's tile at
// the left edge of the plotting area: 25 ticks with labels, grid lines across the frame, the
// channel's name at the top of the tile, the tile's axis line in the lap channel's colour and a
// black base line under the tile.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "analysis/print/graphs/print_frame.h"

namespace analysis::print::graphs {

/// Prints the tile axis of one trace with the scale of `kind`; nothing unless the folder's
/// traces are in automatic tiles, nor while no tile is counted. Ends silently at a failure.
void PrintTileAxis(const plot::PlotContext& context, DrawSurface& page, std::int16_t outingSlot,
                   std::int16_t lap, std::int16_t channel, ScaleKind kind);

}  // namespace analysis::print::graphs
