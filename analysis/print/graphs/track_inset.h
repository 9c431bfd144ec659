#pragma once
// The printed track inset: a small map of the loaded track in the band under the plotting
// area, right-aligned with it: the track as one line in the colours of turns and straights, a
// short black marker line through the last point, and the turn numbers.

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// The inset box, twips: its right edge meets the plotting area's, its top lies 250 below it.
inline constexpr double kInsetWidth = 2750;
inline constexpr double kInsetHeight = 2000;
inline constexpr double kInsetBelowPlot = 250;

/// Draws the inset; nothing when no track is loaded. Fits the track to the inset box, which
/// leaves that fit in the track's drawing scale and offsets. Ends silently at a failure.
void PrintTrackInset(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::graphs
