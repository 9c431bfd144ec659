#pragma once
// The 3D plot window as a folder window of the main window: the kind's factory, which wires the
// window to the main window's redraw, axis steps, layout record and the 3D pop-up menu, whose
// handlers it binds in the pop-up menus holder.

namespace analysis::mainwindow::ui {
class MainWindowServices;
class frmPopupMenus;
}  // namespace analysis::mainwindow::ui

namespace analysis::plot3d {

/// Registers the 3D plot window kind ("&3D Plot" and the toolbar's "3D Plot" entry open it
/// where the edition allows them).
void registerPlot3DWindow(mainwindow::ui::MainWindowServices& main);

/// Binds the handlers of the 3D pop-up menu's entries: the three axis picks and the four
/// switches of the current folder, each followed by the window's full redraw.
void bindPlot3DMenu(mainwindow::ui::MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups);

/// The menu as the window sets it when it loads: the four check marks from the current
/// folder's switches, and the axis entries captioned with the folder's channel names.
void setPlot3DMenu(mainwindow::ui::MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups);

}  // namespace analysis::plot3d
