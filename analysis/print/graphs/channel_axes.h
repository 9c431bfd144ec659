#pragma once
// The printed channel axes: on an untiled graph printout, up to three further value axes for
// other channels shown on the page, chosen by the same search as the windows' channel axes:
// the first in the right margin, the second inside the frame at its left edge, the third
// inside the frame at its right edge; 50 ticks, a label at every fifth, the units above the top
// tick, all in the channel's trace colour.

#include "analysis/plot/plot_context.h"
#include "analysis/print/graphs/print_frame.h"

namespace analysis::print::graphs {

/// Prints the channel axes with the scale of `kind`. The printouts call it only when the
/// folder's traces are not tiled. Ends silently at a failure.
void PrintChannelAxes(const plot::PlotContext& context, DrawSurface& page, ScaleKind kind);

}  // namespace analysis::print::graphs
