#include "analysis/histogram/ui/histogram_window.h"

#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QWidget>

#include "analysis/core/channel_data.h"
#include "analysis/histogram/ui/frmChlParameters.h"
#include "analysis/histogram/ui/frmHisto.h"
#include "analysis/histogram/ui/frmHistoScale.h"
#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/user_set_values.h"
#include "platform/ui/colour.h"
#include "shared/ui/frmDataIn.h"

namespace analysis::histogram {

namespace {

using mainwindow::ReentryGuard;
using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

class HistogramWindow final : public frmHisto, public mainwindow::ui::FolderWindow {
public:
    HistogramWindow(MainWindowServices& main, HistogramCalls calls)
        : frmHisto(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawHistograms(); }
    void RedrawAxisLabels() override { frmHisto::RedrawAxisLabels(); }
};

constexpr std::int16_t flag(bool on) { return on ? core::kTrue : core::kFalse; }

void toggleOption(mainwindow::ui::frmPopupMenus& popups, const char* entry, std::int16_t& option) {
    option = flag(option == 0);
    popups.actions().setChecked(entry, option != 0);
    popups.redraw(WindowKind::Histo);
}

// The window type code of the active window: the active folder window's, else the graph the
// mouse last moved over.
std::int16_t activeWindowType(MainWindowServices& main) {
    if (QMdiSubWindow* active = main.mdiArea() ? main.mdiArea()->activeSubWindow() : nullptr) {
        for (std::size_t k = 0; k < mainwindow::kWindowKinds; ++k) {
            const auto kind = static_cast<WindowKind>(k);
            if (QWidget* w = main.folderWindow(kind); w && (w == active->widget() || active->isAncestorOf(w)))
                return mainwindow::windowKindInfo(kind).TypeCode;
        }
    }
    return main.plotContext().globals.ActiveWindowType;
}

}  // namespace

void bindHistogramMenu(MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups) {
    mainwindow::ActionTable& entries = popups.actions();
    entries.bind("mnuHistoBins", [&main, &popups] {
        auto& folder = main.session().currentFolder();
        auto& bins = folder.Options.HistoBins;
        const int n = main.session().CurrentFolder;
        std::optional<float> typed;
        std::optional<platform::ui::UserSetValues> saved;
        {
            ReentryGuard::Scope busy(main.guard());
            saved.emplace(main.settings(), std::vector{mainwindow::folderOptionValues(n, folder)});
            typed = shared::ui::frmDataIn::ask(main.mainWidget(), "Histogram Bins", static_cast<float>(bins));
        }
        if (!typed) return;
        const auto stored = mainwindow::histoBinsFor(bins, *typed);
        if (!stored) return;
        core::FolderRecord set = folder;
        set.Options.HistoBins = *stored;
        // Saved as the user gives it; No to another program's count keeps the bins as they are.
        if (!saved->save({mainwindow::folderOptionValues(n, set)}, "the histogram bins given here",
                         "Histogram Bins"))
            return;
        bins = *stored;
        popups.redraw(WindowKind::Histo);
    });
    entries.bind("mnuHistoScale", [&main, &popups] {
        auto& scale = main.session().currentFolder().Options.HistoScale;
        std::optional<float> typed;
        {
            ReentryGuard::Scope busy(main.guard());
            typed = frmHistoScale::ask(main.mainWidget(), scale, main.session().Options.HistoAutoScale);
        }
        if (!typed) return;
        scale = mainwindow::histoScaleFor(*typed);
        popups.redraw(WindowKind::Histo);
    });
    entries.bind("mnuHistoTime", [&main, &popups] {
        toggleOption(popups, "mnuHistoTime", main.session().Options.HistoTimeScale);
    });
    entries.bind("mnuHistoTotal", [&main, &popups] {
        toggleOption(popups, "mnuHistoTotal", main.session().Options.HistoTotal);
    });
    entries.refresh();
}

void editActiveGraphParameters(MainWindowServices& main) {
    const std::int16_t type = activeWindowType(main);
    const plot::PlotContext context = main.plotContext();
    plot::EditGraphParameters(
        context, type, main.session().currentFolder().Options.AxisXYChannel,
        [&main](plot::ParameterRange& range) {
            ReentryGuard::Scope busy(main.guard());
            return frmChlParameters::edit(main.mainWidget(), range, main.session().Options);
        },
        [&main] { main.RedrawFolderWindows(); });
}

void registerHistogramWindow(MainWindowServices& main,
                             std::function<mainwindow::ui::frmPopupMenus&()> popups) {
    for (const char* entry : {"mnuChannelParameters", "mnuParameters", "mnuAxisParameters"})
        main.actions().bind(entry, [&main] { editActiveGraphParameters(main); });
    main.registerWindowKind(WindowKind::Histo, [&main, popups](mainwindow::FolderHost&, int) -> QWidget* {
        mainwindow::ui::frmPopupMenus& menus = popups();
        bindHistogramMenu(main, menus);
        menus.actions().refresh();
        HistogramCalls calls;
        calls.getChannelData = [&main](std::int16_t outing, std::int16_t lap, std::int16_t channel) {
            core::GetChannelData(main.session().currentFolder(), outing, lap, channel);
        };
        calls.axisStep = main.axisStepCalls();
        calls.loadTreeData = [&main] { main.LoadTreeData(); };
        auto* window = new HistogramWindow(main, std::move(calls));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Histo);
        window->setHDivider(layout.hDivider);
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        window->showPopupMenu = [&menus](const QPoint& at) { menus.showPopup("mnuHisto", at); };
        menus.setCheckMarks(WindowKind::Histo);
        return window;
    });
}

}  // namespace analysis::histogram
