#pragma once
// "Shift Beacons": moves the beacons of the current outing, all by one time in seconds or one
// distance along its Distance channel. OK shifts, writes the outing's data file and closes;
// a shift that cannot be made is reported and the dialog stays open with nothing changed.
// Cancel, Escape and the close box change nothing.

#include <QDialog>

#include "analysis/core/analysis_session.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace analysis::laps::ui {

class frmShiftBeacon : public QDialog {
    Q_OBJECT
public:
    /// `beaconOffset`: the last distance shift of the current outing slot, shown and replaced.
    frmShiftBeacon(core::AnalysisSession& session, float& beaconOffset, QWidget* parent = nullptr);

    void ShiftTime();
    void ShiftDistance();

private:
    void optShift_Click();
    void cmdOK_Click();
    bool inMetres() const;

    core::AnalysisSession& m_session;
    float& m_beaconOffset;
    QRadioButton* optTime;
    QRadioButton* optDistance;
    QLabel* lblOffset;
    QLabel* lblUnits;
    QLineEdit* txtOffset;
    QLineEdit* txtShift;
};

}  // namespace analysis::laps::ui
