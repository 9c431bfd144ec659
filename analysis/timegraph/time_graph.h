#pragma once
// The time graph of a folder: the trace graph engine over the time axis (every shown channel of
// every shown lap of every loaded outing against time from its lap's start), with what is the
// time graph's own: its redraw order, the time axis with its lap lines, and the event markers.

#include <cstdint>
#include <vector>

#include "analysis/plot/graph_bars.h"
#include "analysis/plot/trace_graph.h"

namespace analysis::timegraph {

using plot::GraphKey;
using plot::GraphPopup;
using plot::NumericRow;
using plot::NumericsPanel;
using plot::PointerPlacement;
using plot::ScreenPixel;
using plot::trackLeftAwayFromMouse;
using plot::TrackWindowPlace;

using TimeGraphCalls = plot::TraceGraphCalls;

class TimeGraph : public plot::TraceGraph {
public:
    TimeGraph(plot::PlotContext context, platform::ui::DrawSurface& picture, TimeGraphCalls calls);

    /// The full redraw.
    void DrawLineGraphs();
    /// One trace against time, and its event bars and labels.
    void DoTimePlot(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    void DoEventPlot(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    void DrawTimeAxis();

private:
    /// The tiles whose scale a redraw has drawn.
    std::vector<std::int16_t> m_tilesLabelled;
};

}  // namespace analysis::timegraph
