/*
 * Shows a stored code below 3 as off, and keeps one option checked when the dialog opens and after
 * a click.
 */
#include "config/features/ui/frmTelemRates.h"

#include <QRadioButton>

#include "config/features/telemetry_setup.h"

namespace config::features::ui {

frmTelemRates::frmTelemRates(const QString& caption, std::int16_t id, std::uint8_t currentCode,
                             std::int16_t baudCode, const shared::CarConfig& record, QWidget* parent)
    : RateOptionsDialog("frmTelemRates", caption, telemetryRateCaptions(baudCode),
                        telemetryRateOptions(id, record), currentCode < 3 ? kRateOff : currentCode, 7,
                        parent),
      m_id(id) {
    // Falls back to the first option when the stored code matched none, so the dialog never opens
    // without a choice.
    if (!m_options[0]->isChecked()) {
        bool any = false;
        for (auto* b : m_options) any = any || b->isChecked();
        if (!any) m_options[0]->setChecked(true);
    }
}

void frmTelemRates::optionClicked() {
    if (alwaysSentChannel(m_id) && m_options[0]->isChecked()) m_options[1]->setChecked(true);
}

}  // namespace config::features::ui

#include "moc_frmTelemRates.cpp"
