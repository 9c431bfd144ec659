#pragma once
// "Channel Properties": every channel of the current outing as a row of its settings, sorted
// by a clicked column and narrowed by typing; a row is edited with the channel editor, an
// analog input renamed after another channel definition, and the channel group names changed.
// Left open while another program saves the descriptor file, its rows show the file's settings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_table_rows.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/mainwindow/folder_host.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::dialogs::ui {

/// The neighbours the window opens over itself (the argument): the channel definition chooser
/// (a descriptor index, -1 when cancelled; it opens on the channel's own, the second argument)
/// and the group names dialog (true when it stored new names).
struct ChannelTableServices {
    std::function<std::int16_t(QWidget*, std::int16_t current)> ChooseDescriptor;
    std::function<bool(QWidget*)> EditGroupNames;
};

class frmChlData : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmChlData(mainwindow::FolderHost& host, std::int16_t accessLevel, ChannelTableServices services,
               QWidget* parent = nullptr);

    /// True when a channel was edited while the window was open (ChannelsChanged).
    bool channelsChanged() const { return m_changed; }
    std::int16_t dialogChannel() const { return DialogChannel; }
    const std::string& filterText() const { return FilterText; }

    void LoadChannelData();
    void EditOneChannel();
    void mnuEditTagID_Click();
    void mnuGroupNames_Click();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void showRow(QTreeWidgetItem* item, const ChannelTableRow& row);
    void lvwData_Click(QTreeWidgetItem* item);
    // The clicked channel's id and name in the status bar, as the channel stands now.
    void showChannelStatus();
    void updateTagIdEntry();
    const core::OutingRecord& outing() const;

    mainwindow::FolderHost& m_host;
    std::int16_t m_accessLevel;
    ChannelTableServices m_services;
    std::string FilterText;
    std::int16_t DialogChannel = -1;
    bool m_changed = false;
    bool m_channelShown = false;  // a row was clicked: the status bar names its channel
    // The descriptor rename the status bar says, while it holds.
    std::optional<plot::RenamedDescriptor> m_renameSaid;
    Qt::SortOrder m_order = Qt::AscendingOrder;

    QTreeWidget* lvwData;
    QStatusBar* stbData;
    QLabel* m_panels[3];
    QMenu* mnuOptions;
    QAction* mnuEditTagID;
};

}  // namespace analysis::dialogs::ui
