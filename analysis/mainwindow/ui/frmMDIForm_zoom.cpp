// The "&Zoom" menu's commands and the toolbar's zoom buttons. Each acts on the window of the
// graph the mouse last moved over (the plot services decide by the window type) and ends with
// the redraw of the current folder's windows.

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/zoom.h"

namespace analysis::mainwindow::ui {

void frmMDIForm::bindZoomCommands() {
    using Command = void (*)(const plot::PlotContext&, const plot::FolderRedraw&);
    struct ZoomRow {
        const char* Name;
        Command Run;
    };
    static constexpr ZoomRow kRows[] = {
        {"mnuUndoLast", plot::UndoLastZoom},
        {"mnuScrollGraph(0)", plot::ScrollGraphLeft},
        {"mnuScrollGraph(1)", plot::ScrollGraphRight},
        {"mnuZoomGraph(0)", plot::ZoomGraphIn},
        {"mnuZoomGraph(1)", plot::ZoomGraphOut},
        {"mnuZoomGraph(2)", plot::ZoomGraphAll},
        {"mnuZoomGraph(3)", plot::ZoomGraphToCursor},
        {"mnuGoto(0)", plot::GotoLapStart},
        {"mnuGoto(1)", plot::GotoLapEnd},
        {"Toolbar1(13)", plot::ZoomGraphIn},
        {"Toolbar1(14)", plot::ZoomGraphOut},
        {"Toolbar1(15)", plot::ZoomGraphAll},
    };
    for (const ZoomRow& row : kRows) {
        m_actions.bind(row.Name,
                       [this, run = row.Run] { run(plotContext(), [this] { RedrawFolderWindows(); }); });
    }
}

}  // namespace analysis::mainwindow::ui
