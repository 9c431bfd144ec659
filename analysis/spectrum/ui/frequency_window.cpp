/*
 * Registers a factory with the main window that builds the frequency plot on request, wrapped in
 * an adapter that passes the main window's redraw and cursor calls on to the form.
 */
#include "analysis/spectrum/ui/frequency_window.h"

#include <QWidget>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/trace_graph_calls.h"
#include "analysis/spectrum/ui/frmFrequency.h"

namespace analysis::spectrum {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

class FrequencyWindow final : public frmFrequency, public mainwindow::ui::FolderWindow {
public:
    FrequencyWindow(MainWindowServices& main, FrequencyGraphCalls calls)
        : frmFrequency(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawFreqGraphs(); }
    // The qualified name is needed here: a plain call would reach this override again and recurse
    // without end.
    void RedrawAxisLabels() override { frmFrequency::RedrawAxisLabels(); }
    void CursorMoved() override { frmFrequency::CursorMoved(); }
};

}  // namespace

void registerFrequencyWindow(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Frequency, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        auto* window =
            new FrequencyWindow(main, mainwindow::ui::traceGraphCalls(main, WindowKind::Frequency));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Frequency);
        window->setHDivider(layout.hDivider);
        // Keeps a reference to the layout record, which must therefore outlive the window; the
        // next window built starts from the divider stored here.
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::spectrum
