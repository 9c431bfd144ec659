#include "config/features/ui/frmSerialPort.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/core/settings_store.h"
#include "platform/ui/unusable_file.h"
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
    setFixedSize(shared::ui::px(5000), shared::ui::px(3700));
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

    m_loaded = loadPortChoice(settings, m_purpose, divisor);
    const PortChoice& c = m_loaded;
    m_portFrame->setEnabled(c.PortEnabled);
    // A frame whose stored value no option shows selects none; that value stays unless the
    // user picks an option there.
    auto select = [](auto& options, int k) {
        if (k >= 0 && k < static_cast<int>(options.size()))
            options[static_cast<std::size_t>(k)]->setChecked(true);
    };
    select(optPort, c.Port);
    select(optStop, c.Stop);
    select(optParity, c.Parity);
    select(optBaud, c.Baud);
    optBaud[kBaudOptions - 1]->setEnabled(c.FastestEnabled);
    m_keptPort = new QLabel(this);
    m_keptPort->setObjectName("lblKeptPort");
    m_keptPort->setWordWrap(true);
    place(m_keptPort, 120, 2600, 1560, 700);
    if (!c.KeptPort.empty()) {
        m_keptPort->setText(QString("Port in use:\n%1").arg(QString::fromStdString(c.KeptPort)));
        m_keptPort->setToolTip(QString::fromStdString(c.KeptPort));
    }
    // The rate the radio server opens the port at, when the options do not show it: it stays
    // unless the user picks a rate.
    m_rateInUse = new QLabel(this);
    m_rateInUse->setObjectName("lblRateInUse");
    m_rateInUse->setWordWrap(true);
    place(m_rateInUse, 120, 3340, 4760, 260);
    if (!c.RateInUse.empty())
        m_rateInUse->setText(QString("Rate in use: %1").arg(QString::fromStdString(c.RateInUse)));
}

void frmSerialPort::cmdOK_Click() {
    // The option checked in each frame, or -1 when none is.
    auto checked = [](const auto& options) {
        for (std::size_t k = 0; k < options.size(); ++k)
            if (options[k]->isChecked()) return static_cast<int>(k);
        return -1;
    };
    PortChoice c = m_loaded;
    c.Port = checked(optPort);
    c.Stop = checked(optStop);
    c.Parity = checked(optParity);
    c.Baud = checked(optBaud);
    // What the user set: saved also in a run that started on held settings, or said at once.
    platform::SettingsStore::Deliberate userSet(m_settings,
                                                platform::SettingsStore::Deliberate::Kind::UserSet);
    // A setting another program changed too since the window opened is asked about, naming it
    // and both values. Settings that do not take the port settings (the store has said why), or
    // a No, leave the car's rate as it is too: the window stays open as edited, for Cancel or
    // another try.
    std::int16_t divisor = m_divisor;
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) -> platform::Status {
            auto chosen = savePortChoice(m_settings, m_purpose, c, intent);
            if (!chosen) return chosen.error();
            divisor = *chosen;
            return platform::Status::success();
        },
        QStringLiteral("the port settings as set here"), windowTitle());
    if (!saved || !*saved) return;
    m_divisor = divisor;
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
