#include "analysis/dialogs/ui/group_names_window.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QLineEdit>

#include "analysis/plot/descriptor_updates.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/watched_mark.h"

namespace analysis::dialogs::ui {

using shared::ui::qs;

namespace {
constexpr const char* kGroupNamesTitle = "Group Names";
}

GroupNamesWindow::GroupNamesWindow(core::AnalysisSession& session,
                                   std::array<std::string, shared::kChannelGroupCount>& names,
                                   QWidget* parent)
    : shared::ui::frmGroupNames(names, std::function<bool()>([this] { return write(); }), parent),
      m_session(session), m_names(names) {
    shared::ui::FileFollow::follows(this);
    m_list = findChild<QComboBox*>("cboGroup");
    m_shown = session.Descriptors.GroupNames;
    follow();
    // A group is the user's once the user types its name; choosing another group to show is not.
    connect(m_list, &QComboBox::activated, this, [this](int index) { m_current = index; });
    if (QLineEdit* box = m_list->lineEdit()) {
        shared::ui::markWatched(box);
        connect(box, &QLineEdit::textEdited, this,
                [this] { m_followed.touch(keyOf(static_cast<std::size_t>(m_current))); });
    }
}

void GroupNamesWindow::touchSetNames() {
    for (std::size_t g = 0; g < shared::kChannelGroupCount; ++g) {
        const int item = static_cast<int>(g);
        if (item < m_list->count() && m_list->itemText(item) != qs(m_shown[g])) m_followed.touch(keyOf(g));
    }
}

void GroupNamesWindow::follow() {
    touchSetNames();
    for (std::size_t g = 0; g < shared::kChannelGroupCount; ++g) {
        const std::string& file = m_session.Descriptors.GroupNames[g];
        if (!m_followed.filled(keyOf(g), "name", file, keyOf(g))) continue;
        const int item = static_cast<int>(g);
        if (item < m_list->count() && m_list->itemText(item) != qs(file)) m_list->setItemText(item, qs(file));
        m_names[g] = file;
        m_shown[g] = file;
    }
}

void GroupNamesWindow::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (followed.descriptors) follow();
}

bool GroupNamesWindow::write() {
    // `m_names` holds the names the list shows at OK; those set differ from the names last shown.
    for (std::size_t g = 0; g < shared::kChannelGroupCount; ++g)
        if (m_names[g] != m_shown[g]) m_followed.touch(keyOf(g));
    // The file as it stands now: the untouched groups take it, and each group the file renamed
    // since the user set its name is asked about in a box of its own, naming both names. Yes writes
    // the user's name, No leaves the file's (the window stays open with the user's); the groups no
    // box named are written all the same.
    std::vector<plot::RenamedDescriptor> renamed;
    if (plot::FollowDescriptorFileNow(m_session, renamed).taken) follow();
    const std::string path = shared::ChannelDescriptorPath(m_session.SetupDirectory);
    const auto groupOf = [](const std::string& key) {
        for (std::size_t g = 0; g < shared::kChannelGroupCount; ++g)
            if (key == keyOf(g)) return g;
        return shared::kChannelGroupCount;
    };
    const auto changed = m_followed.changedMeanwhile(path, {}, [&](const std::string& key) {
        const std::size_t g = groupOf(key);
        return g < shared::kChannelGroupCount ? m_names[g] : std::string();
    });
    std::vector<std::size_t> leftOut;
    for (const auto& c : changed)
        if (!shared::ui::FollowedControls::keepUsersValues({c}, kGroupNamesTitle))
            leftOut.push_back(groupOf(c.key));
    shared::ChannelDescriptorTable table = m_session.Descriptors;
    for (std::size_t g = 0; g < shared::kChannelGroupCount; ++g) {
        const bool refused = std::find(leftOut.begin(), leftOut.end(), g) != leftOut.end();
        if (m_followed.touched(keyOf(g)) && !refused) table.GroupNames[g] = m_names[g];
    }
    // Only the names the user set are written, each over the name the file holds; a group renamed
    // here and by another program between this read and the write is asked about as well.
    if (table.GroupNames != m_session.Descriptors.GroupNames) {
        const auto saved =
            shared::ui::saveGroupNames(table, m_session.SetupDirectory, QString::fromUtf8(kGroupNamesTitle),
                                       shared::kUnableToWriteDescriptorText);
        if (!saved.status.ok()) return false;
        m_session.Descriptors = std::move(table);
        m_stored = true;
        if (!saved.allWritten()) return false;
    }
    return leftOut.empty();
}

}  // namespace analysis::dialogs::ui
