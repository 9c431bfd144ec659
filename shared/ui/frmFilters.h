#pragma once
// "Digital Filters": the filter of one channel entry (type, window, kernel length, smoothing
// points and cut-offs), written into the entry in memory at OK. Cancel, Escape and the close
// box leave the entry as it was.

#include <QDialog>

#include "shared/channel_descriptors.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shared::ui {

class frmFilters : public QDialog {
    Q_OBJECT
public:
    frmFilters(shared::ChannelDescriptor& entry, QWidget* parent = nullptr);

    void ValidateFilter();

private:
    // The leave rule of a cut-off box the user edited.
    void leaveCutoff(QLineEdit* box);
    void cmdOK_Click();

    shared::ChannelDescriptor& m_entry;
    QComboBox* cboType;
    QComboBox* cboWindow;
    QComboBox* cboKernel;
    QComboBox* cboPoints;
    QLineEdit* txtLow;
    QLineEdit* txtHigh;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    FollowedControls m_edited;  // the boxes the user edited: only their leave rules run
};

}  // namespace shared::ui
