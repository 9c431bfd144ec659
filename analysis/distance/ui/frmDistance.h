#pragma once
// The distance graph window: the trace graph form over the distance graph engine.

#include <memory>

#include "analysis/distance/distance_graph.h"
#include "analysis/plot/ui/trace_graph_form.h"

namespace analysis::distance {

class frmDistance : public plot::ui::TraceGraphForm {
    Q_OBJECT
public:
    /// `calls.trace.folderWindows.redrawOpenWindows` empty: the window redraws itself. With no
    /// `calls.noDistanceData` the window says "No distance data" in a message box after the
    /// redraw.
    frmDistance(plot::PlotContext context, DistanceGraphCalls calls, QWidget* parent = nullptr);

    DistanceGraph& graph() { return *m_graph; }
    /// The message box "No distance data" (title "Distance Plot").
    static void sayNoDistanceData();

protected:
    void drawTraces() override { m_graph->DrawLineGraphs(); }

private:
    std::unique_ptr<DistanceGraph> m_graph;
};

}  // namespace analysis::distance
