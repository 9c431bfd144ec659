#pragma once
// "Port Settings": the COM port, stop bits, parity and baud rate of the radio receiver's port
// ("Telemetry", written to the settings) or of the logger's serial output ("LCU TX", only the
// baud rate). `divisor()` gives the chosen baud divisor after OK, -1 after Cancel or Escape
// and the divisor handed in after the close box. A stored value that no option shows (a device
// path as the port, a rate not offered) selects no option and is kept unless the user picks one;
// a kept port is shown beside the options, and so is a stored rate the options do not show. OK
// writes the frames the user set over the settings as they stand; while the window stands the
// frames the user has not set follow another program's save.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

#include "config/features/telemetry_network.h"
#include "shared/ui/followed_controls.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;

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
    /// Whether the user picked a rate (even the one shown): the divisor after OK is the user's.
    bool rateSet() const { return result() == QDialog::Accepted && m_followed.touched(m_baud.name); }
    /// The window over the car's baud `divisor`, run as a box over `parent` (the window that holds
    /// the baud): the divisor of the rate the user picked there, or nothing after Cancel or an OK
    /// with no rate picked, so that the car's baud stays the car file's.
    static std::optional<std::int16_t> pickRate(platform::SettingsStore& settings, std::string_view purpose,
                                                std::int16_t divisor, int car, QWidget* parent);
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
    // A frame of options, named in a box by the setting it sets.
    template <std::size_t N>
    struct Frame {
        const char* name;
        std::array<QRadioButton*, N> options{};
        QButtonGroup* group = nullptr;
    };
    void fill();
    // Reads the settings again; where another program changed them, the window shows them anew.
    void followSettings();
    template <std::size_t N>
    void showFrame(Frame<N>& frame, int index, const std::string& words);
    // The frame's option as the window shows it: its caption, or "none".
    template <std::size_t N>
    static std::string shownOption(const Frame<N>& frame);

    platform::SettingsStore& m_settings;
    std::string m_purpose;
    std::int16_t m_divisor;
    std::int16_t m_divisorIn;  // the divisor handed in
    PortChoice m_loaded;       // the settings as last read
    shared::ui::FollowedControls m_followed;
    QTimer* m_followTimer = nullptr;
    QLabel* m_keptPort = nullptr;
    QLabel* m_rateInUse = nullptr;
    QGroupBox* m_portFrame;
    Frame<4> m_port{"Port"};
    Frame<2> m_stop{"StopBits"};
    Frame<3> m_parity{"Parity"};
    Frame<kBaudOptions> m_baud{"Baud"};
    std::array<QRadioButton*, 4>& optPort = m_port.options;
    std::array<QRadioButton*, 2>& optStop = m_stop.options;
    std::array<QRadioButton*, 3>& optParity = m_parity.options;
    std::array<QRadioButton*, kBaudOptions>& optBaud = m_baud.options;
};

}  // namespace config::features::ui
