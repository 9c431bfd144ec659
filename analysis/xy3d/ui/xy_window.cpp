/*
 * Ties the XY plot window to the main window: registerXYPlot supplies the factory that builds an
 * XYWindow and restores its divider, and bindXYPlotMenu gives the menu entries their actions. The
 * engine reaches the main window through the callbacks filled in by callsOf, and a fit chosen in
 * the menu gets back to the plot through the pop-up holder's redraw. The callbacks keep references
 * to the main window services, the layout record and the holder, so these must outlive the windows
 * and the bindings.
 */
#include "analysis/xy3d/ui/xy_window.h"

#include <QCursor>

#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/xy3d/ui/frmXYPlot.h"

namespace analysis::xy3d::ui {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::frmPopupMenus;
using mainwindow::ui::MainWindowServices;

constexpr const char* kCurveCaption = "y = ax\u00B2 + bx + c";

// Joins the plot widget to the FolderWindow interface, so that redraws asked for through that
// interface reach the widget's own methods.
class XYWindow final : public frmXYPlot, public mainwindow::ui::FolderWindow {
public:
    XYWindow(MainWindowServices& main, XYPlotCalls calls) : frmXYPlot(main.plotContext(), std::move(calls)) {}

    void Redraw() override { DrawXYPlots(); }
    // The base class has to be named here: an unqualified call would find this override again and
    // recurse without end.
    void RedrawAxisLabels() override { frmXYPlot::RedrawAxisLabels(); }
};

// The holder of the plot pop-up menus, once the program has made it.
frmPopupMenus* popupHolder(MainWindowServices& main) {
    return main.mainWidget()->findChild<frmPopupMenus*>(QStringLiteral("frmPopupMenus"),
                                                        Qt::FindDirectChildrenOnly);
}

XYPlotCalls callsOf(MainWindowServices& main) {
    XYPlotCalls calls;
    calls.folderWindows = main.folderWindowCalls();
    calls.axisSteps = main.axisStepCalls();
    calls.popupXYMenu = [&main] {
        main.actions().setEnabled("mnuInsertBeacon", false);
        // The holder is looked up at each call rather than captured, because a plot window can
        // exist before the holder does; until then no menu appears.
        frmPopupMenus* popups = popupHolder(main);
        if (!popups) return;
        // The marks are set just before the menu shows, so they follow the options as they stand
        // at that moment.
        popups->setCheckMarks(WindowKind::XYPlot);
        popups->showPopup("mnuXYPLot", QCursor::pos());
    };
    calls.popupAxisMenu = [&main] {
        main.showPopupMenu("mnuCurrentAxis", "mnuAxisScale", mainwindow::ui::PopupWait::No);
    };
    calls.loadTreeData = [&main] { main.LoadTreeData(); };
    return calls;
}

}  // namespace

void registerXYPlot(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::XYPlot, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        auto* window = new XYWindow(main, callsOf(main));
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::XYPlot);
        // The window is not yet visible here, so a redraw caused by this only sets its pending
        // flag.
        window->setHDivider(layout.hDivider);
        // layout is itself a reference, so the capture refers to the record held by the main
        // window and stays valid after the factory returns.
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        if (frmPopupMenus* popups = popupHolder(main)) {
            popups->setCheckMarks(WindowKind::XYPlot);
            popups->actions().setCaption("mnuXYCurveFit", kCurveCaption);
        }
        return window;
    });
}

void bindXYPlotMenu(MainWindowServices& main, frmPopupMenus& popups) {
    // The options are fetched at each click, so a choice goes to the folder that is current then
    // and not to the one current at binding.
    const auto options = [&main]() -> core::FolderOptions& { return main.session().currentFolder().Options; };
    platform::ActionTable& a = popups.actions();
    a.bind("mnuXYAxis", [&popups, options] {
        popups.pickInto("Select New X Axis", &options().AxisXYChannel, WindowKind::XYPlot);
    });
    // A fit is saved as it is chosen; No to the box leaves the fits as they were.
    const auto fit = [&main, &popups](void (*toggle)(core::FolderOptions&), const QString& name) {
        core::AnalysisSession& session = main.session();
        // A false result returns before the marks and the redraw, so the menu and the plot keep
        // showing the fits still in force.
        if (!mainwindow::ui::setFolderSettings(
                main.settings(), session.CurrentFolder, session.currentFolder(),
                [toggle](core::FolderRecord& f) { toggle(f.Options); },
                QStringLiteral("the %1 chosen here").arg(name), QStringLiteral("XY Plot")))
            return;
        popups.setCheckMarks(WindowKind::XYPlot);
        popups.redraw(WindowKind::XYPlot);
    };
    // The handlers hold a copy of fit, because the local one is gone by the time an entry is
    // chosen.
    a.bind("mnuXYLineFit", [fit] { fit(mainwindow::toggleLineFit, QStringLiteral("line fit")); });
    a.bind("mnuXYCurveFit", [fit] { fit(mainwindow::toggleCurveFit, QStringLiteral("curve fit")); });
    a.bind("mnuXYConnect", [&popups] {
        popups.toggleCheck("mnuXYConnect", &core::FolderOptions::XYConnected, WindowKind::XYPlot);
    });
    a.refresh();
}

}  // namespace analysis::xy3d::ui
