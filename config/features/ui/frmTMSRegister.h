#pragma once
// "TMS Registration": the 64 tyre sensor places of the current car and the car's barometric
// pressure; frmTMSEdit edits one sensor place. OK writes the car file and the registration
// file of all ten cars; Cancel writes nothing. While they stand, the values the user has not set
// follow another program's save of those files, and OK asks about a value the user set that the
// file changed since.

#include <array>
#include <string>

#include <QDialog>

#include "config/features/tyre_sensors.h"
#include "config/features/ui/logging_table_lists.h"
#include "platform/core/file_state.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QComboBox;
class QLineEdit;

namespace config::features::ui {

/// "Edit TMS ID's" over `entry`, sensor `index` of the current car of `ctx`. Its values the user
/// has not edited follow the entry while it stands (the list that opened it follows the file); OK
/// asks about a value the user edited that the file changed since, then stores only the user's
/// values into the entry. The sensor's ID is one value, shown in four boxes: a byte typed in any
/// of them makes the whole ID the user's, and a box names it whole, as the list shows IDs.
class frmTMSEdit : public QDialog {
    Q_OBJECT
public:
    frmTMSEdit(const shared::ui::ChannelContext& ctx, int index, shared::TyreSensorEntry& entry,
               QWidget* parent = nullptr);
    QLineEdit* idBox(int k) const { return txtID[static_cast<std::size_t>(k)]; }
    QComboBox* offsetList() const { return cboOffset; }
    QComboBox* locationList() const { return cboType; }
    void cmdOK_Click();
    /// Every value from the entry, but those the user edited.
    void fillFromEntry();
    /// The ID the four boxes stand for, as the list shows IDs ("000-000-009-005").
    std::string idShown() const;

    /// The values OK stored: the user's.
    struct Stored {
        bool id = false;
        bool offset = false;
        bool location = false;
    };
    const Stored& stored() const { return m_stored; }

private:
    const shared::ui::ChannelContext& m_ctx;
    int m_index;
    shared::TyreSensorEntry& m_entry;
    Stored m_stored;
    shared::ui::EditedControls m_edited;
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

    /// The registration file as the window last read it (opening, following, saving), and what
    /// became of the file: the program's copy, which follows another program's save.
    const shared::TmsRegistration& registrationRead() const { return m_file; }
    const platform::FileState& registrationState() const { return m_state; }
    /// The program's copy followed another program's save: the sensors' values the user has not set
    /// show the file's, those set keep the user's. A copy that could not be read changes nothing.
    void followRegistration(const shared::TmsRegistration& file, const platform::FileState& state);

private:
    /// The current car's sensors as the file holds them, the values the user set laid over.
    void fillSensors();
    /// The file as last read with the values the user set laid over it, at their bits.
    shared::TmsRegistration editedOverFile() const;
    std::size_t carIndex() const;

    shared::ui::ChannelContext& m_ctx;
    shared::TmsRegistration m_registration;  // as shown: the file with the user's values over it
    shared::TmsRegistration m_file;          // the file as last read, byte for byte: what a save merges over
    shared::ui::EditedControls m_edited;
    shared::ui::FollowedControls m_sensors;  // the current car's sensor values, and which the user set
    bool m_unread = false;        // opened while the registration file could not be read: shown blank
    platform::FileState m_state;  // what became of the registration file when it was last read
    int m_current = 0;
    QLineEdit* txtPressure;
    FeatureList* lvwTMS;
};

}  // namespace config::features::ui
