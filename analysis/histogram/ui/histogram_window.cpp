/*
 * Connects the histogram window to the main window: its creation, its pop-up menu entries and the
 * shared parameter dialog. Registration stores a function that builds the window on demand, binds
 * the menu and ties the divider to the stored layout. The menu handlers share one pattern: ask
 * under the reentry guard, save to the settings, and only after a successful save change the
 * folder or the menu and redraw. A refused save returns early, which is why the order of these
 * steps matters.
 */
#include "analysis/histogram/ui/histogram_window.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QWidget>

#include "analysis/core/channel_data.h"
#include "analysis/histogram/ui/frmChlParameters.h"
#include "analysis/histogram/ui/frmHisto.h"
#include "analysis/histogram/ui/frmHistoScale.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/colour.h"
#include "shared/ui/frmDataIn.h"
#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace analysis::histogram {

namespace {

using mainwindow::ReentryGuard;
using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;
using shared::ui::qs;

// Joins the histogram widget to the interface through which the main window redraws its folder
// windows.
class HistogramWindow final : public frmHisto, public mainwindow::ui::FolderWindow {
public:
    HistogramWindow(MainWindowServices& main, HistogramCalls calls)
        : frmHisto(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawHistograms(); }
    // The class name in front is needed: a plain call would find this override again and recurse
    // without end.
    void RedrawAxisLabels() override { frmHisto::RedrawAxisLabels(); }
};

constexpr std::int16_t flag(bool on) { return on ? core::kTrue : core::kFalse; }

// A user option switched by a histogram entry, saved at the click; No to the box leaves it.
void toggleOption(MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups, const char* entry,
                  std::int16_t core::UserOptions::*option) {
    // Works out the new value from the session's option: 0 becomes kTrue, and anything else
    // becomes kFalse.
    const std::int16_t on = flag(main.session().Options.*option == 0);
    // The ampersand marks the menu's shortcut letter and would otherwise show up in the message
    // text.
    const QString caption = qs(popups.actions().caption(entry)).remove(QLatin1Char('&'));
    if (!mainwindow::ui::setUserOptions(
            main.settings(), main.session(), [option, on](core::UserOptions& o) { o.*option = on; },
            QStringLiteral("the %1 setting chosen here").arg(caption.toLower()), caption))
        return;
    // Reached only after the save succeeded, so the check mark cannot run ahead of the option.
    popups.actions().setChecked(entry, on != 0);
    popups.redraw(WindowKind::Histo);
}

// The window type code of the active window: the active folder window's, else the graph the
// mouse last moved over.
std::int16_t activeWindowType(MainWindowServices& main) {
    // There may be no MDI area or no active subwindow; both end in the fallback below.
    if (QMdiSubWindow* active = main.mdiArea() ? main.mdiArea()->activeSubWindow() : nullptr) {
        for (std::size_t k = 0; k < mainwindow::kWindowKinds; ++k) {
            const auto kind = static_cast<WindowKind>(k);
            // The subwindow may hold the folder window directly or deeper inside another widget,
            // so both cases are tested.
            if (QWidget* w = main.folderWindow(kind); w && (w == active->widget() || active->isAncestorOf(w)))
                return mainwindow::windowKindInfo(kind).TypeCode;
        }
    }
    return main.plotContext().globals.ActiveWindowType;
}

}  // namespace

// The handlers keep references to both arguments, so these must live as long as the entries can be
// triggered.
void bindHistogramMenu(MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups) {
    mainwindow::ActionTable& entries = popups.actions();
    entries.bind("mnuHistoBins", [&main, &popups] {
        core::AnalysisSession& session = main.session();
        const int n = session.CurrentFolder;
        std::optional<float> typed;
        std::optional<mainwindow::ui::FolderSettingsSet> saved;
        {
            // The guard covers only the time the dialog stands. The two optionals are declared
            // outside this block because the save after it still needs them.
            ReentryGuard::Scope busy(main.guard());
            saved.emplace(main.settings(), n, session.currentFolder());
            typed = shared::ui::frmDataIn::ask(main.mainWidget(), "Histogram Bins",
                                               static_cast<float>(saved->shown().Options.HistoBins));
        }
        if (!typed) return;
        // The value the window showed, given again, is the folder's too.
        const std::int16_t shownBins = saved->shown().Options.HistoBins;
        // An empty result from histoBinsFor() falls back to the number shown, so the folder is
        // then given that one.
        const std::int16_t given = mainwindow::histoBinsFor(shownBins, *typed).value_or(shownBins);
        core::FolderRecord set = saved->shown();
        set.Options.HistoBins = given;
        // Saved as the user gives it; No to another program's count keeps the bins as they are.
        if (!saved->save(set, "the histogram bins given here", "Histogram Bins")) return;
        auto& bins = session.currentFolder().Options.HistoBins;
        // Compared with the folder's own count, not with the one shown. If the window showed 30
        // while the folder held 20, confirming 30 still changes the folder and redraws; if both
        // were 30, nothing is drawn.
        const bool same = bins == given;
        bins = given;
        saved->held(session.currentFolder());
        if (same) return;  // the same value draws nothing
        popups.redraw(WindowKind::Histo);
    });
    entries.bind("mnuHistoScale", [&main, &popups] {
        core::AnalysisSession& session = main.session();
        const int n = session.CurrentFolder;
        std::optional<float> typed;
        std::optional<mainwindow::ui::FolderSettingsSet> saved;
        // The automatic option shows as stored and follows another program's save of it too.
        mainwindow::ui::UserOptionsSet options(main.settings(), session);
        // A copy for the dialog to write to; the session's option is not changed by the dialog
        // itself.
        std::int16_t autoScale = session.Options.HistoAutoScale;
        {
            ReentryGuard::Scope busy(main.guard());
            saved.emplace(main.settings(), n, session.currentFolder());
            // The scale shown follows another program's save while the dialog stands.
            typed = frmHistoScale::ask(
                main.mainWidget(), saved->shown().Options.HistoScale, autoScale, [&](frmHistoScale& dialog) {
                    // The controls are found by the object names that frmHistoScale gives them.
                    // Renaming one there makes findChild() return null here, with no error from
                    // the compiler.
                    auto* box = dialog.findChild<QLineEdit*>("txtDataIn");
                    saved->watch(box, "HistoScale");
                    saved->followWith(main.fileFollow(), &dialog, [box](const core::FolderRecord& shown) {
                        box->setText(qs(shared::dataInText(shown.Options.HistoScale)));
                    });
                    auto* check = dialog.findChild<QCheckBox*>("chkAuto");
                    options.watch(check, "HistoAutoScale");
                    options.followWith(main.fileFollow(), &dialog, [&session, check] {
                        check->setChecked(session.Options.HistoAutoScale != 0);
                    });
                });
        }
        if (!typed) return;
        {
            // Saved as the user set it; No to another program's change of it keeps it as it is.
            core::UserOptions set = session.Options;
            // The automatic option is a user option and the scale a folder option, so each has its
            // own save. This one runs first, and No here returns before the scale is touched.
            set.HistoAutoScale = autoScale;
            if (!options.save(set, "the automatic scale chosen here", "Set Y Scale")) return;
        }
        core::FolderRecord set = saved->shown();
        // The typed number goes through histoScaleFor() first; the folder later takes this result
        // and not the raw input.
        set.Options.HistoScale = mainwindow::histoScaleFor(*typed);
        // Saved as the user gives it; No to another program's scale keeps the scale as it is.
        if (!saved->save(set, "the Y scale given here", "Set Y Scale")) return;
        session.currentFolder().Options.HistoScale = set.Options.HistoScale;
        saved->held(session.currentFolder());
        // Drawn even when the scale is the same, unlike the bins, because the automatic option may
        // be what changed.
        popups.redraw(WindowKind::Histo);
    });
    entries.bind("mnuHistoTime", [&main, &popups] {
        toggleOption(main, popups, "mnuHistoTime", &core::UserOptions::HistoTimeScale);
    });
    entries.bind("mnuHistoTotal", [&main, &popups] {
        toggleOption(main, popups, "mnuHistoTotal", &core::UserOptions::HistoTotal);
    });
    entries.refresh();
}

// Supplies two functions to EditGraphParameters(): one shows the dialog for a range and returns
// true only after OK and a successful save of the grids, the other redraws the folder windows.
void editActiveGraphParameters(MainWindowServices& main) {
    const std::int16_t type = activeWindowType(main);
    const plot::PlotContext context = main.plotContext();
    core::AnalysisSession& session = main.session();
    plot::EditGraphParameters(
        context, type, session.currentFolder().Options.AxisXYChannel,
        [&main, &session](plot::ParameterRange& range) {
            // The grid options show as stored and follow another program's save of them too.
            mainwindow::ui::UserOptionsSet options(main.settings(), session);
            // The dialog writes its check boxes into this copy, so the session's options stay out
            // of its reach.
            core::UserOptions grids = session.Options;
            {
                ReentryGuard::Scope busy(main.guard());
                const bool confirmed =
                    frmChlParameters::edit(main.mainWidget(), range, grids, [&](frmChlParameters& dialog) {
                        auto* horizontal = dialog.findChild<QCheckBox*>("chkHoriz");
                        auto* vertical = dialog.findChild<QCheckBox*>("chkVert");
                        options.watch(horizontal, "HorizontalGrid");
                        options.watch(vertical, "VerticalGrid");
                        options.followWith(main.fileFollow(), &dialog, [&session, horizontal, vertical] {
                            horizontal->setChecked(session.Options.HorizontalGrid != 0);
                            vertical->setChecked(session.Options.VerticalGrid != 0);
                        });
                    });
                if (!confirmed) return false;
            }
            // Saved as the user set them; No to another program's change of them keeps all as it is.
            core::UserOptions set = session.Options;
            // Only the two grid options are carried over, onto a fresh copy of the session's
            // options. Those may have followed another program's save while the dialog stood, and
            // saving the older copy whole would undo that.
            set.HorizontalGrid = grids.HorizontalGrid;
            set.VerticalGrid = grids.VerticalGrid;
            if (!options.save(set, "the grids chosen here", "Local Parameters")) return false;
            return true;
        },
        [&main] { main.RedrawFolderWindows(); });
}

// Takes a function for the pop-up menus instead of the object, and calls it only when a histogram
// window is built, so the menus need not exist yet at registration.
void registerHistogramWindow(MainWindowServices& main,
                             std::function<mainwindow::ui::frmPopupMenus&()> popups) {
    // All three menu entries open the same editor, which works out the active graph for itself.
    for (const char* entry : {"mnuChannelParameters", "mnuParameters", "mnuAxisParameters"})
        main.actions().bind(entry, [&main] { editActiveGraphParameters(main); });
    main.registerWindowKind(WindowKind::Histo, [&main, popups](mainwindow::FolderHost&, int) -> QWidget* {
        mainwindow::ui::frmPopupMenus& menus = popups();
        bindHistogramMenu(main, menus);
        menus.actions().refresh();
        HistogramCalls calls;
        calls.getChannelData = [&main](std::int16_t outing, std::int16_t lap, std::int16_t channel) {
            // The folder is looked up at each call, so data is loaded into whichever folder is
            // current then.
            core::GetChannelData(main.session().currentFolder(), outing, lap, channel);
        };
        calls.axisStep = main.axisStepCalls();
        calls.loadTreeData = [&main] { main.LoadTreeData(); };
        auto* window = new HistogramWindow(main, std::move(calls));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Histo);
        window->setHDivider(layout.hDivider);
        // The layout is held by reference and must stay in place while the window lives. Setting
        // the stored share above does not call this function; only letting go of the splitter
        // does.
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        window->showPopupMenu = [&menus](const QPoint& at) { menus.showPopup("mnuHisto", at); };
        menus.setCheckMarks(WindowKind::Histo);
        return window;
    });
}

}  // namespace analysis::histogram
