#pragma once
// "Sample Rate" of the telemetry set-up: "Off" to "100Hz" (shown doubled at 38,400 baud);
// the faster options are always disabled. The channels that are always sent take "1Hz" when
// "Off" is clicked for them.

#include <QDialog>

#include "config/features/ui/frmChlRates.h"

namespace config::features::ui {

class frmTelemRates : public RateOptionsDialog {
    Q_OBJECT
public:
    frmTelemRates(const QString& caption, std::int16_t id, std::uint8_t currentCode, std::int16_t baudCode,
                  const shared::CarConfig& record, QWidget* parent = nullptr);

protected:
    void optionClicked() override;

private:
    std::int16_t m_id;
};

}  // namespace config::features::ui
