#pragma once
// "System Alarms": the car's 16 alarms and, through "Enable" (frmAlarmOn), the conditions
// under which alarms are active, shown from the program's record with the user's choices over it.
// OK writes what the user set over the car file as it stands, clears the alarm states and writes
// the car file; Cancel drops every choice made through it, also those of the one-alarm editor and
// of "Enable". While the window stands the values the user did not set follow another program's
// save.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "config/features/system_alarms.h"
#include "config/features/ui/followed_choices.h"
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
    /// Over `alarms`; where `ctx` is given, it follows the program's saves while it stands and asks
    /// at OK about a value set that another program changed.
    frmAlarmOn(int car, SystemAlarms& alarms, QWidget* parent = nullptr,
               const shared::ui::ChannelContext* ctx = nullptr);
    QLineEdit* box(EnableBox b) const;
    /// The leave rule of a box, run where the user edited it.
    void leaveBox(EnableBox b);
    void cmdOK_Click();
    /// After OK: the names of the conditions the user set.
    const std::vector<std::string>& userSet() const { return m_set; }

private:
    void fill();

    const shared::ui::ChannelContext* m_ctx;
    SystemAlarms& m_alarms;
    std::vector<std::string> m_set;
    shared::ui::EditedControls m_edited;
    QLineEdit* txtRPM;
    QLineEdit* txtSpeed;
    QLineEdit* txtDelay;
};

class frmAlarms : public QDialog, public EditorsChoices {
    Q_OBJECT
public:
    frmAlarms(shared::ui::ChannelContext& ctx, AlarmEditor editAlarm, QWidget* parent = nullptr);
    void LoadChannelData();
    void EditOneChannel();
    void cmdEnable_Click();
    void cmdOK_Click();
    FeatureList* list() const { return lvwAlarm; }
    int currentAlarm() const { return m_current; }
    /// The alarms as the window shows them.
    SystemAlarms alarms() const;
    void setInEditor(const std::vector<std::string>& names) override;

private:
    shared::ui::ChannelContext& m_ctx;
    AlarmEditor m_editAlarm;
    FollowedChoices m_choices;
    SystemAlarms m_enable;  // the enable conditions the enable dialog edits
    int m_current = 0;
    FeatureList* lvwAlarm;
};

}  // namespace config::features::ui
