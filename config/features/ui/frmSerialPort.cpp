#include "config/features/ui/frmSerialPort.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;

namespace {

template <std::size_t N>
void makeOptions(QDialog* owner, QGroupBox* frame, const char* name,
                 const std::array<const char*, N>& captions, std::array<QRadioButton*, N>& out) {
    auto* group = new QButtonGroup(owner);
    for (std::size_t k = 0; k < N; ++k) {
        auto* b = new QRadioButton(captions[k], frame);
        b->setObjectName(QString("%1(%2)").arg(name).arg(k));
        place(b, 160, 260 + 280 * static_cast<int>(k), 1300, 260);
        group->addButton(b);
        out[k] = b;
    }
}

}  // namespace

frmSerialPort::frmSerialPort(platform::SettingsStore& settings, std::string purpose, std::int16_t divisor,
                             int car, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_purpose(std::move(purpose)), m_divisor(divisor) {
    setObjectName("frmSerialPort");
    setWindowTitle(QString("Port Settings (%1)").arg(car));
    setFixedSize(shared::ui::px(5000), shared::ui::px(3500));
    m_portFrame = new QGroupBox("Port", this);
    place(m_portFrame, 120, 60, 1500, 1460);
    makeOptions<4>(this, m_portFrame, "optPort", {"COM 1", "COM 2", "COM 3", "COM 4"}, optPort);
    auto* stop = new QGroupBox("Stop Bits", this);
    place(stop, 120, 1600, 1500, 900);
    makeOptions<2>(this, stop, "optStop", {"One", "Two"}, optStop);
    auto* parity = new QGroupBox("Parity", this);
    place(parity, 1740, 2080, 1500, 1180);
    makeOptions<3>(this, parity, "optParity", {"Even", "Odd", "None"}, optParity);
    auto* baud = new QGroupBox("&Baud", this);
    place(baud, 1740, 60, 1500, 1960);
    std::array<const char*, kBaudOptions> captions{};
    for (std::size_t k = 0; k < kBaudOptions; ++k) captions[k] = kBaudCaptions[k];
    makeOptions<kBaudOptions>(this, baud, "optBaud", captions, optBaud);
    for (std::size_t k = 0; k < kBaudOptions; ++k)
        place(optBaud[k], 160, 260 + 270 * static_cast<int>(k), 1300, 260);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    place(ok, 3500, 160, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 3500, 640, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &frmSerialPort::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmSerialPort::cmdCancel_Click);

    const PortChoice c = loadPortChoice(settings, m_purpose, divisor);
    m_dataBits = c.DataBits;
    m_portFrame->setEnabled(c.PortEnabled);
    optPort[static_cast<std::size_t>(c.Port)]->setChecked(true);
    optStop[static_cast<std::size_t>(c.Stop)]->setChecked(true);
    optParity[static_cast<std::size_t>(c.Parity)]->setChecked(true);
    optBaud[static_cast<std::size_t>(c.Baud)]->setChecked(true);
    optBaud[kBaudOptions - 1]->setEnabled(c.FastestEnabled);
}

void frmSerialPort::cmdOK_Click() {
    PortChoice c;
    c.DataBits = m_dataBits;
    for (std::size_t k = 0; k < optPort.size(); ++k)
        c.Port = optPort[k]->isChecked() ? static_cast<int>(k) : c.Port;
    c.Stop = optStop[0]->isChecked() ? 0 : 1;
    c.Parity = optParity[0]->isChecked() ? 0 : optParity[1]->isChecked() ? 1 : 2;
    for (std::size_t k = 0; k < kBaudOptions; ++k) {
        if (optBaud[k]->isChecked()) {
            c.Baud = static_cast<int>(k);
            break;
        }
    }
    m_divisor = savePortChoice(m_settings, m_purpose, c);
    accept();
}

void frmSerialPort::keyPressEvent(QKeyEvent* event) {
    // Escape cancels; the close box hands back the divisor as it came.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSerialPort::cmdCancel_Click() {
    m_divisor = -1;
    reject();
}

}  // namespace config::features::ui

#include "moc_frmSerialPort.cpp"
