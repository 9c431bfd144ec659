#pragma once
// "Insert/Delete Beacon": the laps of the current outing with their lap times, where lap
// boundaries are removed and added (at a time or at a distance into a lap) on a working copy.
// OK writes the new beacons into the outing's data file and rebuilds its laps; the dialog is
// accepted only then. Laps the user edited are the user's, even set back to those first shown:
// where another program saved other beacons meanwhile, OK asks and writes them on Yes.
// Cancel, Escape and the close box leave the outing and the file alone. Until the user edits the
// laps, the window shows those of the beacons the file holds as the program follows it (another
// program's save); the outing's laps, which the graphs and other windows show, stay as read.

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/laps/beacon_edit.h"
#include "analysis/mainwindow/file_follower.h"

class QCheckBox;
class QListWidget;

namespace analysis::laps::ui {

class frmInsertBeacon : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    /// Over the current outing of the current folder, which must be loaded.
    explicit frmInsertBeacon(core::AnalysisSession& session, QWidget* parent = nullptr);

    /// Fills the lap list from the working laps and selects the selected line.
    void DisplayLapTimes();

    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    core::OutingRecord& outing() const;
    void cmdInsert_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    /// The user changed the working laps.
    void edited();

    core::AnalysisSession& m_session;
    BeaconEdit m_edit;
    /// Whether the user changed the working laps.
    bool m_edited = false;
    QListWidget* lstLaps;
    QCheckBox* chkDistance;
};

}  // namespace analysis::laps::ui
