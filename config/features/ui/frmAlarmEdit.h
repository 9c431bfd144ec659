#pragma once
// "Edit Alarms": one alarm (channel, condition, threshold, adjustment, message, mask time, RPM
// limit, options and lamps), the entry of the alarm list it is handed, as the list shows it. OK
// stores what the user set (the channel chosen with "..." among it), tells the list which values
// those were and sets the dialog result flag; it never writes the car file, which the alarm list
// does. An RPM limit or mask time that its field cannot hold is refused with a message, and the
// dialog stays open. While it stands the controls the user has not set follow another program's
// save, and OK asks about a value set that it changed.

#include <array>

#include <QDialog>

#include "config/features/ui/channel_pick.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmAlarmEdit : public QDialog {
    Q_OBJECT
public:
    frmAlarmEdit(shared::ui::ChannelContext& ctx, shared::AlarmEntry& alarm, QWidget* parent = nullptr);

    ChannelPick pickChannel;
    bool accepted() const { return m_accepted; }

    void cmdBrowse_Click();
    void cmdOK_Click();
    /// Every control from the alarm, but those the user set.
    void fillFromAlarm();

private:
    shared::ui::ChannelContext& m_ctx;
    shared::AlarmEntry& m_alarm;
    std::int16_t m_channel = 0;  // chosen with "...", stored on OK
    bool m_accepted = false;
    shared::ui::EditedControls m_edited;
    QLineEdit* txtChannel;
    QLineEdit* txtThreshold;
    QLineEdit* txtAdjust;
    QLineEdit* txtRPM;
    QLineEdit* txtMask;
    QLineEdit* txtMessage;
    QCheckBox* chkRPM;
    QCheckBox* chkAuto;
    QCheckBox* chkOnly;
    QCheckBox* chkEnable;
    std::array<QRadioButton*, 4> optCondition{};
    std::array<QCheckBox*, 4> chkLamp{};
};

/// The alarm list's editor: frmAlarmEdit over `alarm`, modally; true after its OK.
bool editAlarmEntry(shared::ui::ChannelContext& ctx, shared::AlarmEntry& alarm, int index, QWidget* parent);

}  // namespace config::features::ui
