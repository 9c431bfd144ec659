#include "config/features/ui/frmAlarms.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/channel_ids.h"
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

}  // namespace

frmAlarmOn::frmAlarmOn(int car, SystemAlarms& alarms, QWidget* parent) : QDialog(parent), m_alarms(alarms) {
    setObjectName("frmAlarmOn");
    setWindowTitle(featureCaption("Alarm Enable", car));
    setFixedSize(shared::ui::px(5400), shared::ui::px(1900));
    auto* frame = new QGroupBox("Enable Conditions", this);
    place(frame, 120, 60, 3800, 1700);
    auto box = [this, frame](const char* caption, const char* name, const char* tip, int top) {
        auto* edit = shared::ui::namedControl<QLineEdit>(frame, name, 2300, top, 1300, 315);
        edit->setToolTip(tip);
        shared::ui::captionFor(edit, caption, 160, top + 30, 2100, 260);
        edit->installEventFilter(this);
        return edit;
    };
    txtRPM = box("Active if &RPM  > ", "txtRPM", "Alarm RPM Limit", 300);
    txtSpeed = box("OR if &Speed    >", "txtSpeed", "Alarm Speed Limit", 740);
    txtDelay = box("&Active after (sec) :", "txtDelay", "Alarm Time Delay", 1180);
    auto* ok = pushButton(this, "OK", "cmdOK", 4080, 160);
    auto* cancel = pushButton(this, "Cancel", "cmdCancel", 4080, 640);
    connect(ok, &QPushButton::clicked, this, &frmAlarmOn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const AlarmEnableFields f = loadAlarmEnable(alarms);
    txtRPM->setText(qs(*f.Rpm));
    txtSpeed->setText(qs(*f.Speed));
    txtDelay->setText(qs(*f.Delay));
    for (QLineEdit* e : {txtRPM, txtSpeed, txtDelay}) shared::ui::selectWhole(e);
    m_edited.watch(txtRPM, txtSpeed, txtDelay);
}

QLineEdit* frmAlarmOn::box(EnableBox b) const {
    return b == EnableBox::Rpm ? txtRPM : b == EnableBox::Speed ? txtSpeed : txtDelay;
}

void frmAlarmOn::leaveBox(EnableBox b) {
    // A box left as it opened keeps the stored value, even one beyond what the box takes.
    if (!m_edited.edited(box(b))) return;
    box(b)->setText(qs(enableOnLeave(b, ss(box(b)->text()))));
}

void frmAlarmOn::cmdOK_Click() {
    storeAlarmEnable({m_edited.text(txtRPM), m_edited.text(txtSpeed), m_edited.text(txtDelay)}, m_alarms);
    accept();
}

bool frmAlarmOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (EnableBox b : {EnableBox::Rpm, EnableBox::Speed, EnableBox::Delay}) {
            if (watched == box(b)) leaveBox(b);
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmAlarms::frmAlarms(shared::ui::ChannelContext& ctx, AlarmEditor editAlarm, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_editAlarm(std::move(editAlarm)),
      m_alarms(loadSystemAlarms(*ctx.record)) {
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
}

void frmAlarms::LoadChannelData() {
    std::vector<ListRow> list;
    int tag = 0;
    for (const auto& row : alarmRows(m_alarms, *m_ctx.car)) {
        ListRow r{tag++, shared::ChannelClass(row.Id), {row.Name}};
        r.Texts.insert(r.Texts.end(), row.Columns.begin(), row.Columns.end());
        list.push_back(std::move(r));
    }
    lvwAlarm->setRows(list, m_current);
}

void frmAlarms::EditOneChannel() {
    if (!m_editAlarm) return;
    if (m_editAlarm(m_ctx, m_alarms.Alarms[static_cast<std::size_t>(m_current)], m_current, this))
        LoadChannelData();
}

void frmAlarms::cmdEnable_Click() {
    frmAlarmOn dialog(m_ctx.currentCar, m_alarms, this);
    dialog.exec();
}

void frmAlarms::cmdOK_Click() {
    storeSystemAlarms(m_alarms, *m_ctx.record);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmAlarms.cpp"
