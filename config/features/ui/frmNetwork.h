#pragma once
// "Set Server": whether the radio server sends its datagrams to a multicast group or as
// broadcasts, the group's address and the UDP port. OK refuses an address or port the radio
// server could not use, and otherwise writes the multicast settings.

#include <QDialog>

#include "config/features/telemetry_network.h"

class QComboBox;
class QLineEdit;

namespace platform {
class SettingsStore;
}

namespace config::features::ui {

class frmNetwork : public QDialog {
    Q_OBJECT
public:
    frmNetwork(platform::SettingsStore& settings, QWidget* parent = nullptr);
    QComboBox* defaultList() const { return cboDefault; }
    QLineEdit* addressBox() const { return txtAddress; }
    QLineEdit* portBox() const { return txtPort; }
    void cmdOK_Click();

private:
    platform::SettingsStore& m_settings;
    NetworkChoice m_shown;  // what the window opened on
    QComboBox* cboDefault;
    QLineEdit* txtPort;
    QLineEdit* txtAddress;
};

}  // namespace config::features::ui
