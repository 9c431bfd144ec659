#pragma once
// The distance graph of a folder: the trace graph engine over the distance axis (every shown
// channel of every shown lap of every visible outing against the distance since its lap's
// start), with what is the distance graph's own: its redraw order, the distance axis, the
// corner markers and lap separators, and following a cursor moved in another window.

#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/distance/corner_marks.h"
#include "analysis/plot/trace_graph.h"

namespace analysis::distance {

using plot::GraphKey;

/// What the distance graph calls outside itself besides the trace graph's calls.
struct DistanceGraphCalls {
    plot::TraceGraphCalls trace;
    /// Says that the reference outing has no distance channel (message box "No distance data").
    std::function<void()> noDistanceData;
};

class DistanceGraph : public plot::TraceGraph {
public:
    DistanceGraph(plot::PlotContext context, platform::ui::DrawSurface& picture, DistanceGraphCalls calls);

    /// The full redraw.
    void DrawLineGraphs();
    /// One trace against the distance; nothing for an outing without a distance channel.
    void DoDistancePlot(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    void DistanceAxis();
    void ShowCorners();
    /// Another window moved the folder's cursor: the cursor line, read-outs and numerics follow
    /// the folder's cursor distance (the cursor-following windows are not told again).
    void followFolderCursor();

    /// Index of the distance channel of the outing being drawn.
    std::int16_t DistanceChannel = 0;

private:
    DistanceGraphCalls m_calls;
    /// This graph's own cursor move is telling the other windows: it does not follow itself.
    bool m_tellingOthers = false;
    /// "No distance data" has been said for the state the graph is in: it is said again only
    /// after a redraw found the distance data.
    bool m_saidNoDistance = false;
};

}  // namespace analysis::distance
