#pragma once
// A channel dragged from the outing tree's available channels onto a graph: the drag carries
// the tag of the node it started on, which the graph's drop handler reads.

namespace analysis::plot {

/// The data format of a dragged channel list node: its tag as text ("007" for channel 7,
/// "A" to "H" for a group, empty for the list's root).
inline constexpr const char* kChannelNodeFormat = "application/x-quorvane-channel-node";

}  // namespace analysis::plot
