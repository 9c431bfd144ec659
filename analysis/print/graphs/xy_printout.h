#pragma once
// The XY plot printout: what the XY plot window of the current folder shows, on one printed
// page: every shown channel of every shown lap of every loaded outing against the folder's XY
// axis channel over the folder's time zoom, joined by lines or as crosses, with the X axis, the
// value axes, the page header and the track inset. Fits and titles are not printed.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// Prints the XY plot of the current folder on `page`. Ends silently where a step fails.
void PrintXYGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// One trace: `channel` (Y) of one lap against the outing's channel `xChannel` (X, -1 when the
/// outing has none). False when it was not printed whole: no X channel, samples never made
/// ready or running out before the zoom's end.
bool PrintXYPlot(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                 std::int16_t lap, std::int16_t channel, std::int16_t xChannel);
/// The X axis, on the XY axis channel of the current outing slot; false when that outing has no
/// such channel (nothing is drawn) or its records cannot be read.
bool PrintXYAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::graphs
