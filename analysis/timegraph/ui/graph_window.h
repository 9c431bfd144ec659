#pragma once
// The time graph as a folder window of the main window: the kind's factory, which wires the
// window to the main window's redraw, cursor hand-over, pop-up menus and layout record.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::timegraph {

/// Registers the time graph window kind ("&Time Plot", the toolbar's New Graph button and
/// its "Time Plot" entry open it).
void registerTimeGraph(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::timegraph
