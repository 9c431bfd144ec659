/*
 * Makes the distance graph available as a window kind of the main window. The registered factory
 * fills in the graph's calls, builds the window and ties its divider to the kind's layout record.
 * From then on the main window drives the graph through the folder window overrides, which pass
 * each call on to the form.
 */
#include "analysis/distance/ui/distance_window.h"

#include <QTimer>
#include <QWidget>

#include "analysis/distance/ui/frmDistance.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/trace_graph_calls.h"

namespace analysis::distance {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

class DistanceWindow final : public frmDistance, public mainwindow::ui::FolderWindow {
public:
    DistanceWindow(MainWindowServices& main, DistanceGraphCalls calls)
        : frmDistance(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawLineGraphs(); }
    void RedrawAxisLabels() override { frmDistance::RedrawAxisLabels(); }
    bool redrawsAtItsShownSize() const override { return true; }
    void CursorMoved() override {
        graph().followFolderCursor();
        showNumerics();
    }
    void ManualMinMaxMove(bool toMaximum) override { frmDistance::ManualMinMaxMove(toMaximum); }
    void ManualMove(std::int32_t distance) override { frmDistance::ManualMove(distance); }
};

}  // namespace

void registerDistanceGraph(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Distance, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        DistanceGraphCalls calls;
        calls.trace = mainwindow::ui::traceGraphCalls(main, WindowKind::Distance);
        // After the redraw, from the event loop; the new-data timer waits while the box is up.
        calls.noDistanceData = [&main] {
            // The main widget is the timer's context, so closing the distance window does not
            // cancel the message.
            QTimer::singleShot(0, main.mainWidget(), [&main] {
                mainwindow::ReentryGuard::Scope busy(main.guard());
                frmDistance::sayNoDistanceData();
            });
        };
        auto* window = new DistanceWindow(main, std::move(calls));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Distance);
        // Set before dividerChanged is assigned, so restoring the divider does not write back to
        // the layout.
        window->setHDivider(layout.hDivider);
        // The layout is held by reference and must outlive the window.
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::distance
