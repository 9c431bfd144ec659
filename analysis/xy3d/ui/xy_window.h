#pragma once
// The XY plot window as a folder window of the main window: the kind's factory, which wires the
// window to the main window's redraw, cursor hand-over, pop-up menus and layout record; and the
// handlers of the XY menu's entries, whose rows the pop-up menu holder keeps.

namespace analysis::mainwindow::ui {
class MainWindowServices;
class frmPopupMenus;
}  // namespace analysis::mainwindow::ui

namespace analysis::xy3d::ui {

/// Registers the XY plot window kind ("&XY Plot" and the toolbar's "XY Plot" entry open it
/// where the edition allows them).
void registerXYPlot(mainwindow::ui::MainWindowServices& main);

/// Binds the XY menu's entries ("&Select X Axis", the two fits, "Points &Connected") in the
/// holder of the plot pop-up menus.
void bindXYPlotMenu(mainwindow::ui::MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups);

}  // namespace analysis::xy3d::ui
