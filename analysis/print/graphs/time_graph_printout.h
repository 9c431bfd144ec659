#pragma once
// The time graph printout: what the time graph window of the current folder shows, on one
// printed page: every shown channel of every shown lap of every loaded outing against the
// time from its lap's start over the folder's time zoom, the time axis with its labels, grid
// and lap lines, the value axes, the page header and the track inset.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// Prints the time graph of the current folder on `page`. Ends silently where a step fails.
void PrintTimeGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// The time axis: ticks and labels, the vertical grid, the axis line, "secs" and the lap lines.
void PrintTimeAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// One trace; false when it could not be printed (its samples were never made ready).
bool PrintTimePlot(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                   std::int16_t lap, std::int16_t channel);

}  // namespace analysis::print::graphs
