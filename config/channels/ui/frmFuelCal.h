#pragma once
// "Fuel Calibration": fuel channel, pulse calibration, allocated fuel and count direction,
// tank size, quantity per dash segment and correction of the loaded car; OK saves the values the
// user set into the car file, Cancel, Escape and the close box change nothing. Left open, the
// values the user has not set follow another program's save.

#include <optional>
#include <string>

#include <QDialog>

#include "config/channels/fuel_settings.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace config::channels::ui {

class frmFuelCal : public QDialog {
    Q_OBJECT
public:
    frmFuelCal(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    QComboBox* fuelList() const { return cboFuel; }
    QLineEdit* pulseBox() const { return txtCal; }
    QLineEdit* totalBox() const { return txtTotalFuel; }
    QLineEdit* tankBox() const { return txtTank; }
    QLineEdit* segmentBox() const { return txtGals; }
    QLineEdit* correctionBox() const { return txtCorrection; }
    QRadioButton* countUp() const { return optUp; }
    /// The leave rule of a quantity box, run where the user edited it.
    void leaveQuantity(QLineEdit* box);
    void cmdOK_Click();

private:
    // The controls as the program's copy of the car record holds it.
    void fill();
    std::optional<std::string> usersText(const QLineEdit* box) const;

    shared::ui::ChannelContext& m_ctx;
    FuelFields m_fields;
    shared::ui::FollowedControls m_followed;
    QComboBox* cboFuel;
    QLineEdit* txtTotalFuel;
    QLineEdit* txtTank;
    QLineEdit* txtGals;
    QLineEdit* txtCorrection;
    QLineEdit* txtCal;
    QRadioButton* optUp;
    QRadioButton* optDown;
};

}  // namespace config::channels::ui
