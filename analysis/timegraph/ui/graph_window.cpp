/*
 * Makes the time graph available to the main window as a folder window. The registered factory
 * builds the window with the main window's calls and ties its divider to the layout kept for this
 * kind.
 */
#include "analysis/timegraph/ui/graph_window.h"

#include <QWidget>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/trace_graph_calls.h"
#include "analysis/timegraph/ui/frmGraph.h"

namespace analysis::timegraph {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

class GraphWindow final : public frmGraph, public mainwindow::ui::FolderWindow {
public:
    GraphWindow(MainWindowServices& main, TimeGraphCalls calls)
        : frmGraph(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawLineGraphs(); }
    // The qualified name matters: an unqualified call would come back to this override without
    // end.
    void RedrawAxisLabels() override { frmGraph::RedrawAxisLabels(); }
    bool redrawsAtItsShownSize() const override { return true; }
    void ManualMinMaxMove(bool toMaximum) override { frmGraph::ManualMinMaxMove(toMaximum); }
    void ManualMove(std::int32_t timeMs) override { frmGraph::ManualMove(timeMs); }
};

}  // namespace

void registerTimeGraph(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Graph, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        auto* window = new GraphWindow(main, mainwindow::ui::traceGraphCalls(main, WindowKind::Graph));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Graph);
        // The stored position is applied before the callback is set. The callback holds a
        // reference to the layout, which must therefore outlive the window.
        window->setHDivider(layout.hDivider);
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::timegraph
