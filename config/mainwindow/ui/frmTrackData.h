#pragma once
// "Outing Data (n)": the driver, car name, comments, track name, track length and beacon
// mask of the loaded car.

#include <array>

#include <QDialog>

#include "shared/ui/followed_controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace config {

class frmMDIForm;

class frmTrackData : public QDialog {
    Q_OBJECT
public:
    explicit frmTrackData(frmMDIForm& main, QWidget* parent = nullptr);

    /// The leave rules of the length and beacon mask boxes, where the user edited them.
    void txtLength_LostFocus();
    void txtMask_LostFocus();

private:
    void cmdOK_Click();
    // The boxes from the car record as the program's copy holds it, the user's kept (FollowedControls).
    void fill();

    frmMDIForm& m_main;
    shared::ui::FollowedControls m_followed;
    QLineEdit* txtDriver;
    QLineEdit* txtCar;
    std::array<QLineEdit*, 2> txtComment{};
    QLineEdit* txtName;
    QLineEdit* txtLength;
    QLineEdit* txtMask;
    QLabel* lblLength;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace config
