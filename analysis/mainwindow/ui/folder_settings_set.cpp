/*
 * Saves settings edited in a window or by a menu entry through platform::ui::UserSetValues, and
 * keeps the program's own copy unchanged until that save succeeds. FolderSettingsSet and
 * UserOptionsSet serve open windows; setFolderSettings and setUserOptions do one change and save
 * in a single call. Both window classes pass edits through EditedSettings, which must report them
 * to the UserSetValues before a save or a follow compares anything.
 */
#include "analysis/mainwindow/ui/folder_settings_set.h"

#include <algorithm>

#include <QWidget>

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_words.h"

namespace analysis::mainwindow::ui {

namespace {

// Starts from the settings part of `held` and reads the store over it, so the caller's record
// stays untouched.
core::FolderRecord storedSettings(const platform::SettingsStore& store, int n,
                                  const core::FolderRecord& held) {
    core::FolderRecord shown = folderSettingsOf(held);
    readFolderOptions(store, n, shown);
    return shown;
}

}  // namespace

// The control's address is the key for its edit state. The connection belongs to m_watching, the
// last member declared and so the first destroyed: the handler is cut off before the lists it uses
// are gone.
void EditedSettings::watch(QWidget* control, std::string section, std::string name) {
    m_controls.watch(control, name);
    m_shown.push_back({control, std::move(section), std::move(name)});
    // A window closed before its values are saved leaves the values the user edited in it.
    QObject::connect(control, &QObject::destroyed, m_watching.get(), [this, control] {
        const auto gone = std::find_if(m_shown.begin(), m_shown.end(),
                                       [control](const Shown& s) { return s.control == control; });
        if (gone == m_shown.end()) return;
        // The edit moves to m_set before the erase, because `gone` still supplies the section and
        // name here.
        if (m_controls.touched(control)) m_set.emplace_back(gone->section, gone->name);
        m_shown.erase(gone);
    });
}

// The first section holding `name` wins. If none holds it, the control is not watched and nothing
// reports that.
void EditedSettings::watch(QWidget* control, const std::vector<platform::SettingsValues>& sections,
                           const std::string& name) {
    for (const platform::SettingsValues& section : sections) {
        if (!section.find(name)) continue;
        watch(control, section.section, name);
        return;
    }
}

void EditedSettings::edit(std::string section, std::string name) {
    m_set.emplace_back(std::move(section), std::move(name));
}

// Reports edits from live controls and from m_set. Entries in m_set are not removed afterwards, so
// they are reported again at each later save or tick.
void EditedSettings::tell(platform::ui::UserSetValues& saved) const {
    for (const Shown& shown : m_shown)
        if (m_controls.touched(shown.control)) saved.edited(shown.section, shown.name);
    for (const auto& [section, name] : m_set) saved.edited(section, name);
}

// Compares the name alone, so an edit counts whichever section it belongs to.
bool EditedSettings::edited(const std::string& name) const {
    for (const Shown& shown : m_shown)
        if (shown.name == name && m_controls.touched(shown.control)) return true;
    return std::any_of(m_set.begin(), m_set.end(), [&name](const auto& set) { return set.second == name; });
}

// The callback keeps `this` and a reference to `saved`, so both must outlive the following.
void EditedSettings::followWith(shared::ui::FileFollow* follow, QWidget* window,
                                platform::ui::UserSetValues& saved,
                                std::function<std::vector<platform::SettingsValues>()> read,
                                std::function<void()> fill) {
    m_controls.followWith(follow, window, [this, &saved, read = std::move(read), fill = std::move(fill)] {
        // Edits are reported first, so that follow() knows which values are the user's before it
        // compares them with the store's.
        tell(saved);
        if (saved.follow(read())) fill();
    });
}

// m_shown is declared before m_saved, so it is already filled when the starting values are built
// from it. Swapping the two members would break this.
FolderSettingsSet::FolderSettingsSet(platform::SettingsStore& store, int n, const core::FolderRecord& held)
    : m_store(store), m_folder(n), m_shown(storedSettings(store, n, held)),
      m_saved(store, folderSettingsValues(n, m_shown), analysisSettingsWords()) {}

// After a No, m_shown keeps its values, so another attempt still starts from what the window
// showed.
bool FolderSettingsSet::save(const core::FolderRecord& set, const QString& what, const QString& title) {
    m_edited.tell(m_saved);
    if (!m_saved.save(folderSettingsValues(m_folder, set), what, title)) return false;
    m_shown = folderSettingsOf(set);
    return true;
}

void FolderSettingsSet::held(const core::FolderRecord& folder) const {
    m_saved.held(folderSettingsValues(m_folder, folder));
}

void FolderSettingsSet::watch(QWidget* control, const std::string& name) {
    m_edited.watch(control, folderSettingsValues(m_folder, m_shown), name);
}

void FolderSettingsSet::edited(const std::string& name) {
    for (const platform::SettingsValues& section : folderSettingsValues(m_folder, m_shown)) {
        if (!section.find(name)) continue;
        m_edited.edit(section.section, name);
        return;
    }
}

void FolderSettingsSet::followWith(shared::ui::FileFollow* follow, QWidget* window,
                                   std::function<void(const core::FolderRecord& shown)> fill) {
    m_edited.followWith(
        follow, window, m_saved,
        [this] {
            // Reads straight into m_shown, so `fill` below gets the record as just read, not as it
            // was when the window opened.
            readFolderOptions(m_store, m_folder, m_shown);
            return folderSettingsValues(m_folder, m_shown);
        },
        [this, fill = std::move(fill)] { fill(m_shown); });
}

// The comma operator makes the session take in the store's options before values() copies them as
// the starting point. values() uses m_session, which therefore has to be initialized before
// m_saved.
UserOptionsSet::UserOptionsSet(platform::SettingsStore& store, core::AnalysisSession& session)
    : m_store(store), m_session(session),
      m_saved(store, ((void)followUserOptions(store, session), values(session.Options)),
              analysisSettingsWords()) {}

// ProcessBeacon and AlwaysConvert live in the session outside UserOptions, so they are added from
// there, whatever `options` holds.
std::vector<platform::SettingsValues> UserOptionsSet::values(const core::UserOptions& options) const {
    return userOptionValues(options, m_session.ProcessBeacon, m_session.AlwaysConvert);
}

void UserOptionsSet::watch(QWidget* control, const std::string& name) {
    m_edited.watch(control, values(m_session.Options), name);
}

void UserOptionsSet::followWith(shared::ui::FileFollow* follow, QWidget* window, std::function<void()> fill) {
    m_edited.followWith(
        follow, window, m_saved,
        [this] {
            (void)followUserOptions(m_store, m_session);
            return values(m_session.Options);
        },
        std::move(fill));
}

bool UserOptionsSet::save(const core::UserOptions& set, const QString& what, const QString& title) {
    m_edited.tell(m_saved);
    if (!m_saved.save(values(set), what, title)) return false;
    // The session changes only after a successful save, and m_saved is then told what the session
    // holds.
    m_session.Options = set;
    m_saved.held(values(m_session.Options));
    return true;
}

// `change` runs twice on success, first on the copy and then on the real folder, so it must give
// the same result both times and have no other side effects. Flipping a flag works: 0 becomes 1 in
// the copy, then 0 becomes 1 in the folder. Reading a value from a dialog inside `change` would
// ask the user twice.
bool setFolderSettings(platform::SettingsStore& store, int n, core::FolderRecord& folder,
                       const std::function<void(core::FolderRecord&)>& change, const QString& what,
                       const QString& title) {
    const core::FolderRecord held = folderSettingsOf(folder);
    platform::ui::UserSetValues saved(store, folderSettingsValues(n, held), analysisSettingsWords());
    core::FolderRecord set = held;
    change(set);
    if (!saved.save(folderSettingsValues(n, set), what, title)) return false;
    change(folder);
    saved.held(folderSettingsValues(n, folder));
    return true;
}

bool setUserOptions(platform::SettingsStore& store, core::AnalysisSession& session,
                    const std::function<void(core::UserOptions&)>& change, const QString& what,
                    const QString& title) {
    const auto values = [&session](const core::UserOptions& options) {
        return userOptionValues(options, session.ProcessBeacon, session.AlwaysConvert);
    };
    platform::ui::UserSetValues saved(store, values(session.Options), analysisSettingsWords());
    core::UserOptions set = session.Options;
    change(set);
    if (!saved.save(values(set), what, title)) return false;
    // The copy is a complete UserOptions, so it is assigned whole and `change` runs just once
    // here.
    session.Options = set;
    saved.held(values(session.Options));
    return true;
}

}  // namespace analysis::mainwindow::ui
