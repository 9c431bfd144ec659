#pragma once
// Entire Outing: every loaded outing of the folder shown as one trace from its first lap record
// to its end (LapsDisplayed 255), and back to its remembered lap.

#include <functional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// What the toggle ends with: the outing tree rebuilt, and the menu item's check mark.
struct EntireOutingCalls {
    std::function<void()> loadTreeData;
    std::function<void(bool checked)> checkMenu;
};

/// Enters Entire Outing, or leaves it for `groupLaps` laps a trace, then clears the channel
/// caches, rebuilds the tree and sets the check mark.
void ToggleEntireOuting(const PlotContext& context, std::int16_t groupLaps, const EntireOutingCalls& calls);
/// Makes lap 0 the current and only shown lap of every loaded outing, with the current lap's
/// channels and colours, and remembers that lap.
void EnterEntireOuting(const PlotContext& context);
/// Shows each loaded outing's remembered lap again with lap 0's channels and colours.
void LeaveEntireOuting(const PlotContext& context);

}  // namespace analysis::plot
