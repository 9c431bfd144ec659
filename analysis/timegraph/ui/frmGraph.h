#pragma once
// The time graph window: the trace graph form over the time graph engine.

#include <memory>

#include "analysis/plot/ui/trace_graph_form.h"
#include "analysis/timegraph/time_graph.h"

namespace analysis::timegraph {

class frmGraph : public plot::ui::TraceGraphForm {
    Q_OBJECT
public:
    /// `calls.folderWindows.redrawOpenWindows` empty: the window redraws itself.
    frmGraph(plot::PlotContext context, TimeGraphCalls calls, QWidget* parent = nullptr);

    TimeGraph& graph() { return *m_graph; }

protected:
    void drawTraces() override { m_graph->DrawLineGraphs(); }

private:
    std::unique_ptr<TimeGraph> m_graph;
};

}  // namespace analysis::timegraph
