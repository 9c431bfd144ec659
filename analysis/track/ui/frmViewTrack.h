#pragma once
// The track map window of a folder: the loaded track with a cross that follows the folder's
// cursor. A left click on the track moves the time and distance graphs' cursors there, a left
// drag moves the window, a right click offers Print Track, Copy to Clipboard and Close.

#include <QWidget>

#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/track/track_map_view.h"
#include "platform/ui/surface_view.h"

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::track::ui {

class frmViewTrack : public QWidget, public mainwindow::ui::FolderWindow {
public:
    explicit frmViewTrack(mainwindow::ui::MainWindowServices& main, QWidget* parent = nullptr);

    /// Clears and redraws the whole map.
    void DrawTrack();
    /// Moves the cross to the folder's cursor.
    void DoTrackCursor();
    void Redraw() override { DrawTrack(); }
    void CursorMoved() override { DoTrackCursor(); }

    TrackMapView& view() { return m_view; }
    platform::ui::SurfaceView* picTrack = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mouseMove(int button, double x, double y);
    void mouseUp(int button, double x, double y);
    void moveGraphCursors(double x, double y);
    void popupMenu();
    QWidget* frame();

    mainwindow::ui::MainWindowServices& m_main;
    TrackMapView m_view;
    QPoint m_grab;
    bool m_dragged = false;
    QMetaObject::Connection m_onTop;
};

}  // namespace analysis::track::ui
