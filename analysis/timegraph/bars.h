#pragma once
// The splitter between the graph and the numerics panel, and the two band bars that set the
// current channel's band in a graph tiled by the channels' own bands. Positions are twips.

#include <cstdint>

#include "analysis/plot/plot_context.h"

namespace analysis::timegraph {

/// The graph's share of the window after the splitter is dropped at `left` in a window
/// `windowWidth` wide: left / width when 750 < left < width - 250, else the share kept.
float dividerAfterSplit(double left, double windowWidth, float divider);

/// The band percent of the plot height at a band bar dropped with its top at `top` on a graph
/// `graphHeight` high: counted from the time axis line, whole, 0..100.
std::int16_t bandPercentAt(double top, double graphHeight);

/// Stores a dropped band bar: bar 1 sets the current channel's band bottom, bar 0 its top.
void dropBandBar(const plot::PlotContext& context, int bar, double top, double graphHeight);

}  // namespace analysis::timegraph
