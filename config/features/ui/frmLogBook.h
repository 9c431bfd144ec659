#pragma once
// "Engine Logbook": the engine's name and number and its eight log book entries; frmLogEdit
// edits one entry. The window shows the program's record with the user's choices over it: OK
// writes what the user set of the name, the number and the entries over the car file as it stands,
// Cancel drops them all. While the window and its editor stand, the values the user did not set
// follow another program's save.

#include <QDialog>

#include "config/features/engine_logbook.h"
#include "config/features/ui/followed_choices.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmLogEdit : public QDialog {
    Q_OBJECT
public:
    frmLogEdit(shared::ui::ChannelContext& ctx, shared::LogbookEntry& entry, QWidget* parent = nullptr);
    QComboBox* channelList() const { return cboChannel; }
    QLineEdit* limitBox() const { return txtLimit; }
    QRadioButton* underOption() const { return optUnder; }
    /// The leave rule of the threshold box, where the user edited it.
    void leaveLimit();
    void cmdOK_Click();

private:
    void fill();

    shared::ui::ChannelContext& m_ctx;
    shared::LogbookEntry& m_entry;
    std::vector<shared::PickItem> m_items;
    shared::ui::EditedControls m_edited;
    QComboBox* cboChannel;
    QLineEdit* txtLimit;
    QRadioButton* optUnder;
    QRadioButton* optOver;
};

class frmLogBook : public QDialog, public EditorsChoices {
    Q_OBJECT
public:
    frmLogBook(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void LoadChannelData();
    void EditOneChannel();
    void cmdOK_Click();
    FeatureList* list() const { return lvwLogBook; }
    QLineEdit* nameBox() const { return txtName; }
    QLineEdit* numberBox() const { return txtNumber; }
    int currentEntry() const { return m_current; }
    void setInEditor(const std::vector<std::string>& names) override;

private:
    void fill();

    shared::ui::ChannelContext& m_ctx;
    FollowedChoices m_choices;
    int m_current = 0;
    QLineEdit* txtName;
    QLineEdit* txtNumber;
    FeatureList* lvwLogBook;
};

}  // namespace config::features::ui
