#pragma once
// The histogram window as a folder window of the main window: the kind's factory, its pop-up
// menu's handlers (bins, Y scale, time axis, combined outings) and the graph parameter entries
// of the main window's menus, which edit the active graph's range.

#include <functional>

namespace analysis::mainwindow::ui {
class MainWindowServices;
class frmPopupMenus;
}  // namespace analysis::mainwindow::ui

namespace analysis::histogram {

/// Registers the histogram window kind ("&Histograms" and the toolbar's "Histogram" entry open
/// it) and the graph parameter entries. `popups` gives the holder of the plot pop-up menus,
/// whose histogram entries the window binds when it is first made.
void registerHistogramWindow(mainwindow::ui::MainWindowServices& main,
                             std::function<mainwindow::ui::frmPopupMenus&()> popups);

/// Binds the histogram pop-up menu's own entries in the holder (done by the window's factory).
void bindHistogramMenu(mainwindow::ui::MainWindowServices& main, mainwindow::ui::frmPopupMenus& popups);

/// The graph parameters command: the active graph's range in "Local Parameters", written back
/// after OK, then the folder's windows redrawn.
void editActiveGraphParameters(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::histogram
