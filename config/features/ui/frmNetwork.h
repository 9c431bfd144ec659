#pragma once
// "Set Server": whether the radio server sends its datagrams to a multicast group or as
// broadcasts, the group's address and the UDP port. OK refuses an address or port the radio
// server could not use, and otherwise writes the values the user set over the multicast settings
// as they stand. While it stands, the values the user has not set follow another program's save.

#include <QDialog>

#include "config/features/telemetry_network.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;
class QTimer;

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
    void fill();
    // Reads the settings again; where another program changed them, the window shows them anew.
    void followSettings();

    platform::SettingsStore& m_settings;
    NetworkChoice m_read;  // the settings as last read
    shared::ui::FollowedControls m_followed;
    QTimer* m_followTimer = nullptr;
    QComboBox* cboDefault;
    QLineEdit* txtPort;
    QLineEdit* txtAddress;
};

}  // namespace config::features::ui
