#include "config/features/ui/frmLCUIn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/features/ecu_interface.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmLCUIn::frmLCUIn(shared::CarConfig& record, std::int16_t& ecuChannelCount,
                   std::function<void()> setAvailableChannels, QWidget* parent)
    : QDialog(parent), m_record(record), m_count(ecuChannelCount),
      m_setAvailable(std::move(setAvailableChannels)) {
    setObjectName("frmLCUIn");
    setWindowTitle("ECU Interface");
    setFixedSize(shared::ui::px(5600), shared::ui::px(2700));
    auto* hardware = new QGroupBox("Hardware", this);
    place(hardware, 120, 60, 1800, 1500);
    auto* group = new QButtonGroup(this);
    group->setExclusive(false);
    for (std::size_t k = 0; k < 4; ++k) {
        auto* b = new QRadioButton(kEcuHardwareCaptions[k], hardware);
        b->setObjectName(QString("optType(%1)").arg(k));
        b->setAutoExclusive(false);
        place(b, 160, 280 + 280 * static_cast<int>(k), 1500, 260);
        connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
            if (!on) return;
            for (std::size_t j = 0; j < 4; ++j)
                if (j != k) optType[j]->setChecked(false);
        });
        optType[k] = b;
    }
    auto* setup = new QGroupBox("Setup", this);
    place(setup, 2040, 60, 2100, 1500);
    txtCount = shared::ui::namedControl<QLineEdit>(setup, "txtCount", 1400, 300, 600, 315);
    shared::ui::captionFor(txtCount, "&Channel Count :", 120, 330, 1250, 260);
    chkClear = shared::ui::namedControl<QCheckBox>(setup, "chkClear", 120, 800, 1950, 500);
    chkClear->setText("&Clear buffer on\ndisconnect");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4280, 160, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4280, 640, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &frmLCUIn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const EcuChoice c = loadEcuChoice(record.EcuInterface, ecuChannelCount);
    txtCount->setText(qs(c.Count));
    shared::ui::selectWhole(txtCount);
    chkClear->setChecked(c.ClearBuffer);
    if (c.Hardware >= 0) optType[static_cast<std::size_t>(c.Hardware)]->setChecked(true);
}

void frmLCUIn::cmdOK_Click() {
    EcuChoice c;
    c.ClearBuffer = chkClear->isChecked();
    for (std::size_t k = 0; k < 4; ++k) {
        if (optType[k]->isChecked()) {
            c.Hardware = static_cast<int>(k);
            break;
        }
    }
    m_record.EcuInterface = ecuFlagsOf(c);
    m_count = ecuCountOf(ss(txtCount->text()));
    if (m_setAvailable) m_setAvailable();
    accept();
}

void frmLCUIn::keyPressEvent(QKeyEvent* event) {
    // The window has no key handling of its own: Escape does not close it.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace config::features::ui

#include "moc_frmLCUIn.cpp"
