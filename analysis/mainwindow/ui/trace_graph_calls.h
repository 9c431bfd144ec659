#pragma once
// What a trace graph window (time or distance) calls on the main window: the folder's redraw and
// cursor hand-over, the axis channel steps, the zoom and axis pop-up menus, Entire Outing, the
// outing tree, and the track map window stepping out of the mouse's way.

#include "analysis/mainwindow/folder_windows.h"
#include "analysis/plot/trace_graph.h"

namespace analysis::mainwindow::ui {

class MainWindowServices;

/// The calls of the current folder's graph window of `kind`.
plot::TraceGraphCalls traceGraphCalls(MainWindowServices& main, WindowKind kind);

}  // namespace analysis::mainwindow::ui
