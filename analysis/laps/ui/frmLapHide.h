#pragma once
// "Hidden Laps": ticks the laps of the current outing that the spreadsheet reports leave out.
// OK (also Enter or a double click in the list) stores exactly the ticked laps; Cancel,
// Escape and the close box change nothing.

#include <QDialog>

#include "analysis/core/analysis_session.h"

class QListWidget;
class QListWidgetItem;

namespace analysis::laps::ui {

class frmLapHide : public QDialog {
    Q_OBJECT
public:
    frmLapHide(core::OutingRecord& outing, const core::TrackState& track, QWidget* parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::OutingRecord& m_outing;
    QListWidget* lstLaps;
};

}  // namespace analysis::laps::ui
