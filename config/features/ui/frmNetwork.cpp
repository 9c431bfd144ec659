#include "config/features/ui/frmNetwork.h"

#include <string>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "config/features/telemetry_network.h"
#include "config/features/ui/logging_table_lists.h"
#include "platform/core/settings_store.h"
#include "platform/ui/unusable_file.h"
#include "shared/telemetry_settings.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmNetwork::frmNetwork(platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName("frmNetwork");
    setWindowTitle("Set Server");
    setFixedSize(shared::ui::px(5400), shared::ui::px(2100));
    auto* frame = new QGroupBox("Settings", this);
    place(frame, 120, 60, 3700, 1860);
    cboDefault = shared::ui::namedControl<QComboBox>(frame, "cboDefault", 1500, 300, 2000, 315);
    shared::ui::captionFor(cboDefault, "Default :", 160, 330, 1300, 260);
    txtPort = shared::ui::namedControl<QLineEdit>(frame, "txtPort", 1500, 760, 2000, 315);
    shared::ui::captionFor(txtPort, "Port Number :", 160, 790, 1300, 260);
    txtAddress = shared::ui::namedControl<QLineEdit>(frame, "txtAddress", 1500, 1220, 2000, 315);
    shared::ui::captionFor(txtAddress, "Address :", 160, 1250, 1300, 260);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    place(ok, 4000, 160, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4000, 640, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &frmNetwork::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboDefault, &QComboBox::currentIndexChanged, this,
            [this](int index) { txtAddress->setEnabled(index == 0); });

    fill();
    // Named in a box by the setting each sets, with both values as the window shows them.
    m_followed.watch(cboDefault, std::string(shared::kMulticastDefaultName));
    m_followed.watch(txtPort, std::string(shared::kMulticastPortName));
    m_followed.watch(txtAddress, std::string(shared::kMulticastAddressName));
    // Another program (another copy, the radio server's set-up) changes the settings: the window
    // reads them again at its own tick while it stands.
    m_followed.followWith(nullptr, this, [this] { fill(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmNetwork::followSettings);
    m_followTimer->start();
}

void frmNetwork::fill() {
    m_read = loadNetworkChoice(m_settings);
    const NetworkChoice& c = m_read;
    if (cboDefault->count() == 0) cboDefault->addItems({"Multicast", "Broadcast"});
    cboDefault->setCurrentIndex(c.Multicast ? 0 : 1);
    txtAddress->setEnabled(c.Multicast);
    txtPort->setText(qs(c.Port));
    txtAddress->setText(qs(c.Address));
    shared::ui::selectWhole(txtPort);
    shared::ui::selectWhole(txtAddress);
}

void frmNetwork::followSettings() {
    const NetworkChoice now = loadNetworkChoice(m_settings);
    if (now.Read.values == m_read.Read.values) return;
    m_followed.refill([this] { fill(); });
}

void frmNetwork::cmdOK_Click() {
    // Checked against the settings as stored now: a value the user set that another program
    // changed since is asked about, naming both values; No leaves the window open as edited.
    followSettings();
    if (!shared::ui::FollowedControls::keepUsersValues(
            m_followed.changedMeanwhile(m_settings.path(), std::string(shared::kMulticastSection)),
            kSetServerTitle))
        return;
    // The values the user set over the settings as they stand; every other value stays.
    const NetworkChoice& stored = m_read;
    NetworkChoice c = stored;
    if (const auto index = m_followed.index(cboDefault)) c.Multicast = *index == 0;
    c.Address = m_followed.text(txtAddress).value_or(stored.Address);
    c.Port = m_followed.text(txtPort).value_or(stored.Port);
    // What the user set: saved also in a run that started on held settings, or said at once.
    platform::SettingsStore::Deliberate userSet(m_settings,
                                                platform::SettingsStore::Deliberate::Kind::UserSet);
    if (auto refused = checkNetworkChoice(c, &stored)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    // A value another program changed again since it was read here is asked about, naming it and
    // both values; No leaves the window open as edited. A file that does not take the change has
    // been said by the store.
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return writeNetworkChoice(m_settings, c, &stored, intent);
        },
        QStringLiteral("the server as set here"), QString::fromUtf8(kSetServerTitle));
    if (!saved) return;
    accept();
}

}  // namespace config::features::ui

#include "moc_frmNetwork.cpp"
