#pragma once
// "Port Settings": the COM port, stop bits, parity and baud rate of the radio receiver's port
// ("Telemetry", written to the settings) or of the logger's serial output ("LCU TX", only the
// baud rate). `divisor()` gives the chosen baud divisor after OK, -1 after Cancel or Escape
// and the divisor handed in after the close box. A stored value that no option shows (a device
// path as the port, a rate not offered) selects no option and is kept unless the user picks one;
// a kept port is shown beside the options, and so is a stored rate the options do not show.

#include <array>
#include <cstdint>
#include <string>

#include <QDialog>

#include "config/features/telemetry_network.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace platform {
class SettingsStore;
}

namespace config::features::ui {

class frmSerialPort : public QDialog {
    Q_OBJECT
public:
    frmSerialPort(platform::SettingsStore& settings, std::string purpose, std::int16_t divisor, int car,
                  QWidget* parent = nullptr);
    std::int16_t divisor() const { return m_divisor; }
    QRadioButton* baudOption(int k) const { return optBaud[static_cast<std::size_t>(k)]; }
    QRadioButton* portOption(int k) const { return optPort[static_cast<std::size_t>(k)]; }
    QRadioButton* stopOption(int k) const { return optStop[static_cast<std::size_t>(k)]; }
    QRadioButton* parityOption(int k) const { return optParity[static_cast<std::size_t>(k)]; }
    QGroupBox* portFrame() const { return m_portFrame; }
    QLabel* keptPortLabel() const { return m_keptPort; }
    QLabel* rateInUseLabel() const { return m_rateInUse; }
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::SettingsStore& m_settings;
    std::string m_purpose;
    std::int16_t m_divisor;
    PortChoice m_loaded;
    QLabel* m_keptPort = nullptr;
    QLabel* m_rateInUse = nullptr;
    QGroupBox* m_portFrame;
    std::array<QRadioButton*, 4> optPort{};
    std::array<QRadioButton*, 2> optStop{};
    std::array<QRadioButton*, 3> optParity{};
    std::array<QRadioButton*, kBaudOptions> optBaud{};
};

}  // namespace config::features::ui
