#pragma once
// "Sample Rate": the rate dialog of the logging table (frmChlRates) and of the telemetry set-up
// (frmTelemRates). Eleven options, "Off" and 1 Hz up to 1000 Hz, each carrying its rate code;
// the options a channel does not allow are disabled. OK gives the code of the option chosen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QDialog>

#include "config/features/logging_table.h"

class QRadioButton;

namespace config::features::ui {

class RateOptionsDialog : public QDialog {
    Q_OBJECT
public:
    /// The code chosen at OK; nothing after Cancel or Escape.
    std::optional<std::uint8_t> chosen() const { return m_chosen; }
    QRadioButton* option(int k) const { return m_options[static_cast<std::size_t>(k)]; }
    void cmdOK_Click();

protected:
    RateOptionsDialog(const char* objectName, const QString& caption,
                      const std::array<std::string, kRateOptions>& captions,
                      const std::array<bool, kRateOptions>& enabled, std::uint8_t currentCode,
                      int lastSelectable, QWidget* parent);
    /// An option clicked: the rule of the channel.
    virtual void optionClicked() {}

    std::array<QRadioButton*, kRateOptions> m_options{};
    std::optional<std::uint8_t> m_chosen;
    int m_lastSelectable;
};

class frmChlRates : public RateOptionsDialog {
    Q_OBJECT
public:
    /// The dialog for the current channel `id`, at its rate `currentCode`.
    frmChlRates(const QString& caption, std::int16_t id, std::uint8_t currentCode,
                const shared::CarConfig& record, QWidget* parent = nullptr);

protected:
    void optionClicked() override;

private:
    std::int16_t m_id;
};

}  // namespace config::features::ui
