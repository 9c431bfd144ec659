#include "config/features/ui/frmMRTelem.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "config/features/ui/frmNetwork.h"
#include "config/features/ui/frmPackets.h"
#include "config/features/ui/frmSerialPort.h"
#include "config/features/ui/frmTelemRates.h"
#include "config/features/telemetry_merge.h"
#include "config/features/telemetry_network.h"
#include "platform/core/number_rules.h"
#include "platform/ui/unusable_file.h"
#include "shared/channel_ids.h"
#include "shared/channel_lists.h"
#include "shared/type_ahead.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace config::features::ui {

namespace {

// Saves that find the packet file changed again between reading it and writing it start over;
// after these many the last one's refusal is said.
constexpr int kSaveAttempts = 3;

// The car file's baud divisor, one value of the window's; a value is followed as its number (a
// rate as its code, the baud as its divisor) and worded as the window shows it only in a box, so a
// baud another program saves changes no rate's value.
constexpr const char* kTelemetryBaudKey = "telemetry baud";

}  // namespace

using shared::ui::place;
using shared::ui::qs;

frmMRTelem::frmMRTelem(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmMRTelem");
    setWindowTitle(featureCaption("Telemetry Setup", ctx.currentCar));
    setFixedSize(shared::ui::px(6900), shared::ui::px(5500));
    auto* label = new QLabel("Channels", this);
    place(label, 120, 60, 2000, 260);
    lvwTelem = new FeatureList("lvwTelem", {{"Channel", 2200}, {"Rate", 800}, {"ID", 600}}, true, this);
    place(lvwTelem, 120, 340, 4000, 4400);
    lvwTelem->editOnRightButton = true;
    lvwTelem->editCurrent = [this] { EditOneChannel(); };
    lvwTelem->tagChosen = [this](int tag) { m_current = static_cast<std::int16_t>(tag); };
    lvwTelem->typed = [this](int key, Qt::KeyboardModifiers m) { return typeKey(key, m); };
    auto* band = new QGroupBox("Bandwidth", this);
    place(band, 4300, 280, 2440, 1700);
    auto* usage = new QLabel("Usage :", band);
    place(usage, 120, 300, 1000, 260);
    m_usage = new QLabel(band);
    m_usage->setObjectName("lblUsage");
    m_usage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    place(m_usage, 1160, 280, 1140, 300);
    auto* chans = new QLabel("Channels :", band);
    place(chans, 120, 900, 1000, 260);
    m_channels = new QLabel(band);
    m_channels->setObjectName("lblChannels");
    m_channels->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    place(m_channels, 1160, 880, 1140, 300);
    auto button = [this](const char* caption, const char* name, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, 5540, top, 1200, 375);
        return b;
    };
    auto* ok = button("OK", "cmdOK", 2200);
    auto* cancel = button("Cancel", "cmdCancel", 2680);
    auto* port = button("Port", "cmdPort", 3160);
    auto* server = button("Server", "cmdServer", 3640);
    cmdDebug = button("Debug", "cmdDebug", 4120);
    cmdDebug->setVisible(ctx.accessLevel == 3);
    m_filterBar = makeFilterBar(this);
    place(m_filterBar.Bar, 0, 5160, 6900, 320);
    connect(ok, &QPushButton::clicked, this, &frmMRTelem::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(port, &QPushButton::clicked, this, &frmMRTelem::cmdPort_Click);
    connect(server, &QPushButton::clicked, this, &frmMRTelem::cmdServer_Click);
    connect(cmdDebug, &QPushButton::clicked, this, &frmMRTelem::cmdDebug_Click);

    fillBaud(ctx.record->TelemetryPort);
    auto read = shared::ReadTelemetryPackets(ctx.setupDirectory, static_cast<std::int16_t>(ctx.currentCar),
                                             m_packets);
    // A car that sends channels but whose packet list is not there (no file, none of its own in
    // it) or cannot be read is no fresh install: its frames show what it sends, and OK keeps them
    // unless the user changes a rate, which then changes only that rate of the car's list.
    const bool sends = ctx.record->TelemetryChannelCount > 0;
    m_packetsMissing = sends && (!read || *read == 0);
    const std::string shownFromFrames =
        "The channels are shown as the car's radio frames send them; "
        "the car's radio set-up is kept unless you change a rate.";
    // A set-up folder gone from under the program (a share unmounted leaves an empty folder) is
    // said as such: the list is not missing, it cannot be reached.
    const auto unreached = (!read || *read == 0) ? shared::ui::setupFolderUnreachable(ctx) : std::nullopt;
    if (unreached) {
        showRefusal(kTelemetryTitle, *unreached + " The telemetry channel list of car " +
                                         std::to_string(ctx.currentCar) + " cannot be read there." +
                                         (m_packetsMissing ? "\n\n" + shownFromFrames : std::string()));
    } else if (!read) {
        showRefusal(kTelemetryTitle,
                    m_packetsMissing ? read.message() + "\n\n" + shownFromFrames : read.message());
    } else if (m_packetsMissing) {
        showRefusal(kTelemetryTitle, "The telemetry channel list of car " + std::to_string(ctx.currentCar) +
                                         " is missing (" + shared::TelemetryPacketPath(ctx.setupDirectory) +
                                         "). " + shownFromFrames);
    }
    m_rates = telemetrySetupRates(m_packets, read && *read > 0, *ctx.record, *ctx.car);
    m_opened = m_rates;
    fillRates(m_rates);
    LoadPackets();
    LoadChannelData();
    shared::ui::FileFollow::follows(this);  // its values are list items, no control it watches
    if (ctx.follow) connect(ctx.follow, &shared::ui::FileFollow::followed, this, &frmMRTelem::followSetup);
}

void frmMRTelem::fillRates(const RateTable& file) {
    m_fileRates = file;
    for (std::size_t id = 0; id < file.size() && id < m_rates.size(); ++id) {
        const auto& e = m_ctx.car->Entries[id];
        if (!m_followed.filled(rateKey(id), "telemetry rate", std::to_string(file[id]),
                               shared::trimmedName(e)))
            continue;
        m_rates[id] = file[id];
        m_opened[id] = file[id];
    }
}

void frmMRTelem::fillBaud(std::int16_t file) {
    if (m_followed.filled(kTelemetryBaudKey, kTelemetryBaudKey, std::to_string(file))) m_baud = file;
}

void frmMRTelem::followSetup() {
    // The packet file is read again with the car: another program's save writes both.
    const auto now =
        readTelemetrySetup(m_ctx.setupDirectory, static_cast<std::int16_t>(m_ctx.currentCar),
                           m_ctx.cars ? m_ctx.cars->currentCarFilePath() : std::filesystem::path(),
                           *m_ctx.record, m_packets, *m_ctx.car);
    fillBaud(now.record.TelemetryPort);
    if (now.packetProblem) {
        showRates();  // a list that cannot be read now leaves the rates as they are
        return;
    }
    m_packets = now.packets;
    fillRates(now.rates);
    LoadPackets();
    showRates();
    ShowBandwidth();
}

void frmMRTelem::showRates() {
    for (int i = 0; i < lvwTelem->topLevelItemCount(); ++i) {
        auto* item = lvwTelem->topLevelItem(i);
        const auto id = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        item->setText(1, qs(rateText(m_rates[id], m_baud == kDoubledRateBaud)));
    }
}

void frmMRTelem::LoadChannelData() {
    const auto rows = telemetryRows(*m_ctx.car, m_rates, m_baud, m_filter);
    if (rows.empty() && !m_filter.empty()) {
        lvwTelem->clear();
        return;
    }
    std::vector<ListRow> list;
    for (const auto& r : rows) list.push_back({r.Id, shared::ChannelClass(r.Id), {r.Name, r.Rate, r.IdText}});
    if (!rows.empty()) m_current = rows.front().Id;
    lvwTelem->setRows(list, m_current);
    ShowBandwidth();
    m_filterBar.show(m_filter);
}

void frmMRTelem::ShowBandwidth() {
    const TelemetryFigures f = telemetryFigures(m_rates, m_slots, *m_ctx.car);
    m_usage->setText(qs(f.UsageText));
    m_channels->setText(qs(f.ChannelsText));
}

QString frmMRTelem::usageText() const { return m_usage->text(); }
QString frmMRTelem::channelsText() const { return m_channels->text(); }

bool frmMRTelem::LoadPackets() {
    Packing p = packTelemetry(m_rates, *m_ctx.car);
    m_slots = p.Slots;
    return p.AllPlaced;
}

void frmMRTelem::selectChannels(const std::vector<std::int16_t>& ids) {
    lvwTelem->clearSelection();
    for (int i = 0; i < lvwTelem->topLevelItemCount(); ++i) {
        auto* item = lvwTelem->topLevelItem(i);
        const auto id = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
        item->setSelected(true);
        if (!ids.empty() && id == ids.front()) {
            lvwTelem->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            m_current = id;
        }
    }
}

void frmMRTelem::EditOneChannel() {
    // The entry the list acts on, by keyboard and by mouse alike: the highlighted one.
    m_current = static_cast<std::int16_t>(lvwTelem->currentTag(m_current));
    const auto& e = m_ctx.car->Entries[static_cast<std::size_t>(m_current)];
    const QString caption = entryCaption("Sample Rate", shared::trimmedName(e), m_ctx.currentCar);
    frmTelemRates dialog(caption, m_current, m_rates[static_cast<std::size_t>(m_current)], m_baud,
                         *m_ctx.record, this);
    dialog.exec();
    if (dialog.chosen()) applyRate(*dialog.chosen());
}

void frmMRTelem::applyRate(std::uint8_t code) {
    std::vector<std::int16_t> selected;
    for (int tag : lvwTelem->actedOn()) selected.push_back(static_cast<std::int16_t>(tag));
    m_ratesChanged = true;
    const RateTable before = m_rates;
    const RateChange change = applyTelemetryRate(m_rates, selected, code, *m_ctx.record, *m_ctx.car, m_slots);
    // The channels the user set keep the user's rate while other programs save, even one set to the
    // rate it had.
    for (std::int16_t id : selected) m_followed.touch(rateKey(static_cast<std::size_t>(id)));
    for (std::size_t id = 0; id < m_rates.size(); ++id)
        if (m_rates[id] != before[id]) m_followed.touch(rateKey(id));
    showRates();
    if (change.Message) showRefusal(change.Message->Title, change.Message->Text);
    ShowBandwidth();
}

void frmMRTelem::cmdPort_Click() {
    // Only a rate picked there is the user's: a port changed alone leaves the car's baud to follow.
    const auto picked =
        frmSerialPort::pickRate(*m_ctx.settings, kTelemetryPurpose, m_baud, m_ctx.currentCar, this);
    if (!picked) return;
    m_baud = *picked;
    m_followed.touch(kTelemetryBaudKey);
    LoadChannelData();
}

void frmMRTelem::cmdServer_Click() {
    frmNetwork dialog(*m_ctx.settings, this);
    dialog.exec();
}

void frmMRTelem::cmdDebug_Click() {
    frmPackets dialog(*m_ctx.record, this);
    dialog.exec();
}

std::vector<shared::ui::FollowedControls::Meanwhile> frmMRTelem::changedMeanwhile() const {
    auto changed = m_followed.changedMeanwhile(
        shared::TelemetryPacketPath(m_ctx.setupDirectory), "car " + std::to_string(m_ctx.currentCar),
        [this](const std::string& key) {
            return std::to_string(key == kTelemetryBaudKey ? m_baud : m_rates[rateKeyId(key)]);
        });
    const auto number = [](const std::string& text) { return static_cast<int>(platform::Val(text)); };
    for (auto& c : changed) {
        auto& change = c.change;
        if (c.key == kTelemetryBaudKey) {
            // The baud is the car file's.
            if (m_ctx.cars) change.path = m_ctx.cars->currentCarFilePath().string();
            change.nowText = baudWords(static_cast<std::int16_t>(number(change.nowText)));
            change.windowText = baudWords(static_cast<std::int16_t>(number(change.windowText)));
        } else {
            change.nowText = telemetryRateText(static_cast<std::uint8_t>(number(change.nowText)), m_baud);
            change.windowText =
                telemetryRateText(static_cast<std::uint8_t>(number(change.windowText)), m_baud);
        }
    }
    return changed;
}

void frmMRTelem::cmdOK_Click() {
    // The rates and the baud checked against the files as they stand, not as the last tick read
    // them. A value the user set that another program changed since is asked about, even one set to
    // the value it had; Yes takes the file's rate for the base, so the merge writes the user's.
    if (m_ctx.follow) m_ctx.follow->followNow();
    const auto changed = changedMeanwhile();
    if (!changed.empty()) {
        // No: nothing is written, and the window stays open as edited.
        if (!m_followed.keepUsersValues(changed, std::string(kTelemetryTitle))) return;
        // Yes goes over each rate as the box showed it: one the file changed again since is asked
        // about in turn by the merge.
        for (const auto& c : changed) {
            if (c.key == kTelemetryBaudKey) continue;
            const auto id = rateKeyId(c.key);
            if (id < m_opened.size() && id < m_fileRates.size()) m_opened[id] = m_fileRates[id];
        }
    }
    // The baud is written where the user picked one; otherwise the car file keeps its own.
    const bool baudSet = m_followed.touched(kTelemetryBaudKey);
    if (!m_ratesChanged) {
        // No rate was chosen here: the car's radio set-up stays as it was saved, in the packet
        // file and the car file alike, whatever another program saved meanwhile.
        if (baudSet && m_baud != m_ctx.record->TelemetryPort) {
            m_ctx.record->TelemetryPort = m_baud;
            if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
        }
        accept();
        return;
    }
    const auto car = static_cast<std::int16_t>(m_ctx.currentCar);
    const std::string packetPath = shared::TelemetryPacketPath(m_ctx.setupDirectory);
    const QString replacement = QString("the telemetry channels of car %1").arg(m_ctx.currentCar);
    // A packet file that could not be used when the window opened is replaced only when the user
    // says so.
    auto packetIntent = platform::WriteIntent::Own;
    if (m_packets.File.isUnusable()) {
        const auto asked = platform::ui::askToReplace(m_packets.File, replacement, kTelemetryTitle);
        if (!asked) return;
        packetIntent = *asked;
    }
    // The rates are merged channel by channel over the set-up as both files hold it now, and the
    // frames, their checksum, the count and the list are made from the merged rates. A write that
    // finds the packet file changed again since it was read here starts over from the files.
    auto rateIntent = platform::WriteIntent::Own;
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        const std::filesystem::path carFile =
            m_ctx.cars ? m_ctx.cars->currentCarFilePath() : std::filesystem::path();
        const TelemetrySetupNow now =
            readTelemetrySetup(m_ctx.setupDirectory, car, carFile, *m_ctx.record, m_packets, *m_ctx.car);
        const TelemetryRateMerge merged =
            mergeTelemetryRates(packetPath, m_opened, m_rates, now.rates, *m_ctx.car, m_baud, rateIntent);
        if (!merged.asked.empty()) {
            // Each channel whose rate another program changed too, with both rates as the list shows
            // them; No writes nothing and the window stays open as edited.
            const platform::Error both{platform::ErrorCode::Changed, {}, merged.asked};
            const auto answer = platform::ui::askToReplace(both, replacement, kTelemetryTitle, rateIntent);
            if (!answer || *answer == rateIntent) return;
            rateIntent = *answer;
            continue;
        }
        shared::CarConfig derived = now.record;
        shared::TelemetryPacketTable packets = now.packets;
        if (const auto without = deriveTelemetrySetup(merged.rates, *m_ctx.car, derived, packets);
            !without.empty()) {
            std::string names;
            for (const auto& name : without) names += "\n" + name;
            showRefusal(kTelemetryTitle,
                        "Maximum telemetry bandwidth exceeded: with the rates another program saved, these "
                        "channels find no room:" +
                            names + "\n\nNothing was saved.");
            return;
        }
        // The car file's count, frames and checksum are those of the set-up merged here: as read,
        // they are what the car file held when the merge read it.
        if (m_ctx.cars && now.carFileRead) m_ctx.cars->takeFieldsAsRead(now.record, copyDerivedTelemetry);
        bool changedAgain = false;
        shared::ui::PairedFile packetFile;
        packetFile.path = packetPath;
        packetFile.holds = "the new telemetry channels of car " + std::to_string(m_ctx.currentCar);
        packetFile.write = [&] {
            auto written = shared::WriteTelemetryPackets(m_ctx.setupDirectory, car, packets,
                                                         *m_ctx.descriptors, packetIntent);
            if (written) return true;
            if (written.code() == platform::ErrorCode::Changed && attempt + 1 < kSaveAttempts) {
                changedAgain = true;
            } else {
                showRefusal("Save File", written.message());
            }
            return false;
        };
        packetFile.putBack = [&] {
            // One that could not be used was replaced whole, and its bytes are gone.
            if (now.packets.File.isUnusable())
                return platform::Status::fail(platform::ErrorCode::Refused, "it could not be read before");
            return shared::PutTelemetryTableBack(m_ctx.setupDirectory,
                                                 shared::TelemetryTableWritten(now.packets, packets, car));
        };
        const auto change = [&](shared::CarConfig& saved) {
            copyDerivedTelemetry(derived, saved);
            if (baudSet) saved.TelemetryPort = m_baud;
        };
        if (shared::ui::saveWithCarFile(m_ctx, change, packetFile)) {
            accept();
            return;
        }
        if (!changedAgain) return;  // not saved: the window stays open as edited
    }
}

bool frmMRTelem::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!shared::applyFilterKey(m_filter, shared::ui::listKeyOf(key, modifiers))) return false;
    LoadChannelData();
    return true;
}

}  // namespace config::features::ui

#include "moc_frmMRTelem.cpp"
