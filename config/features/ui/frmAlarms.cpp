/*
 * Shows the alarms of the car record as a list and lets the user edit one alarm or the shared
 * enable conditions. Both editors work on values taken from m_choices.shown(), and what they set
 * is registered through userSet under a record name and field names that must match those built in
 * alarmFields. Nothing reaches the program's record before cmdOK_Click, which asks about
 * conflicts, merges the set fields, derives the dependent values and saves. While the window
 * stands, each follow of the file rebuilds the list and refreshes m_enable.
 */
#include "config/features/ui/frmAlarms.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/features/ui/threshold_fields.h"
#include "platform/core/cp1252.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

QPushButton* pushButton(QDialog* dialog, const char* caption, const char* name, int left, int top) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(name);
    place(b, left, top, 1200, 375);
    return b;
}

// Shared by alarmFields and cmdEnable_Click, because userSet finds a field only when the record
// name is the same in both.
constexpr const char* kAlarmEnableRecord = "alarm enable";

// Names count from one while indexes count from zero: index 2 is "alarm 3". The fields and
// setInEditor both build the name here, so they cannot drift apart.
std::string alarmRecord(std::size_t k) { return "alarm " + std::to_string(k + 1); }

// The values of each alarm its editor sets, at the bits each control owns, and the enable
// conditions. The threshold as entered, the cleared word and the alarm states derive from them.
std::vector<ChoiceField> alarmFields(const shared::CarChannelTable& car) {
    std::vector<ChoiceField> fields;
    const auto number = [](float v) { return shared::FormatValue(v); };
    for (std::size_t k = 0; k < 16; ++k) {
        const std::string record = alarmRecord(k);
        const int entry = static_cast<int>(k);
        // Generic in the record type because memberField calls it on a const record to word and
        // compare, and on a changeable one to copy.
        const auto at = [k](auto& r) -> auto& { return r.Alarms[k]; };
        const auto flags = [at](auto& r) -> auto& { return at(r).Flags; };
        std::vector<ChoiceField> own;
        own.push_back(memberField(
            record, "Adjustment", entry, [at](auto& r) -> auto& { return at(r).AdjustStep; }, number));
        own.push_back(memberField(
            record, "Message", entry, [at](auto& r) -> auto& { return at(r).Message; },
            [](const std::array<char, 8>& m) {
                // All 8 bytes are worded, with zero bytes turned into blanks. "AB" followed by six
                // zero bytes becomes "AB" and six blanks, and the question at OK trims it back to
                // "AB".
                std::string text = platform::toUtf8(std::string_view(m.data(), m.size()));
                std::replace(text.begin(), text.end(), '\0', ' ');
                return text;
            }));
        addThresholdFields(fields, record, entry, at, car, std::move(own), "Enable Alarm");
        // Each box owns a single bit of the same flag word: 544 = 32 + 512 means Auto Clear and
        // Yellow. With a field per bit, the user's Yellow and another program's Red can both
        // survive a merge.
        const std::pair<int, const char*> boxes[] = {{32, "Auto Clear"}, {16, "Lamp Only"}, {256, "Green"},
                                                     {512, "Yellow"},    {1024, "Orange"},  {2048, "Red"}};
        for (const auto& [bit, name] : boxes)
            fields.push_back(checkBoxField(record, name, entry, flags, bit));
    }
    const auto whole = [](std::int16_t v) { return shared::FormatValue(static_cast<float>(v)); };
    // Entry -1 keeps the enable conditions out of the set that merged returns, so changing one
    // does not clear or re-derive an alarm.
    fields.push_back(memberField(
        kAlarmEnableRecord, "Active if RPM", -1, [](auto& r) -> auto& { return r.AlarmRPM; }, whole));
    // The speed is held in tenths: a stored 1234 is worded from 123.4.
    fields.push_back(memberField(
        kAlarmEnableRecord, "OR if Speed", -1, [](auto& r) -> auto& { return r.AlarmSpeed; },
        [](std::int16_t v) { return shared::FormatValue(static_cast<float>(v / 10.0)); }));
    fields.push_back(memberField(
        kAlarmEnableRecord, "Active after (sec)", -1, [](auto& r) -> auto& { return r.AlarmDelay; }, whole));
    return fields;
}

}  // namespace

// Edits the caller's SystemAlarms through a reference, which must outlive the dialog. Without
// `ctx` the dialog neither follows the file nor asks about conflicts at OK.
frmAlarmOn::frmAlarmOn(int car, SystemAlarms& alarms, QWidget* parent, const shared::ui::ChannelContext* ctx)
    : QDialog(parent), m_ctx(ctx), m_alarms(alarms) {
    setObjectName("frmAlarmOn");
    setWindowTitle(featureCaption("Alarm Enable", car));
    setFixedSize(shared::ui::px(5400), shared::ui::px(1900));
    auto* frame = new QGroupBox("Enable Conditions", this);
    place(frame, 120, 60, 3800, 1700);
    auto box = [this, frame](const char* caption, const char* name, const char* tip, int top) {
        auto* edit = shared::ui::namedControl<QLineEdit>(frame, name, 2300, top, 1300, 315);
        edit->setToolTip(tip);
        shared::ui::captionFor(edit, caption, 160, top + 30, 2100, 260);
        return edit;
    };
    txtRPM = box("Active if &RPM  > ", "txtRPM", "Alarm RPM Limit", 300);
    txtSpeed = box("OR if &Speed    >", "txtSpeed", "Alarm Speed Limit", 740);
    txtDelay = box("&Active after (sec) :", "txtDelay", "Alarm Time Delay", 1180);
    auto* ok = pushButton(this, "OK", "cmdOK", 4080, 160);
    auto* cancel = pushButton(this, "Cancel", "cmdCancel", 4080, 640);
    connect(ok, &QPushButton::clicked, this, &frmAlarmOn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    fill();
    m_edited.watch(txtRPM, txtSpeed, txtDelay);
    // A box left as it opened keeps the stored value, even one beyond what the box takes.
    for (EnableBox b : {EnableBox::Rpm, EnableBox::Speed, EnableBox::Delay})
        m_edited.leaveRule(this->box(b), [this, b] { leaveBox(b); });
    // While it stands, what the user has not set follows another program's save.
    if (ctx) m_edited.followWith(ctx->follow, this, [this] { fill(); });
}

// Reads m_alarms anew each time. The list window assigns its refreshed values into that same
// object at a follow, so the dialog sees them without being told.
void frmAlarmOn::fill() {
    const AlarmEnableFields f = loadAlarmEnable(m_alarms);
    txtRPM->setText(qs(*f.Rpm));
    txtSpeed->setText(qs(*f.Speed));
    txtDelay->setText(qs(*f.Delay));
    for (QLineEdit* e : {txtRPM, txtSpeed, txtDelay}) shared::ui::selectWhole(e);
}

QLineEdit* frmAlarmOn::box(EnableBox b) const {
    return b == EnableBox::Rpm ? txtRPM : b == EnableBox::Speed ? txtSpeed : txtDelay;
}

void frmAlarmOn::leaveBox(EnableBox b) { box(b)->setText(qs(enableOnLeave(b, ss(box(b)->text())))); }

void frmAlarmOn::cmdOK_Click() {
    if (m_ctx && !editorAsksAtOk(m_edited, *m_ctx, "Alarm Enable")) return;  // No: it stays open
    const AlarmEnableFields f{m_edited.text(txtRPM), m_edited.text(txtSpeed), m_edited.text(txtDelay)};
    storeAlarmEnable(f, m_alarms);
    // The names must equal the field names under kAlarmEnableRecord; the list window fetches them
    // with userSet() after the dialog has closed.
    m_set.clear();
    if (f.Rpm) m_set.push_back("Active if RPM");
    if (f.Speed) m_set.push_back("OR if Speed");
    if (f.Delay) m_set.push_back("Active after (sec)");
    accept();
}

// m_choices is built from the record first, since LoadChannelData reads it. The first load is
// called by hand because followWith acts only at a follow. Its `fill` is empty as the window has
// no value controls of its own; the list is rebuilt in the last callback, once the fields have
// followed.
frmAlarms::frmAlarms(shared::ui::ChannelContext& ctx, AlarmEditor editAlarm, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_editAlarm(std::move(editAlarm)), m_choices(ctx, alarmFields(*ctx.car)) {
    setObjectName("frmAlarms");
    setWindowTitle(featureCaption("System Alarms", ctx.currentCar));
    setFixedSize(shared::ui::px(9600), shared::ui::px(4900));
    auto* label = new QLabel("Alarms", this);
    place(label, 120, 60, 2000, 260);
    lvwAlarm = new FeatureList("lvwAlarm",
                               {{"Channel", 2200},
                                {"Text", 1200},
                                {"Thresh", 750},
                                {"Adjust", 750},
                                {"Auto", 650},
                                {"Mask", 750},
                                {"Mode", 650},
                                {"State", 650}},
                               false, this);
    place(lvwAlarm, 120, 340, 8000, 4400);
    lvwAlarm->editCurrent = [this] { EditOneChannel(); };
    lvwAlarm->tagChosen = [this](int tag) { m_current = tag; };
    auto* ok = pushButton(this, "OK", "cmdOK", 8280, 340);
    auto* cancel = pushButton(this, "Cancel", "cmdCancel", 8280, 820);
    auto* enable = pushButton(this, "Enable", "cmdEnable", 8280, 1300);
    connect(ok, &QPushButton::clicked, this, &frmAlarms::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(enable, &QPushButton::clicked, this, &frmAlarms::cmdEnable_Click);
    LoadChannelData();
    m_choices.followWith(this, {}, [this] { LoadChannelData(); });
}

SystemAlarms frmAlarms::alarms() const { return loadSystemAlarms(m_choices.shown()); }

void frmAlarms::setInEditor(const std::vector<std::string>& names) {
    // The names belong to the alarm at m_current, so that index must not move while its editor is
    // open; the modal editor keeps the user from choosing another row.
    m_choices.userSet(alarmRecord(static_cast<std::size_t>(m_current)), names);
}

void frmAlarms::LoadChannelData() {
    // Assigned into the existing member and not a new object, because an open frmAlarmOn holds a
    // reference to it.
    m_enable = alarms();
    std::vector<ListRow> list;
    int tag = 0;
    for (const auto& row : alarmRows(m_enable, *m_ctx.car)) {
        // The tag is later used as an index into Alarms, so alarmRows must give one row per alarm
        // in their stored order.
        ListRow r{tag++, shared::ChannelClass(row.Id), {row.Name}};
        r.Texts.insert(r.Texts.end(), row.Columns.begin(), row.Columns.end());
        list.push_back(std::move(r));
    }
    lvwAlarm->setRows(list, m_current);
}

void frmAlarms::EditOneChannel() {
    if (!m_editAlarm) return;
    // The editor gets a reference into the shown record and changes it in place. It reports the
    // names it set through setInEditor before it closes, so only the list is left to refresh here.
    if (m_editAlarm(m_ctx, m_choices.shown().Alarms[static_cast<std::size_t>(m_current)], m_current, this))
        LoadChannelData();
}

void frmAlarms::cmdEnable_Click() {
    // The dialog edits the enable conditions as the list shows them, which follow while it stands.
    m_enable = alarms();
    frmAlarmOn dialog(m_ctx.currentCar, m_enable, this, &m_ctx);
    if (dialog.exec() != QDialog::Accepted) return;
    auto& shown = m_choices.shown();
    // All three values are copied back, set or not. userSet then compares them with the settled
    // ones, so a value that came back unchanged and is not named does not become the user's.
    shown.AlarmRPM = m_enable.EnableRpm;
    shown.AlarmSpeed = m_enable.EnableSpeed;
    shown.AlarmDelay = m_enable.EnableDelay;
    m_choices.userSet(kAlarmEnableRecord, dialog.userSet());
}

// The order matters. askAtOk follows the file and registers the last edits, so merged then works
// over the latest record. The derived values are computed after the merge, because they depend on
// both the user's fields and the file's.
void frmAlarms::cmdOK_Click() {
    if (!m_choices.askAtOk("System Alarms")) return;  // No: the window stays open as edited
    if (!m_choices.anySet()) {
        accept();  // nothing set: nothing written
        return;
    }
    std::set<int> entries;
    shared::CarConfig record = m_choices.merged(&entries);
    // An alarm stored anew: its threshold as entered follows the threshold, and it is cleared.
    for (int k : entries) {
        // Any field set puts its alarm in `entries`: a new message for alarm 3 gives {2}, and that
        // alarm alone gets its entered threshold copied and its cleared word zeroed. The other
        // alarms keep theirs from the file.
        auto& alarm = record.Alarms[static_cast<std::size_t>(k)];
        alarm.EnteredThreshold = alarm.Threshold;
        alarm.Cleared = 0;
    }
    storeSystemAlarms(loadSystemAlarms(record), record);  // the alarm states start anew
    *m_ctx.record = record;
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmAlarms.cpp"
