#include "config/features/ui/frmSerialPort.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/core/settings_store.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::ss;

namespace {

template <std::size_t N>
QButtonGroup* makeOptions(QDialog* owner, QGroupBox* frame, const char* name,
                          const std::array<const char*, N>& captions, std::array<QRadioButton*, N>& out) {
    auto* group = new QButtonGroup(owner);
    for (std::size_t k = 0; k < N; ++k) {
        auto* b = new QRadioButton(captions[k], frame);
        b->setObjectName(QString("%1(%2)").arg(name).arg(k));
        place(b, 160, 260 + 280 * static_cast<int>(k), 1300, 260);
        group->addButton(b);
        out[k] = b;
    }
    return group;
}

}  // namespace

frmSerialPort::frmSerialPort(platform::SettingsStore& settings, std::string purpose, std::int16_t divisor,
                             int car, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_purpose(std::move(purpose)), m_divisor(divisor),
      m_divisorIn(divisor) {
    setObjectName("frmSerialPort");
    setWindowTitle(QString("Port Settings (%1)").arg(car));
    setFixedSize(shared::ui::px(5000), shared::ui::px(3700));
    m_portFrame = new QGroupBox("Port", this);
    place(m_portFrame, 120, 60, 1500, 1460);
    m_port.group =
        makeOptions<4>(this, m_portFrame, "optPort", {"COM 1", "COM 2", "COM 3", "COM 4"}, optPort);
    auto* stop = new QGroupBox("Stop Bits", this);
    place(stop, 120, 1600, 1500, 900);
    m_stop.group = makeOptions<2>(this, stop, "optStop", {"One", "Two"}, optStop);
    auto* parity = new QGroupBox("Parity", this);
    place(parity, 1740, 2080, 1500, 1180);
    m_parity.group = makeOptions<3>(this, parity, "optParity", {"Even", "Odd", "None"}, optParity);
    auto* baud = new QGroupBox("&Baud", this);
    place(baud, 1740, 60, 1500, 1960);
    std::array<const char*, kBaudOptions> captions{};
    for (std::size_t k = 0; k < kBaudOptions; ++k) captions[k] = kBaudCaptions[k];
    m_baud.group = makeOptions<kBaudOptions>(this, baud, "optBaud", captions, optBaud);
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

    m_keptPort = new QLabel(this);
    m_keptPort->setObjectName("lblKeptPort");
    m_keptPort->setWordWrap(true);
    place(m_keptPort, 120, 2600, 1560, 700);
    // The rate the radio server opens the port at, when the options do not show it: it stays
    // unless the user picks a rate.
    m_rateInUse = new QLabel(this);
    m_rateInUse->setObjectName("lblRateInUse");
    m_rateInUse->setWordWrap(true);
    place(m_rateInUse, 120, 3340, 4760, 260);

    fill();
    // A frame is the user's once the user picks one of its options, even the one it showed.
    const auto watch = [this](auto& frame) {
        for (QRadioButton* option : frame.options)
            connect(option, &QRadioButton::clicked, this, [this, &frame] { m_followed.touch(frame.name); });
    };
    watch(m_port);
    watch(m_stop);
    watch(m_parity);
    watch(m_baud);
    // Another program (another copy, the radio server's set-up) changes the port settings: the
    // window reads them again at its own tick while it stands.
    m_followed.followWith(nullptr, this, [this] { fill(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmSerialPort::followSettings);
    m_followTimer->start();
}

template <std::size_t N>
void frmSerialPort::showFrame(Frame<N>& frame, int index, const std::string& words) {
    // The user's option stays; a stored value that no option shows selects none.
    if (!m_followed.filled(frame.name, frame.name, words)) return;
    frame.group->setExclusive(false);
    for (std::size_t k = 0; k < N; ++k) frame.options[k]->setChecked(static_cast<int>(k) == index);
    frame.group->setExclusive(true);
}

template <std::size_t N>
std::string frmSerialPort::shownOption(const Frame<N>& frame) {
    for (QRadioButton* option : frame.options)
        if (option->isChecked()) return ss(option->text().remove('&'));
    return "none";
}

void frmSerialPort::fill() {
    m_loaded = loadPortChoice(m_settings, m_purpose, m_divisorIn);
    const PortChoice& c = m_loaded;
    m_portFrame->setEnabled(c.PortEnabled);
    // Each frame's stored value as its options name it, or as stored where none shows it.
    const auto words = [](const auto& frame, int index, const std::string& stored) {
        if (index >= 0 && index < static_cast<int>(frame.options.size()))
            return ss(frame.options[static_cast<std::size_t>(index)]->text().remove('&'));
        return stored.empty() ? std::string("none") : stored;
    };
    showFrame(m_port, c.Port, words(m_port, c.Port, c.KeptPort));
    showFrame(m_stop, c.Stop, words(m_stop, c.Stop, {}));
    showFrame(m_parity, c.Parity, words(m_parity, c.Parity, {}));
    showFrame(m_baud, c.Baud, words(m_baud, c.Baud, c.RateInUse));
    optBaud[kBaudOptions - 1]->setEnabled(c.FastestEnabled);
    m_keptPort->setText(
        c.KeptPort.empty() ? QString() : QString("Port in use:\n%1").arg(QString::fromStdString(c.KeptPort)));
    m_keptPort->setToolTip(QString::fromStdString(c.KeptPort));
    m_rateInUse->setText(c.RateInUse.empty()
                             ? QString()
                             : QString("Rate in use: %1").arg(QString::fromStdString(c.RateInUse)));
}

void frmSerialPort::followSettings() {
    const PortChoice now = loadPortChoice(m_settings, m_purpose, m_divisorIn);
    if (now.Read.values == m_loaded.Read.values) return;
    m_followed.refill([this] { fill(); });
}

void frmSerialPort::cmdOK_Click() {
    // Checked against the settings as stored now: a frame the user set that another program
    // changed since is asked about, naming both options; No leaves the window open as edited.
    followSettings();
    const auto changed =
        m_followed.changedMeanwhile(m_settings.path(), m_loaded.Read.section, [this](const std::string& key) {
            if (key == m_port.name) return shownOption(m_port);
            if (key == m_stop.name) return shownOption(m_stop);
            if (key == m_parity.name) return shownOption(m_parity);
            return shownOption(m_baud);
        });
    if (!shared::ui::FollowedControls::keepUsersValues(changed, ss(windowTitle()))) return;
    // The option checked in each frame the user set, over the settings as they stand: every other
    // frame stays as stored.
    auto checked = [this](const auto& frame, int stored) {
        if (!m_followed.touched(frame.name)) return stored;
        for (std::size_t k = 0; k < frame.options.size(); ++k)
            if (frame.options[k]->isChecked()) return static_cast<int>(k);
        return -1;
    };
    PortChoice c = m_loaded;
    c.Port = checked(m_port, c.Port);
    c.Stop = checked(m_stop, c.Stop);
    c.Parity = checked(m_parity, c.Parity);
    c.Baud = checked(m_baud, c.Baud);
    // What the user set: saved also in a run that started on held settings, or said at once.
    platform::SettingsStore::Deliberate userSet(m_settings,
                                                platform::SettingsStore::Deliberate::Kind::UserSet);
    // A setting another program changed again since it was read here is asked about, naming it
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

std::optional<std::int16_t> frmSerialPort::pickRate(platform::SettingsStore& settings,
                                                    std::string_view purpose, std::int16_t divisor, int car,
                                                    QWidget* parent) {
    frmSerialPort dialog(settings, std::string(purpose), divisor, car, parent);
    dialog.exec();
    // A port, stop bits or parity set alone leave the car's baud to follow the car file.
    if (!dialog.rateSet()) return std::nullopt;
    return dialog.divisor();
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
