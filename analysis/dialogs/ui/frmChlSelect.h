#pragma once
// "Select channels": channels of the current outing chosen by name (typing narrows the list)
// or by channel group; groups saved and deleted here are stored at OK and dropped at Cancel.
// Closing the window is Cancel.

#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_pick.h"
#include "analysis/mainwindow/folder_host.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace analysis::dialogs::ui {

class frmChlSelect : public QDialog {
    Q_OBJECT
public:
    frmChlSelect(mainwindow::FolderHost& host, mainwindow::ChannelGroupTable& groups,
                 const std::string& caption, QWidget* parent = nullptr);

    const ChannelPickResult& pickResult() const { return m_result; }
    const std::string& filterText() const { return FilterText; }

    void DisplayChannels();
    void DisplayGroups();
    void reject() override;  // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lstGroup_Click();
    void cmdOK_Click();
    void cmdSave_Click();
    void cmdDel_Click();
    const core::OutingRecord& outing() const;
    std::vector<bool> selection() const;

    mainwindow::FolderHost& m_host;
    mainwindow::ChannelGroupTable& m_groups;
    const mainwindow::ChannelGroupTable m_groupsAsRead;  // as the window opened: OK writes what changed
    std::string FilterText;
    std::vector<ChannelListEntry> m_entries;
    ChannelPickResult m_result;

    QListWidget* lstChannel;
    QListWidget* lstGroup;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdSave;
    QPushButton* cmdDel;
    QStatusBar* stbData;
    QLabel* m_filterPanel;
};

/// "Create Group": a new group name typed, or an existing group picked to overwrite.
class frmChlGroups : public QDialog {
    Q_OBJECT
public:
    frmChlGroups(const mainwindow::ChannelGroupTable& groups, QWidget* parent = nullptr);

    /// The name at OK ("" after Cancel), and the picked group's position or -1 for a typed name.
    const std::string& groupName() const { return m_name; }
    int pickedGroup() const { return m_picked; }

private:
    void cmdOK_Click();

    QComboBox* cboGroup;
    std::string m_name;
    int m_picked = -1;
};

/// Shows the pick dialog modally; a result with nothing chosen unless it closed with OK.
ChannelPickResult showChannelPick(mainwindow::FolderHost& host, mainwindow::ChannelGroupTable& groups,
                                  const std::string& caption, QWidget* parent);

}  // namespace analysis::dialogs::ui
