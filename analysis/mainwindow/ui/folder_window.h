#pragma once
// How a window kind joins the main window. A window family registers a factory for its kind
// once, when the program starts (see analysis/analysis_program.cpp), through the main window's
// services (main_window_services.h):
//
//     main.registerWindowKind(WindowKind::Graph, [](FolderHost& host, int folder) {
//         return new frmGraph(host, folder);   // a QWidget that is also a FolderWindow
//     });
//
// The main window then enables the kind's menu entries, creates the folder's window the first
// time it is needed, wraps it in an MDI child placed from the kind's window layout (twips),
// keeps the layout's Active flag as the window opens and closes, and calls Redraw() from
// RedrawFolderWindows, RedrawAxisLabels() from the step of the axis channel and CursorMoved()
// from the cursor hand-over. A window sets
// session().ActiveWindowType to its kind's type code on mouse movement. A kind that prints
// also registers its print entry (registerPrintEntry), which draws the window on a printer page.

#include <cstdint>
#include <functional>

#include <QWidget>

#include "analysis/mainwindow/folder_host.h"

namespace analysis::mainwindow::ui {

class FolderWindow {
public:
    virtual ~FolderWindow() = default;
    /// The kind's draw method (DrawLineGraphs, DrawHistograms, ...).
    virtual void Redraw() = 0;
    /// The folder's time or distance cursor moved.
    virtual void CursorMoved() {}
    /// The folder's axis channel changed: what names or scales it is drawn again, the traces
    /// stay as they are.
    virtual void RedrawAxisLabels() {}
    /// Moves the cursor to the minimum (false) or maximum (true) of the axis channel.
    virtual void ManualMinMaxMove(bool /*toMaximum*/) {}
    /// Moves the cursor to a place on the window's axis (a time in ms, a distance), as the
    /// track map does for a point clicked on it.
    virtual void ManualMove(std::int32_t /*position*/) {}
    /// The window draws itself again whenever it takes a new size and, out of sight, before it
    /// is first painted: the main window need not draw it once more after laying it out.
    virtual bool redrawsAtItsShownSize() const { return false; }
};

/// Makes a folder's window of one kind: a QWidget that implements FolderWindow.
using FolderWindowFactory = std::function<QWidget*(FolderHost& host, int folder)>;

}  // namespace analysis::mainwindow::ui
