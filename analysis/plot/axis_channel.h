#pragma once
// Stepping the folder's axis channel through the shown traces, and the numbering of tiles and
// event lanes of the shown traces that the graphs draw by.

#include <functional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// What follows a step: the open windows' axis labels, then the outing tree's current node.
struct AxisStepCalls {
    std::function<void()> redrawAxisLabels;
    std::function<void()> showCurrentNode;
};

/// Makes the next shown trace after the axis channel (slot, lap, channel order, wrapping once)
/// the axis channel, then redraws the axis labels and selects the tree node.
void NextAxisChannel(const PlotContext& context, const AxisStepCalls& calls);
/// The same backwards.
void PreviousAxisChannel(const PlotContext& context, const AxisStepCalls& calls);

/// Numbers the tiles of the shown traces (one per channel short name, in walk order), their
/// positions in them, and counts the tiles into the globals.
void GetTileCount(const PlotContext& context);
/// Numbers the event lanes of the shown traces whose channel has event markers.
void GetEventCount(const PlotContext& context);

}  // namespace analysis::plot
