#pragma once
// "System Alarms": the car's 16 alarms and, through "Enable" (frmAlarmOn), the conditions
// under which alarms are active. The window edits a copy: OK stores the alarms and their
// enable conditions, clears the alarm states and writes the car file; Cancel drops every
// change made through it, also those of the one-alarm editor and of "Enable".

#include <functional>

#include <QDialog>

#include "config/features/system_alarms.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QLineEdit;

namespace config::features::ui {

/// Shows the one-alarm editor for alarm `index` over `alarm` modally; true after its OK.
using AlarmEditor = std::function<bool(shared::ui::ChannelContext& ctx, shared::AlarmEntry& alarm, int index,
                                       QWidget* parent)>;

class frmAlarmOn : public QDialog {
    Q_OBJECT
public:
    frmAlarmOn(int car, SystemAlarms& alarms, QWidget* parent = nullptr);
    QLineEdit* box(EnableBox b) const;
    void leaveBox(EnableBox b);
    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SystemAlarms& m_alarms;
    shared::ui::EditedControls m_edited;
    QLineEdit* txtRPM;
    QLineEdit* txtSpeed;
    QLineEdit* txtDelay;
};

class frmAlarms : public QDialog {
    Q_OBJECT
public:
    frmAlarms(shared::ui::ChannelContext& ctx, AlarmEditor editAlarm, QWidget* parent = nullptr);
    void LoadChannelData();
    void EditOneChannel();
    void cmdEnable_Click();
    void cmdOK_Click();
    FeatureList* list() const { return lvwAlarm; }
    int currentAlarm() const { return m_current; }
    const SystemAlarms& alarms() const { return m_alarms; }

private:
    shared::ui::ChannelContext& m_ctx;
    AlarmEditor m_editAlarm;
    SystemAlarms m_alarms;
    int m_current = 0;
    FeatureList* lvwAlarm;
};

}  // namespace config::features::ui
