/*
 * Edits one alarm of the caller's list in place, but writes to it only at OK. The controls are
 * filled from m_alarm, m_edited keeps which of them the user set, and each follow of the car file
 * fills them again. The browse button only changes m_channel; cmdOK_Click collects the set values,
 * asks about conflicts with the file, stores them, and reports their names to the parent window. A
 * No to the question or a refused value ends cmdOK_Click early with the dialog still open.
 */
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/form_parts.h"

#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "config/features/alarm_editor.h"
#include "config/features/engine_logbook.h"
#include "config/features/telltale_outputs.h"
#include "config/features/ui/followed_choices.h"
#include "config/features/ui/logging_table_lists.h"
#include "platform/ui/message_box.h"
#include "shared/channel_lists.h"
#include "shared/dialog_values.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmAlarmEdit::frmAlarmEdit(shared::ui::ChannelContext& ctx, shared::AlarmEntry& alarm, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_alarm(alarm) {
    setObjectName("frmAlarmEdit");
    // The caption names the channel the alarm had on opening; neither a browse nor a follow
    // changes it.
    setWindowTitle(entryCaption("Edit Alarms", channelRow(*ctx.car, alarm.ChannelId).Name, ctx.currentCar));
    setFixedSize(shared::ui::px(6600), shared::ui::px(5400));
    // This is a public member, so a caller can replace the picker after construction;
    // cmdBrowse_Click calls whatever it holds by then.
    pickChannel = anyChannelPick(*ctx.car, this);

    auto* tabs = namedControl<QTabBar>(this, "tbsOptions", 120, 60, 6360, 360);
    tabs->addTab("Settings");
    auto* page = namedControl<QWidget>(this, "picOptions(0)", 210, 480, 6180, 4200);

    auto* channel = new QGroupBox("Alarm Channel", page);
    place(channel, 0, 0, 6180, 700);
    txtChannel = namedControl<QLineEdit>(channel, "txtChannel", 120, 280, 5300, 300);
    txtChannel->setReadOnly(true);
    auto* browse = namedControl<QPushButton>(channel, "cmdBrowse", 5520, 270, 480, 320);
    browse->setText("...");

    auto* condition = new QGroupBox("Condition", page);
    place(condition, 0, 780, 2000, 1900);
    optCondition = optionButtons<4>(condition, "optCondition",
                                    {"&Greater Than", "&Less Than", "&Equal To", "&Not Equal To"}, 120, 300,
                                    0, 380, 1800);

    auto* limits = new QGroupBox("Limits", page);
    place(limits, 2100, 780, 4080, 2900);
    // Captions start at 120 and boxes at 1500, which leaves a caption 1500 - 120 - 60 = 1320
    // twips. The dialog is passed as event filter of each box.
    auto box = [this, limits](const char* name, const char* caption, int top, const char* tip) {
        return captionedBox(limits, this, name, caption, 120, 1500, top, 1100, tip);
    };
    txtThreshold = box("txtThreshold", "&Threshold :", 300, "Alarm Upper Limit");
    txtAdjust = box("txtAdjust", "&Adjustment :", 700, "Alarm Adjustment");
    txtRPM = box("txtRPM", "&RPM Limit :", 1100, "");
    txtMask = box("txtMask", "&MaskTime :", 1500, "");
    txtMessage = box("txtMessage", "&Message :", 1900, "");
    txtMessage->setMaxLength(8);
    // The box would run from 1500 to 2600 and overlap chkRPM, which starts at 2560; 100 twips less
    // ends it at 2500.
    txtRPM->setGeometry(txtRPM->geometry().adjusted(0, 0, -shared::ui::px(100), 0));
    chkRPM = namedControl<QCheckBox>(limits, "chkRPM", 2560, 1100, 1500, 300);
    chkRPM->setText("RPM &Qualified");
    chkAuto = namedControl<QCheckBox>(limits, "chkAuto", 120, 2400, 1800, 300);
    chkAuto->setText("Auto &Clear");
    chkOnly = namedControl<QCheckBox>(limits, "chkOnly", 2000, 2400, 1800, 300);
    chkOnly->setText("&Lamp Only");

    auto* lamps = new QGroupBox("Lamps", page);
    place(lamps, 0, 2760, 2000, 1400);
    const char* lampNames[] = {"&Green", "&Yellow", "&Orange", "&Red"};
    for (int i = 0; i < 4; ++i) {
        // The lamps stand two by two: lamp 3 gets left 120 + 900 = 1020 and top 300 + 450 = 750.
        // The index is also the lamp's place in AlarmFields::Lamps.
        chkLamp[static_cast<std::size_t>(i)] =
            namedControl<QCheckBox>(lamps, qPrintable(QString("chkLamp(%1)").arg(i)), 120 + 900 * (i % 2),
                                    300 + 450 * (i / 2), 850, 300);
        chkLamp[static_cast<std::size_t>(i)]->setText(lampNames[i]);
    }

    chkEnable = namedControl<QCheckBox>(this, "chkEnable", 240, 4850, 1800, 300);
    chkEnable->setText("&Enable Alarm");
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3900, 4800, 1200, 375);
    ok->setText("OK");
    ok->setDefault(true);
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 5220, 4800, 1200, 375);
    cancel->setText("Cancel");

    fillFromAlarm();
    // Each control that cmdOK_Click reads through m_edited is watched here, so a control added to
    // the dialog needs a place in this list, in fillFromAlarm and in cmdOK_Click.
    m_edited.watch(txtThreshold, txtAdjust, txtMessage, txtRPM, txtMask, chkEnable, chkRPM, chkAuto, chkOnly);
    for (std::size_t i = 0; i < 4; ++i) m_edited.watch(optCondition[i], chkLamp[i]);
    // The channel box was built without a caption of its own, so its name for the question at OK
    // is given here.
    m_edited.watch(txtChannel, "Channel");
    // A box left as it opened keeps its text: it stands for the stored value, which may be finer.
    for (QLineEdit* box : {txtThreshold, txtAdjust})
        m_edited.leaveRule(box, [box] { box->setText(qs(thresholdOnLeave(ss(box->text())))); });
    // While it stands, what the user has not set follows another program's save, as the list does.
    m_edited.followWith(ctx.follow, this, [this] { fillFromAlarm(); });

    connect(chkRPM, &QCheckBox::toggled, txtRPM, &QLineEdit::setEnabled);
    connect(browse, &QPushButton::clicked, this, &frmAlarmEdit::cmdBrowse_Click);
    connect(ok, &QPushButton::clicked, this, &frmAlarmEdit::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs once on opening and again at each follow. m_alarm refers to the caller's entry, so whatever
// the list has taken over from the file is read here. m_channel is no control, which is why the
// user's pick has to be guarded by hand. The id is clamped only to index the channel table;
// m_channel keeps it as it is.
void frmAlarmEdit::fillFromAlarm() {
    if (!m_edited.touched(txtChannel)) m_channel = m_alarm.ChannelId;
    const AlarmFields f = loadAlarmFields(m_alarm, *m_ctx.car);
    txtChannel->setText(qs(shared::trimmedName(
        m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(m_channel))])));
    txtThreshold->setText(qs(*f.Threshold));
    txtAdjust->setText(qs(*f.Adjust));
    txtMessage->setText(qs(*f.Message));
    txtRPM->setText(qs(*f.Rpm));
    txtMask->setText(qs(*f.Mask));
    for (QLineEdit* e : {txtThreshold, txtAdjust, txtMessage, txtRPM, txtMask}) shared::ui::selectWhole(e);
    // The condition is used directly as an index, so it must lie in 0..3. The fields are
    // dereferenced without a test, so loadAlarmFields must have filled each one.
    optCondition[static_cast<std::size_t>(*f.Condition)]->setChecked(true);
    chkEnable->setChecked(*f.Enable);
    chkRPM->setChecked(*f.RpmQualified);
    chkAuto->setChecked(*f.AutoClear);
    chkOnly->setChecked(*f.LampOnly);
    for (std::size_t i = 0; i < 4; ++i) chkLamp[i]->setChecked(*f.Lamps[i]);
    // Needed besides the toggled signal, which is not yet connected at the first fill and is not
    // sent when the check box keeps its state.
    txtRPM->setEnabled(*f.RpmQualified);
}

void frmAlarmEdit::cmdBrowse_Click() {
    // The channel chosen is stored at OK: a Cancel, or an OK at the channel shown, leaves the alarm as
    // it was, and the channel following another program's save.
    const auto chosen = pickedAnother(pickChannel, m_channel);
    if (!chosen) return;
    m_channel = *chosen;
    // The box is read-only, so no typing can show that the user set it. The mark makes the next
    // fillFromAlarm keep m_channel instead of taking the alarm's channel again.
    m_edited.mark(txtChannel);
    txtChannel->setText(qs(
        shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(shared::ClampChannelId(*chosen))])));
}

void frmAlarmEdit::cmdOK_Click() {
    // A field stays without a value where the user did not set its control; the has_value tests
    // further down rely on this to name just the values set.
    AlarmFields f;
    f.Threshold = m_edited.text(txtThreshold);
    f.Adjust = m_edited.text(txtAdjust);
    f.Message = m_edited.text(txtMessage);
    f.Rpm = m_edited.text(txtRPM);
    f.Mask = m_edited.text(txtMask);
    f.Condition = m_edited.option(optCondition);
    f.Enable = m_edited.checked(chkEnable);
    f.RpmQualified = m_edited.checked(chkRPM);
    f.AutoClear = m_edited.checked(chkAuto);
    f.LampOnly = m_edited.checked(chkOnly);
    for (std::size_t i = 0; i < 4; ++i) f.Lamps[i] = m_edited.checked(chkLamp[i]);
    // Asked before anything is stored, so a No leaves the alarm untouched.
    if (!editorAsksAtOk(m_edited, m_ctx, std::string(kAlarmEditTitle))) return;  // No: it stays open
    if (const auto refused = storeAlarmFields(m_alarm, f)) {
        platform::ui::msgBox(qs(refused->Text), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kAlarmEditTitle));
        QLineEdit* box = refused->Box == AlarmBox::Rpm ? txtRPM : txtMask;
        // The RPM box is disabled while RPM Qualified is off, and a disabled box cannot take the
        // focus the user needs to correct the value.
        box->setEnabled(true);
        box->setFocus();
        shared::ui::selectWhole(box);
        return;
    }
    const bool channel = m_edited.edited(txtChannel);
    // Stored after the other fields were accepted, so a refused RPM limit or mask time never
    // leaves a new channel in the alarm.
    if (channel) m_alarm.ChannelId = m_channel;
    std::vector<std::string> names;
    // These names are matched as text against the ChoiceField names of the alarm list, such as
    // "Auto Clear". One spelled differently would go unnoticed, and a value set to what it already
    // showed would no longer count as the user's.
    const std::pair<bool, const char*> set[] = {{channel, "Channel"},
                                                {f.Threshold.has_value(), "Threshold"},
                                                {f.Adjust.has_value(), "Adjustment"},
                                                {f.Message.has_value(), "Message"},
                                                {f.Rpm.has_value(), "RPM Limit"},
                                                {f.Mask.has_value(), "MaskTime"},
                                                {f.Condition.has_value(), "Condition"},
                                                {f.Enable.has_value(), "Enable Alarm"},
                                                {f.RpmQualified.has_value(), "RPM Qualified"},
                                                {f.AutoClear.has_value(), "Auto Clear"},
                                                {f.LampOnly.has_value(), "Lamp Only"},
                                                {f.Lamps[0].has_value(), "Green"},
                                                {f.Lamps[1].has_value(), "Yellow"},
                                                {f.Lamps[2].has_value(), "Orange"},
                                                {f.Lamps[3].has_value(), "Red"}};
    for (const auto& [on, name] : set)
        if (on) names.push_back(name);
    // Comes after the alarm is stored, because the parent compares its shown record with the
    // settled one during this call and settles it again.
    sayUserSet(this, names);
    m_accepted = true;
    shared::DialogAccepted = shared::kTrue;
    accept();
}

// The result comes from m_accepted, which only the last steps of cmdOK_Click set. `parent` should
// be the list window itself, since sayUserSet looks for the receiver of the names there.
bool editAlarmEntry(shared::ui::ChannelContext& ctx, shared::AlarmEntry& alarm, int, QWidget* parent) {
    frmAlarmEdit dialog(ctx, alarm, parent);
    dialog.exec();
    return dialog.accepted();
}

}  // namespace config::features::ui

#include "moc_frmAlarmEdit.cpp"
