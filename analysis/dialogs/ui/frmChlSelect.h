#pragma once
// "Select channels": channels of the current outing chosen by name (typing narrows the list)
// or by channel group; groups saved and deleted here are stored at OK and dropped at Cancel.
// Closing the window is Cancel. Left open while another program saves the groups or the channel
// descriptors, the groups the user has not saved or deleted here show the stored ones at the
// program's tick, and the channel list shows the channels as they stand, keeping what is selected.

#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_pick.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/mainwindow/folder_host.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace analysis::dialogs::ui {

class frmChlSelect : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmChlSelect(mainwindow::FolderHost& host, mainwindow::ChannelGroupTable& groups,
                 const std::string& caption, QWidget* parent = nullptr);

    const ChannelPickResult& pickResult() const { return m_result; }
    const std::string& filterText() const { return FilterText; }

    void DisplayChannels();
    void DisplayGroups();
    void reject() override;  // Cancel, Escape and the close box

    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The group names as the settings hold them now, and the channels as the descriptors name them.
    void followGroups();
    void followChannels();
    void lstGroup_Click();
    void cmdOK_Click();
    void cmdSave_Click();
    void cmdDel_Click();
    const core::OutingRecord& outing() const;
    std::vector<bool> selection() const;
    /// Shows the groups' names anew, the same group current, the channels' selection as it is.
    void showGroupNames();

    mainwindow::FolderHost& m_host;
    mainwindow::ChannelGroupTable& m_groups;
    // As stored when the window opened, or when the store last followed for each group the user
    // has not touched: OK writes what the user changed against it.
    mainwindow::ChannelGroupTable m_groupsAsRead;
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
