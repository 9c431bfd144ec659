/*
 * Sets up the time graph window: an empty redraw call is filled with the window's own redraw
 * before the calls move into the engine, which is then attached.
 */
#include "analysis/timegraph/ui/frmGraph.h"

namespace analysis::timegraph {

frmGraph::frmGraph(plot::PlotContext context, TimeGraphCalls calls, QWidget* parent)
    : TraceGraphForm(QStringLiteral("frmGraph"), QStringLiteral("Time :"), parent) {
    if (!calls.folderWindows.redrawOpenWindows)
        calls.folderWindows.redrawOpenWindows = [this] { DrawLineGraphs(); };
    m_graph = std::make_unique<TimeGraph>(context, picture(), std::move(calls));
    attach(*m_graph);
}

}  // namespace analysis::timegraph

#include "moc_frmGraph.cpp"
