#include "analysis/mainwindow/ui/folder_settings_set.h"

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_words.h"

namespace analysis::mainwindow::ui {

namespace {

core::FolderRecord storedSettings(const platform::SettingsStore& store, int n,
                                  const core::FolderRecord& held) {
    core::FolderRecord shown = folderSettingsOf(held);
    readFolderOptions(store, n, shown);
    return shown;
}

}  // namespace

void EditedSettings::watch(QWidget* control, std::string section, std::string name) {
    m_controls.watch(control, name);
    m_shown.push_back({control, std::move(section), std::move(name)});
}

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

void EditedSettings::tell(platform::ui::UserSetValues& saved) const {
    for (const Shown& shown : m_shown)
        if (m_controls.touched(shown.control)) saved.edited(shown.section, shown.name);
    for (const auto& [section, name] : m_set) saved.edited(section, name);
}

FolderSettingsSet::FolderSettingsSet(platform::SettingsStore& store, int n, const core::FolderRecord& held)
    : m_folder(n), m_shown(storedSettings(store, n, held)),
      m_saved(store, folderSettingsValues(n, m_shown), analysisSettingsWords()) {}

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
    session.Options = set;
    saved.held(values(session.Options));
    return true;
}

}  // namespace analysis::mainwindow::ui
