#pragma once
// "TMS Registration": the 64 tyre sensor places of the current car and the car's barometric
// pressure; frmTMSEdit edits one sensor place. OK writes the car file and the registration
// file of all ten cars; Cancel writes nothing.

#include <array>

#include <QDialog>

#include "config/features/tyre_sensors.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QComboBox;
class QLineEdit;

namespace config::features::ui {

class frmTMSEdit : public QDialog {
    Q_OBJECT
public:
    frmTMSEdit(int car, int index, shared::TyreSensorEntry& entry, QWidget* parent = nullptr);
    QLineEdit* idBox(int k) const { return txtID[static_cast<std::size_t>(k)]; }
    QComboBox* offsetList() const { return cboOffset; }
    QComboBox* locationList() const { return cboType; }
    void cmdOK_Click();

private:
    shared::TyreSensorEntry& m_entry;
    std::array<QLineEdit*, 4> txtID{};
    QComboBox* cboOffset;
    QComboBox* cboType;
};

class frmTMSRegister : public QDialog {
    Q_OBJECT
public:
    frmTMSRegister(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void LoadChannelData();
    void EditOneChannel();
    void cmdOK_Click();
    FeatureList* list() const { return lvwTMS; }
    QLineEdit* pressureBox() const { return txtPressure; }

private:
    /// The registration as read with the user's edits laid over it, field by field.
    shared::TmsRegistration editedOverRead() const;

    shared::ui::ChannelContext& m_ctx;
    shared::TmsRegistration m_registration;
    shared::TmsRegistration m_read;    // as read, byte for byte: the base a save merges over
    shared::TmsRegistration m_listed;  // as read and first listed: OK with nothing changed writes nothing
    shared::ui::EditedControls m_edited;
    bool m_unread = false;        // opened while the registration file could not be read: shown blank
    platform::FileState m_state;  // what became of the registration file when it was read
    int m_current = 0;
    QLineEdit* txtPressure;
    FeatureList* lvwTMS;
};

}  // namespace config::features::ui
