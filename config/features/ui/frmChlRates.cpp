/*
 * Builds a fixed-size dialog with a radio button for each rate option and turns the button checked
 * at OK into its code from kOptionRateCodes. The base class holds the buttons and the result; the
 * derived class supplies the captions, the enabled flags and the rule run after a click. Button k,
 * caption k and code k share one index, so their orders must match.
 */
#include "config/features/ui/frmChlRates.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;

RateOptionsDialog::RateOptionsDialog(const char* objectName, const QString& caption,
                                     const std::array<std::string, kRateOptions>& captions,
                                     const std::array<bool, kRateOptions>& enabled, std::uint8_t currentCode,
                                     int lastSelectable, QWidget* parent)
    : QDialog(parent), m_lastSelectable(lastSelectable) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // Wide enough for the caption, which names the channel, in the desktop's title bar.
    setFixedSize(std::max(shared::ui::px(3600), platform::ui::titleBarWidth(caption)), shared::ui::px(3300));
    auto* frame = new QGroupBox("Sample Rate", this);
    place(frame, 120, 60, 2000, 3150);
    auto* group = new QButtonGroup(this);
    for (std::size_t k = 0; k < kRateOptions; ++k) {
        auto* b = new QRadioButton(qs(captions[k]), frame);
        b->setObjectName(QString("optRates(%1)").arg(k));
        place(b, 160, 300 + 250 * static_cast<int>(k), 1700, 250);
        b->setEnabled(enabled[k]);
        group->addButton(b);
        // The virtual call is made at the click, not during construction, so the derived class's
        // rule runs although the base constructor connects it.
        connect(b, &QRadioButton::clicked, this, [this] { optionClicked(); });
        m_options[k] = b;
    }
    // The first option carrying the current code is checked, even if it is disabled, so the
    // present rate still shows. A code no option carries leaves them all unchecked.
    for (std::size_t k = 0; k < kRateOptions; ++k) {
        if (kOptionRateCodes[k] == currentCode) {
            m_options[k]->setChecked(true);
            break;
        }
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    place(ok, 2280, 160, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 2280, 640, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &RateOptionsDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Starts from 0, so an OK with nothing checked up to m_lastSelectable gives code 0. That bound is
// also the last index read and must stay below kRateOptions.
void RateOptionsDialog::cmdOK_Click() {
    m_chosen = 0;
    for (int k = 0; k <= m_lastSelectable; ++k) {
        if (m_options[static_cast<std::size_t>(k)]->isChecked()) {
            m_chosen = kOptionRateCodes[static_cast<std::size_t>(k)];
            break;
        }
    }
    accept();
}

frmChlRates::frmChlRates(const QString& caption, std::int16_t id, std::uint8_t currentCode,
                         const shared::CarConfig& record, QWidget* parent)
    : RateOptionsDialog(
          "frmChlRates", caption,
          {"Off", "1Hz", "2Hz", "5Hz", "10Hz", "20Hz", "50Hz", "100Hz", "200Hz", "500Hz", "1000Hz"},
          loggingRateOptions(id, record), currentCode, 10, parent),
      m_id(id) {}

// For channel 70 a click on whichever option ends at index 4, "10Hz". setChecked does not emit
// clicked, so this does not call itself again.
void frmChlRates::optionClicked() {
    if (m_id == 70) m_options[4]->setChecked(true);
}

}  // namespace config::features::ui

#include "moc_frmChlRates.cpp"
