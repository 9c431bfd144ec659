/*
 * Builds the set of callbacks through which a trace graph reaches the main window, so the graph
 * needs no knowledge of it. The folder and axis calls are fetched once, here; the others go to the
 * main window each time they run. They hold it by reference, so it must outlive them.
 */
#include "analysis/mainwindow/ui/trace_graph_calls.h"

#include <QWidget>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/twips.h"

namespace analysis::mainwindow::ui {

namespace {

double pixelsToTwips(int pixels) { return platform::ui::pixelsToTwips(pixels); }

// The beacon entry is enabled before the zoom menu shows; the call returns without waiting for a
// choice.
void popUp(MainWindowServices& main, plot::GraphPopup popup) {
    const bool zoom = popup == plot::GraphPopup::ZoomTools;
    if (zoom) main.actions().setEnabled("mnuInsertBeacon", true);
    main.showPopupMenu(zoom ? "mnuZoomTools" : "mnuCurrentAxis", zoom ? "mnuUndoLast" : "mnuAxisScale",
                       PopupWait::No);
}

}  // namespace

plot::TraceGraphCalls traceGraphCalls(MainWindowServices& main, WindowKind kind) {
    plot::TraceGraphCalls calls;
    calls.folderWindows = main.folderWindowCalls();
    calls.axisSteps = main.axisStepCalls();
    calls.popup = [&main](plot::GraphPopup popup) { popUp(main, popup); };
    calls.toggleEntireOuting = [&main] { main.ToggleEntireOuting(); };
    calls.loadTreeData = [&main] { main.LoadTreeData(); };
    // The track map's child window frame and the graph's, placed in the main window's area.
    const auto frameOf = [&main](WindowKind k) -> QWidget* {
        // Looked up at each call, since windows open and close during the graph's life; a window
        // without a parent stands for its own frame.
        QWidget* window = main.windows().isOpen(k) ? main.folderWindow(k) : nullptr;
        return window && window->parentWidget() ? window->parentWidget() : window;
    };
    calls.trackWindow = [&main, frameOf, kind]() -> std::optional<plot::TrackWindowPlace> {
        QWidget* track = frameOf(WindowKind::TrackMap);
        QWidget* graph = frameOf(kind);
        // Without both windows there are no places to compare.
        if (!track || !graph) return std::nullopt;
        return plot::TrackWindowPlace{pixelsToTwips(track->x()), pixelsToTwips(track->width()),
                                      pixelsToTwips(graph->x()), pixelsToTwips(main.mainWidget()->width())};
    };
    // Takes twips, as trackWindow reports them, and keeps the top; nothing happens while the track
    // map is closed.
    calls.moveTrackWindow = [frameOf](std::int32_t left) {
        if (QWidget* track = frameOf(WindowKind::TrackMap))
            track->move(platform::ui::twipsToPixels(left), track->y());
    };
    return calls;
}

}  // namespace analysis::mainwindow::ui
