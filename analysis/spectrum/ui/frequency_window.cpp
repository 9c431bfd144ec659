#include "analysis/spectrum/ui/frequency_window.h"

#include <QWidget>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/spectrum/ui/frmFrequency.h"
#include "platform/ui/twips.h"

namespace analysis::spectrum {

namespace {

using mainwindow::WindowKind;

double pixelsToTwips(int pixels) { return platform::ui::pixelsToTwips(pixels); }
using mainwindow::ui::MainWindowServices;

class FrequencyWindow final : public frmFrequency, public mainwindow::ui::FolderWindow {
public:
    FrequencyWindow(MainWindowServices& main, FrequencyGraphCalls calls)
        : frmFrequency(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawFreqGraphs(); }
    void CursorMoved() override { frmFrequency::CursorMoved(); }
};

}  // namespace

void registerFrequencyWindow(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Frequency, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        FrequencyGraphCalls calls;
        calls.folderWindows = main.folderWindowCalls();
        calls.axisSteps = main.axisStepCalls();
        calls.popup = [&main](plot::GraphPopup) {
            main.showPopupMenu("mnuCurrentAxis", "mnuAxisScale", mainwindow::ui::PopupWait::No);
        };
        calls.loadTreeData = [&main] { main.LoadTreeData(); };
        const auto frameOf = [&main](WindowKind kind) -> QWidget* {
            QWidget* window = main.windows().isOpen(kind) ? main.folderWindow(kind) : nullptr;
            return window && window->parentWidget() ? window->parentWidget() : window;
        };
        calls.trackWindow = [&main, frameOf]() -> std::optional<plot::TrackWindowPlace> {
            QWidget* track = frameOf(WindowKind::TrackMap);
            QWidget* graph = frameOf(WindowKind::Frequency);
            if (!track || !graph) return std::nullopt;
            return plot::TrackWindowPlace{pixelsToTwips(track->x()), pixelsToTwips(track->width()),
                                          pixelsToTwips(graph->x()),
                                          pixelsToTwips(main.mainWidget()->width())};
        };
        calls.moveTrackWindow = [frameOf](std::int32_t left) {
            if (QWidget* track = frameOf(WindowKind::TrackMap))
                track->move(platform::ui::twipsToPixels(left), track->y());
        };
        auto* window = new FrequencyWindow(main, std::move(calls));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Frequency);
        window->setHDivider(layout.hDivider);
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::spectrum
