#pragma once
// "ECU Calibration" (frmECUCal, channels 128..191 with logging flag and rate) and "Exp
// Calibration" (frmExpCal, channels 224..255): scale and offset of each channel, edited as a
// set and written with the car file at OK: the values the user set, nothing else. Left open, the
// values the user has not set follow another program's save.

#include <QDialog>

#include "config/channels/ecu_calibrations.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace config::channels::ui {

class EcuCalibrationForm : public QDialog {
    Q_OBJECT
public:
    QComboBox* channelList() const { return cboChannel; }
    QComboBox* rateList() const { return cboRate; }
    QCheckBox* loggingBox() const { return chkSecure; }
    QLineEdit* scaleBox() const { return txtScale; }
    QLineEdit* offsetBox() const { return txtOffset; }
    QString idLabel() const;
    /// Shows the channel of list item `item`.
    void showChannel(int item);
    void cmdOK_Click();

protected:
    EcuCalibrationForm(EcuSet kind, shared::ui::ChannelContext& ctx, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int shownChannel() const;
    // The set as the record now holds it, in each value the user has not set.
    void followRecord();
    // Stores a box's text for the shown channel, where the user typed in it.
    void storeBox(EcuField field);
    std::string keyOf(EcuField field, std::size_t n) const;
    std::size_t setSize() const { return m_set.Scale.size(); }

    shared::ui::ChannelContext& m_ctx;
    EcuCalibrationSet m_set;
    shared::ui::FollowedControls m_followed;
    QComboBox* cboChannel;
    QLabel* lblID;
    QLineEdit* txtScale;
    QLineEdit* txtOffset;
    QCheckBox* chkSecure = nullptr;
    QComboBox* cboRate = nullptr;
};

class frmECUCal : public EcuCalibrationForm {
    Q_OBJECT
public:
    frmECUCal(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr)
        : EcuCalibrationForm(EcuSet::Ecu, ctx, parent) {}
};

class frmExpCal : public EcuCalibrationForm {
    Q_OBJECT
public:
    frmExpCal(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr)
        : EcuCalibrationForm(EcuSet::Expansion, ctx, parent) {}
};

}  // namespace config::channels::ui
