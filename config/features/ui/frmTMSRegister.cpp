#include "config/features/ui/frmTMSRegister.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "platform/ui/unusable_file.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

QPushButton* tmsButton(QDialog* dialog, const char* caption, const char* name, int left, int top) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(name);
    place(b, left, top, 1200, 375);
    return b;
}

constexpr const char* kEditTitle = "Edit TMS ID's";

// A value of a sensor place that Edit TMS ID's sets: named as a box about the file names it,
// worded as the list shows it, copied at its bits. The ID is one value, its four bytes together.
struct SensorField {
    std::string name;
    std::function<std::string(const shared::TyreSensorEntry&)> words;
    std::function<void(shared::TyreSensorEntry& to, const shared::TyreSensorEntry& from)> copy;
};

// The ID, then the offset and the location.
const std::vector<SensorField>& sensorFields() {
    static const std::vector<SensorField> fields = [] {
        std::vector<SensorField> f;
        f.push_back({"id", [](const shared::TyreSensorEntry& e) { return shared::FormatSensorId(e); },
                     [](shared::TyreSensorEntry& to, const shared::TyreSensorEntry& from) {
                         to.SensorId = from.SensorId;
                     }});
        f.push_back({"offset",
                     [](const shared::TyreSensorEntry& e) {
                         return platform::Format(shared::SensorOffsetValue(e.SensorOffset), "00");
                     },
                     [](shared::TyreSensorEntry& to, const shared::TyreSensorEntry& from) {
                         to.SensorOffset = from.SensorOffset;
                     }});
        f.push_back({"wheel",
                     [](const shared::TyreSensorEntry& e) {
                         const std::string name = shared::GetSensorLocationName(e.SensorLocation);
                         return name.empty() ? std::to_string(e.SensorLocation) : name;
                     },
                     [](shared::TyreSensorEntry& to, const shared::TyreSensorEntry& from) {
                         to.SensorLocation = from.SensorLocation;
                     }});
        return f;
    }();
    return fields;
}
constexpr std::size_t kIdField = 0;
constexpr std::size_t kOffsetField = 1;
constexpr std::size_t kLocationField = 2;

// The ID as Edit TMS ID's holds it among its values, named as its frame of boxes is.
constexpr const char* kIdKey = "Sensor ID";

std::string sensorKey(std::size_t sensor, const SensorField& field) {
    return "sensor " + platform::Format(static_cast<int>(sensor), "000") + "'s " + field.name;
}

std::string sensorsRecord(std::size_t car) { return "car " + std::to_string(car + 1) + "'s sensors"; }

// The boxes as the user left them, into an entry; every other value of the entry as it holds it.
shared::TyreSensorEntry enteredOver(const shared::TyreSensorEntry& entry,
                                    const std::array<QLineEdit*, 4>& ids, int offsetItem, int locationItem) {
    TyreSensorChoice c;
    for (std::size_t k = 0; k < 4; ++k) c.Ids[k] = ss(ids[k]->text());
    c.OffsetItem = offsetItem;
    c.LocationItem = locationItem;
    shared::TyreSensorEntry entered = entry;
    storeTyreSensor(c, entered);
    return entered;
}

}  // namespace

frmTMSEdit::frmTMSEdit(const shared::ui::ChannelContext& ctx, int index, shared::TyreSensorEntry& entry,
                       QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_index(index), m_entry(entry) {
    setObjectName("frmTMSEdit");
    setWindowTitle(entryCaption(kEditTitle, "Index " + platform::Format(index, "000"), ctx.currentCar));
    setFixedSize(shared::ui::px(6100), shared::ui::px(2500));
    auto* ids = new QGroupBox("Sensor ID", this);
    place(ids, 120, 60, 1900, 2300);
    for (int k = 0; k < 4; ++k) {
        auto* e = shared::ui::namedControl<QLineEdit>(ids, "", 900, 300 + 480 * k, 800, 315);
        e->setObjectName(QString("txtID(%1)").arg(k));
        e->setMaxLength(3);
        shared::ui::captionFor(e, QString("ID %1 :").arg(k), 160, 330 + 480 * k, 700, 260);
        txtID[static_cast<std::size_t>(k)] = e;
    }
    auto* setup = new QGroupBox("Setup", this);
    place(setup, 2140, 60, 2500, 1700);
    auto* sensor = shared::ui::namedControl<QLineEdit>(setup, "txtSensor", 1100, 300, 1000, 315);
    sensor->setEnabled(false);
    shared::ui::captionFor(sensor, "&Index :", 120, 330, 950, 260);
    cboOffset = shared::ui::namedControl<QComboBox>(setup, "cboOffset", 1100, 760, 1000, 315);
    shared::ui::captionFor(cboOffset, "&Offset :", 120, 790, 950, 260);
    cboType = shared::ui::namedControl<QComboBox>(setup, "cboType", 1000, 1220, 1400, 315);
    shared::ui::captionFor(cboType, "&Location :", 120, 1250, 950, 260);
    auto* ok = tmsButton(this, "OK", "cmdOK", 4760, 160);
    auto* cancel = tmsButton(this, "Cancel", "cmdCancel", 4760, 640);
    connect(ok, &QPushButton::clicked, this, &frmTMSEdit::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    sensor->setText(qs(platform::Format(index, "000")));
    for (const char* item : kOffsetItems) cboOffset->addItem(item);
    for (const char* item : kLocationItems) cboType->addItem(item);
    fillFromEntry();
    for (QLineEdit* box : txtID) shared::ui::selectWhole(box);
    // A byte typed in any of the four boxes makes the ID the user's: all four stay as shown.
    for (QLineEdit* box : txtID)
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited.touch(std::string(kIdKey)); });
    m_edited.watch(cboOffset, cboType);
    // While it stands, the boxes the user has not edited follow the entry, which the list follows.
    m_edited.followWith(ctx.follow, this, [this] { fillFromEntry(); });
}

void frmTMSEdit::fillFromEntry() {
    const TyreSensorChoice c = loadTyreSensor(m_entry);
    if (m_edited.filled(kIdKey, kIdKey, shared::FormatSensorId(m_entry)))
        for (std::size_t k = 0; k < 4; ++k) txtID[k]->setText(qs(c.Ids[k]));
    cboOffset->setCurrentIndex(c.OffsetItem);
    cboType->setCurrentIndex(c.LocationItem);
}

std::string frmTMSEdit::idShown() const {
    return shared::FormatSensorId(
        enteredOver(m_entry, txtID, cboOffset->currentIndex(), cboType->currentIndex()));
}

void frmTMSEdit::cmdOK_Click() {
    const std::string record =
        "car " + std::to_string(m_ctx.currentCar) + "'s sensor " + platform::Format(m_index, "000");
    if (!m_edited.askAtOk(m_ctx.follow, shared::TmsRegistrationPath(m_ctx.setupDirectory), record,
                          std::string(kEditTitle), [this](const std::string&) { return idShown(); }))
        return;  // No: nothing is stored, and the window stays open as edited
    const shared::TyreSensorEntry entered =
        enteredOver(m_entry, txtID, cboOffset->currentIndex(), cboType->currentIndex());
    // Only the values the user edited: the others keep what the entry holds, which may be a value
    // no box shows. The ID goes whole, as the boxes show it.
    if (m_edited.touched(std::string(kIdKey))) {
        m_entry.SensorId = entered.SensorId;
        m_stored.id = true;
    }
    if (m_edited.edited(cboOffset)) {
        m_entry.SensorOffset = entered.SensorOffset;
        m_stored.offset = true;
    }
    if (m_edited.edited(cboType)) {
        m_entry.SensorLocation = entered.SensorLocation;
        m_stored.location = true;
    }
    accept();
}

frmTMSRegister::frmTMSRegister(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmTMSRegister");
    setWindowTitle(featureCaption("TMS Registration", ctx.currentCar));
    setFixedSize(shared::ui::px(6200), shared::ui::px(5000));
    txtPressure = shared::ui::namedControl<QLineEdit>(this, "txtPressure", 2000, 120, 1200, 315);
    shared::ui::captionFor(txtPressure, "&Barometer (psi) :", 120, 150, 1800, 260);
    lvwTMS = new FeatureList("lvwTMS", {{"Index", 650}, {"Sensor ID", 1800}, {"Type", 1000}, {"Offset", 700}},
                             false, this);
    place(lvwTMS, 120, 560, 4500, 4280);
    lvwTMS->editCurrent = [this] { EditOneChannel(); };
    lvwTMS->tagChosen = [this](int tag) { m_current = tag; };
    auto* ok = tmsButton(this, "OK", "cmdOK", 4840, 560);
    auto* cancel = tmsButton(this, "Cancel", "cmdCancel", 4840, 1040);
    connect(ok, &QPushButton::clicked, this, &frmTMSRegister::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A registration file that is there and cannot be used is said once and kept.
    m_state = shared::ReadTmsRegistration(ctx.setupDirectory, m_file);
    if (m_state.isUnusable()) {
        showRefusal("TMS Registration", m_state.describe());
    } else if (const auto unreached =
                   m_state.isLoaded() ? std::nullopt : shared::ui::setupFolderUnreachable(ctx)) {
        // Not a car without registrations: the sensors are blank because the file cannot be read,
        // and a blank is no value to write over the sensors the file holds.
        m_unread = true;
        showRefusal("TMS Registration", *unreached +
                                            " The tyre sensors registered there cannot be read, "
                                            "so they are shown blank and cannot be changed here.");
    }
    const auto fill = [this] {
        txtPressure->setText(qs(shared::FormatValue(static_cast<float>(m_ctx.record->TmsBarometer / 10.0))));
    };
    fill();
    shared::ui::selectWhole(txtPressure);
    m_edited.watch(txtPressure);
    m_edited.followWith(ctx.follow, this, fill);
    fillSensors();
    LoadChannelData();
}

std::size_t frmTMSRegister::carIndex() const {
    return static_cast<std::size_t>(std::clamp(m_ctx.currentCar, 1, 10) - 1);
}

void frmTMSRegister::fillSensors() {
    const std::size_t car = carIndex();
    // The other cars' sensors are not shown: they are the file's.
    for (std::size_t other = 0; other < shared::kTmsCars; ++other)
        if (other != car) m_registration.Blocks[other] = m_file.Blocks[other];
    const std::string record = sensorsRecord(car);
    for (std::size_t k = 0; k < shared::kTyreSensorsPerCar; ++k) {
        auto& shown = m_registration.Blocks[car][k];
        const auto& file = m_file.Blocks[car][k];
        shown.Spare = file.Spare;  // no box shows them
        for (const SensorField& f : sensorFields()) {
            const std::string key = sensorKey(k, f);
            if (m_sensors.filled(key, key, f.words(file), record)) f.copy(shown, file);
        }
    }
}

void frmTMSRegister::followRegistration(const shared::TmsRegistration& file,
                                        const platform::FileState& state) {
    if (!state.isLoaded() || state.isPartial()) return;
    m_file = file;
    m_state = state;
    m_unread = false;  // read now: the sensors shown are the file's
    fillSensors();
    LoadChannelData();
}

void frmTMSRegister::LoadChannelData() {
    auto& block = m_registration.Blocks[carIndex()];
    std::vector<ListRow> list;
    int tag = 0;
    for (const auto& row : tyreSensorRows(block))
        list.push_back({tag++, 0, {row.Index, row.SensorId, row.Type, row.Offset}});
    lvwTMS->setRows(list, m_current);
}

void frmTMSRegister::EditOneChannel() {
    if (m_unread) {
        showRefusal("TMS Registration", "The tyre sensors of car " + std::to_string(m_ctx.currentCar) +
                                            " could not be read when this window opened: close it and "
                                            "open it again once the setup folder can be reached.");
        return;
    }
    const auto k = static_cast<std::size_t>(m_current);
    frmTMSEdit dialog(m_ctx, m_current, m_registration.Blocks[carIndex()][k], this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The values the user set there are the user's, even where set to the value shown.
    const auto& stored = dialog.stored();
    const auto& fields = sensorFields();
    if (stored.id) m_sensors.touch(sensorKey(k, fields[kIdField]));
    if (stored.offset) m_sensors.touch(sensorKey(k, fields[kOffsetField]));
    if (stored.location) m_sensors.touch(sensorKey(k, fields[kLocationField]));
    LoadChannelData();
}

shared::TmsRegistration frmTMSRegister::editedOverFile() const {
    // A value the user set is laid over the file where the list words it otherwise (an offset never
    // set, 0, is offset 0 as 128 is): only the user's changes differ from the file.
    shared::TmsRegistration edited = m_file;
    const std::size_t car = carIndex();
    for (std::size_t k = 0; k < shared::kTyreSensorsPerCar; ++k) {
        const auto& mine = m_registration.Blocks[car][k];
        auto& out = edited.Blocks[car][k];
        for (const SensorField& f : sensorFields())
            if (m_sensors.touched(sensorKey(k, f)) && f.words(mine) != f.words(out)) f.copy(out, mine);
    }
    return edited;
}

void frmTMSRegister::cmdOK_Click() {
    if (!m_edited.askAtOk(m_ctx.follow,
                          m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
                          "car " + std::to_string(m_ctx.currentCar), "TMS Registration"))
        return;  // No: nothing is written, and the window stays open as edited
    // The sensor values the user set that another program changed since, against the file as it
    // stands (the ask follows it first), named as the list shows them.
    const std::size_t car = carIndex();
    const auto shownWords = [this, car](const std::string& key) {
        for (std::size_t k = 0; k < shared::kTyreSensorsPerCar; ++k)
            for (const SensorField& f : sensorFields())
                if (sensorKey(k, f) == key) return f.words(m_registration.Blocks[car][k]);
        return std::string();
    };
    if (!m_sensors.askAtOk(
            m_ctx.follow,
            m_state.path.empty() ? shared::TmsRegistrationPath(m_ctx.setupDirectory) : m_state.path,
            sensorsRecord(car), "TMS Registration", shownWords))
        return;
    // The box shows the barometer rounded: left as it opened, the stored value stays.
    const std::int16_t barometer = m_edited.edited(txtPressure)
                                       ? shared::BarometerToStored(platform::Val(ss(txtPressure->text())))
                                       : m_ctx.record->TmsBarometer;
    // The user's values over the file as last read: a value asked about and kept goes over the file's.
    const shared::TmsRegistration edited = editedOverFile();
    const bool sensorsChanged = edited.Blocks != m_file.Blocks;
    if (!sensorsChanged && barometer == m_ctx.record->TmsBarometer) {
        accept();  // nothing changed: nothing written, nothing asked
        return;
    }
    if (!shared::ui::setupFolderReached(m_ctx)) return;
    const std::string folder = m_ctx.setupDirectory;
    const auto reread = [folder](const std::string&) {
        shared::TmsRegistration scratch;
        return shared::ReadTmsRegistration(folder, scratch);
    };
    if (sensorsChanged) {
        // A registration file that cannot be reached (a link to a share that is offline, a
        // folder) cannot be written whatever the user says: nothing is saved.
        const auto now = reread(m_state.path);
        std::error_code ec;
        if (now.isUnusable() && !std::filesystem::is_regular_file(now.path, ec)) {
            showRefusal("TMS Registration", now.describe());
            return;
        }
    }
    // The barometer goes into the record and the sensors into the registration file: both files
    // are written, or neither, and a No or a failure leaves the window open as edited.
    std::optional<std::vector<std::uint8_t>> before;  // the registration file's bytes before the write
    shared::ui::PairedFile registration;
    registration.path = m_state.path.empty() ? shared::TmsRegistrationPath(folder) : m_state.path;
    registration.holds = "the new tyre-sensor registration";
    registration.write = [&] {
        if (!sensorsChanged) return true;
        // Merged at the field into the file as it stands: only a file that could not be used is
        // asked about first, and a field changed there and here to another value is asked about,
        // naming it and both values.
        const QString replacement = QStringLiteral("the tyre-sensor registration of this window");
        std::optional<platform::WriteIntent> intent = platform::WriteIntent::Own;
        if (!m_state.isLoaded() || m_state.isPartial()) {
            intent =
                platform::ui::askToReplace(m_state, replacement, QStringLiteral("TMS Registration"), reread);
            if (!intent) return false;
        }
        if (m_state.isLoaded()) {
            auto bytes = platform::readFile(m_state.path);
            if (bytes) before = std::move(*bytes);
        }
        const auto written = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& with) {
                return shared::WriteTmsRegistration(m_file, edited, m_state, with);
            },
            replacement, QStringLiteral("TMS Registration"), *intent);
        if (!written) return false;
        if (!*written) {
            showRefusal("Save File", written->message());
            return false;
        }
        return true;
    };
    registration.putBack = [&]() -> platform::Status {
        if (!sensorsChanged) return {};
        // A file that was not there goes back to what its absence reads as: no sensor registered.
        if (!before) return shared::WriteTmsRegistration(shared::TmsRegistration{}, m_state);
        const platform::ShapeCheck shape{shared::kTmsFileSize,
                                         [](std::span<const std::uint8_t> head, std::uint64_t) {
                                             return shared::whyNoTmsRegistration(head);
                                         }};
        auto back = platform::replaceFile(m_state, *before, platform::WriteIntent::Own, shape);
        if (!back) return back.error();
        m_state = std::move(*back);
        return {};
    };
    const auto change = [barometer](shared::CarConfig& record) { record.TmsBarometer = barometer; };
    if (!shared::ui::saveWithCarFile(m_ctx, change, registration)) return;
    // The program's copy is the file as written.
    if (sensorsChanged) m_state = shared::ReadTmsRegistration(folder, m_file);
    accept();
}

}  // namespace config::features::ui

#include "moc_frmTMSRegister.cpp"
