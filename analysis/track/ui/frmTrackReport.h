#pragma once
// The track report window of a folder: the loaded track, plain or in value bands, with the
// segment statistics of a report definition as labels on it, leader lines to the points they
// are about, the turn numbers, a title line, a band legend and a legend of the rows. Labels
// can be dragged, hidden and their layout kept through the main window's pop-up menus.

#include <QLabel>
#include <QWidget>

#include <vector>

#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/track/track_report.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/surface_view.h"

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::track::ui {

class frmTrackReport : public QWidget, public mainwindow::ui::FolderWindow {
public:
    frmTrackReport(mainwindow::ui::MainWindowServices& main, TrackReportDefinition& definition,
                   QWidget* parent = nullptr);

    void DrawTrackReport();
    void DrawDataLabels();
    void MarkSegments();
    void DoTrackReport();
    void Redraw() override { DrawTrackReport(); }

    /// The pop-up menu of the picture, and the action of its choice.
    void popupMenu();
    void menuChoice(std::int16_t choice);
    /// Drops label `n` with its top left at (x, y) twips of the picture.
    void dropLabel(std::size_t n, double x, double y);

    platform::ui::SurfaceView* picTrack;
    std::vector<QLabel*> lblData;
    TrackReportLabels& labels() { return m_labels; }
    const TrackReportDefinition& definition() const { return m_definition; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncLabels();
    void leaderLine(std::size_t n, platform::ui::ColorValue colour, platform::ui::DrawStyle style);
    double pictureX(std::int32_t units) const {
        return units * static_cast<double>(m_fit.Scale) + m_fit.OffsetX;
    }
    double pictureY(std::int32_t units) const;

    mainwindow::ui::MainWindowServices& m_main;
    TrackReportDefinition& m_definition;
    TrackReportLabels m_labels;
    TrackFit m_fit;
    QPoint m_grab;
    int m_dragging = -1;
    /// The computation's message last said in a box; empty once the report computes again.
    std::string m_saidMessage;
};

}  // namespace analysis::track::ui
