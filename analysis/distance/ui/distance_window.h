#pragma once
// The distance graph as a folder window of the main window: the kind's factory, which wires the
// window to the main window's redraw, cursor hand-over, pop-up menus and layout record.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::distance {

/// Registers the distance graph window kind ("&Distance Plot" and the toolbar's "Distance"
/// entry open it).
void registerDistanceGraph(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::distance
