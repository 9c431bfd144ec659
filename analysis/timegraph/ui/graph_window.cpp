#include "analysis/timegraph/ui/graph_window.h"

#include <QWidget>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "platform/ui/twips.h"

namespace analysis::timegraph {

namespace {

using mainwindow::WindowKind;

double pixelsToTwips(int pixels) { return platform::ui::pixelsToTwips(pixels); }
using mainwindow::ui::MainWindowServices;

class GraphWindow final : public frmGraph, public mainwindow::ui::FolderWindow {
public:
    GraphWindow(MainWindowServices& main, TimeGraphCalls calls)
        : frmGraph(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawLineGraphs(); }
    void ManualMinMaxMove(bool toMaximum) override { frmGraph::ManualMinMaxMove(toMaximum); }
};

void popUp(MainWindowServices& main, GraphPopup popup) {
    const bool zoom = popup == GraphPopup::ZoomTools;
    if (zoom) main.actions().setEnabled("mnuInsertBeacon", true);
    main.showPopupMenu(zoom ? "mnuZoomTools" : "mnuCurrentAxis", zoom ? "mnuUndoLast" : "mnuAxisScale",
                       mainwindow::ui::PopupWait::No);
}

}  // namespace

void registerTimeGraph(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Graph, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        TimeGraphCalls calls;
        calls.folderWindows = main.folderWindowCalls();
        calls.axisSteps = main.axisStepCalls();
        calls.popup = [&main](GraphPopup popup) { popUp(main, popup); };
        calls.toggleEntireOuting = [&main] { main.ToggleEntireOuting(); };
        calls.loadTreeData = [&main] { main.LoadTreeData(); };
        // The track map's child window frame and the graph's, placed in the main window's area.
        const auto frameOf = [&main](WindowKind kind) -> QWidget* {
            QWidget* window = main.windows().isOpen(kind) ? main.folderWindow(kind) : nullptr;
            return window && window->parentWidget() ? window->parentWidget() : window;
        };
        calls.trackWindow = [&main, frameOf]() -> std::optional<TrackWindowPlace> {
            QWidget* track = frameOf(WindowKind::TrackMap);
            QWidget* graph = frameOf(WindowKind::Graph);
            if (!track || !graph) return std::nullopt;
            return TrackWindowPlace{pixelsToTwips(track->x()), pixelsToTwips(track->width()),
                                    pixelsToTwips(graph->x()), pixelsToTwips(main.mainWidget()->width())};
        };
        calls.moveTrackWindow = [frameOf](std::int32_t left) {
            if (QWidget* track = frameOf(WindowKind::TrackMap))
                track->move(platform::ui::twipsToPixels(left), track->y());
        };
        auto* window = new GraphWindow(main, std::move(calls));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Graph);
        window->setHDivider(layout.hDivider);
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::timegraph
