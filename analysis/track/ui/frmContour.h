#pragma once
// The contour plot window of a folder: every shown channel of every shown lap drawn along the
// loaded track as bands of strokes, with a legend and a cross at the folder's cursor.

#include <QWidget>

#include <memory>

#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/track/contour.h"
#include "platform/ui/surface_view.h"

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::track::ui {

class frmContour : public QWidget, public mainwindow::ui::FolderWindow {
public:
    explicit frmContour(mainwindow::ui::MainWindowServices& main, QWidget* parent = nullptr);

    /// The full redraw.
    void DrawContourTrack();
    /// The axis channel's band on top and the caption (after an axis channel step).
    void DrawCurrentPlot();
    void DoTrackCursor();
    void Redraw() override { DrawContourTrack(); }
    void RedrawAxisLabels() override { DrawCurrentPlot(); }
    void CursorMoved() override { DoTrackCursor(); }

    platform::ui::SurfaceView* picTrack;
    ContourPlot& plot() { return *m_plot; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCaption(const std::string& caption);

    mainwindow::ui::MainWindowServices& m_main;
    std::unique_ptr<ContourPlot> m_plot;
};

}  // namespace analysis::track::ui
