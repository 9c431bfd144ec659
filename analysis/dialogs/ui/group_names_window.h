#pragma once
// analysis's "Group Names" over the session's channel descriptor table. Left open while another
// program saves the descriptor file, each group whose name the user has not typed shows the
// file's name at the follow; OK writes only the groups the user typed a name for, over the file as
// it stands, and asks first about a group the file renamed since the user typed it, naming both
// names (No leaves the window open as edited).

#include <array>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/mainwindow/file_follower.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/followed_controls.h"

class QComboBox;

namespace analysis::dialogs::ui {

class GroupNamesWindow : public shared::ui::frmGroupNames, public mainwindow::FileFollower {
public:
    /// `names` holds the names the window shows at OK; it must outlive the window.
    GroupNamesWindow(core::AnalysisSession& session,
                     std::array<std::string, shared::kChannelGroupCount>& names, QWidget* parent = nullptr);

    /// Whether an OK stored names in the file.
    bool stored() const { return m_stored; }
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    static std::string keyOf(std::size_t group) { return "group " + std::to_string(group); }
    /// Takes the session's names into the followed values; shows them in the groups the user has
    /// not set.
    void follow();
    /// Marks the groups whose names differ from those last shown as set by the user (a name set
    /// in the list without typing).
    void touchSetNames();
    /// OK's write: false keeps the window open.
    bool write();

    core::AnalysisSession& m_session;
    std::array<std::string, shared::kChannelGroupCount>& m_names;
    QComboBox* m_list;
    int m_current = 0;                                            // the group the box edits
    std::array<std::string, shared::kChannelGroupCount> m_shown;  // the file's names as last shown
    shared::ui::FollowedControls m_followed;
    bool m_stored = false;
};

}  // namespace analysis::dialogs::ui
