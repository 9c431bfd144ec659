#pragma once
// "Track Data": the track's name, official length, comment and lap display, with the folder's
// minimum lap time and distance correction. Numbers out of range are put right as their box is
// left; OK refuses an empty name; Cancel, Escape and the close box leave every value as it was.

#include <QDialog>

#include "analysis/core/outing_records.h"
#include "analysis/track/track_header.h"

class QLineEdit;
class QRadioButton;

namespace analysis::track::ui {

class frmTrackData : public QDialog {
    Q_OBJECT
public:
    /// Shows `values`; `metric` gives the unit of the official length ("(km)" or "(miles)").
    /// OK stores into `values` and into the folder's minimum lap time and correction.
    frmTrackData(TrackDataValues& values, core::FolderRecord& folder, bool metric, QWidget* parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void box_LostFocus(QLineEdit* box);

    TrackDataValues& m_values;
    core::FolderRecord& m_folder;
    QLineEdit* txtName;
    QLineEdit* txtLength;
    QLineEdit* txtComment;
    QLineEdit* txtMinLap;
    QLineEdit* txtCorrection;
    QRadioButton* optSpeed;
    QRadioButton* optLapTime;
    QString m_shownLength;
};

}  // namespace analysis::track::ui
