#pragma once
// A channel dragged from the outing tree's available channels onto a graph: the drag carries
// the tag of the node it started on, which the graph's drop handler reads.

#include <string_view>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// The data format of a dragged channel list node: its tag as text ("007" for channel 7,
/// "A" to "H" for a group, empty for the list's root).
inline constexpr const char* kChannelNodeFormat = "application/x-quorvane-channel-node";

/// Shows the channel of a dropped node's tag in the current lap of the current outing and makes
/// it the axis channel; false (nothing changed) for the root, a group heading or a channel the
/// outing does not have. The outing tree is rebuilt after a true result.
bool showDroppedChannel(const PlotContext& context, std::string_view tag);

}  // namespace analysis::plot
