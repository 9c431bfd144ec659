#pragma once
// The printed value axis: the scale of the current folder's axis channel along the left edge
// of the plotting area: 50 ticks, a label at every fifth, the units above the top tick, the
// horizontal grid across the frame and the axis line, in the axis channel's trace colour. Left
// out on a page in automatic tiles (each trace then has its tile axis); compressed into the
// axis channel's own tile when the tiles are the channels' own bands.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "analysis/print/graphs/print_frame.h"

namespace analysis::print::graphs {

/// The tick pitch of the value axis squeezed into a tile of `percentSpan` percent of the
/// frame: percentSpan × pitch / 100, to the nearest whole number (halves to even).
std::int32_t compressedTickPitch(std::int32_t percentSpan, std::int32_t pitch);

/// Prints the value axis with the scale of `kind`. False when it ended at a failure (the
/// current outing slot without the axis channel's record, for example): the calling printout
/// then stops its page.
bool PrintValueAxis(const plot::PlotContext& context, DrawSurface& page, ScaleKind kind);

}  // namespace analysis::print::graphs
