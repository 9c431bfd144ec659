#include "analysis/mainwindow/new_data.h"

#include <filesystem>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "shared/car_registration.h"
#include "shared/channel_descriptors.h"
#include "shared/share_answer.h"

namespace analysis::mainwindow {
namespace {

bool noticeSet(const platform::SettingsStore& store, const char* section) {
    return store.getBool(section, "New", false);
}

// Whether another program's save of the file at `path` is running now, looked at without
// waiting for it. A data file is also looked for under the name it opens by (another case).
bool saveRunning(const std::string& path) {
    const platform::NoWaitForOthers noWait;
    auto opened = platform::openForReading(path);
    if (!opened && opened.code() == platform::ErrorCode::NotFound) {
        const std::string existing = platform::resolveExisting(path);
        if (existing != path) opened = platform::openForReading(existing);
    }
    return !opened && opened.code() == platform::ErrorCode::Timeout;
}

// The same, looked at off the window's thread (the file may lie on a share): nothing when the file
// system that holds it did not answer in time, or while an earlier look into it still waits, so a
// tick never waits on a share nor starts a second look beside one still running.
std::optional<bool> saveRunningWithin(const std::string& path) {
    if (path.empty()) return false;
    return shared::askWithin(path, [path] { return saveRunning(path); });
}

// The words of a look at `path` that did not answer in time, told to the window; true when it did.
template <class Look>
bool answered(const std::optional<Look>& look, const std::string& path, const PickUpSteps& steps) {
    if (look) return true;
    if (steps.ShareAnswer)
        steps.ShareAnswer(shared::cannotBeReached("The file", path, shared::notAnsweringWords(path)));
    return false;
}

// `shown` is the folder on screen: only its tree is rebuilt (which redraws its windows); a
// folder behind another tab takes the new outing into its data and shows it when selected.
void pickUp(core::AnalysisSession& session, platform::SettingsStore& store, const char* section,
            std::int16_t core::FolderRecord::*wants, std::int16_t shown, const PickUpSteps& steps) {
    // A tick of the window's waits for no other program's save: while one of the announced file,
    // or of the descriptor file its load reads, is running, the notice stands for a later tick; so
    // it does while the share of either does not answer, said.
    const std::string announced = store.getString(section, "File", "");
    const auto fileBusy = saveRunningWithin(announced);
    if (!answered(fileBusy, announced, steps) || *fileBusy) return;
    if (!session.SetupDirectory.empty()) {
        const std::string descriptors = shared::ChannelDescriptorPath(session.SetupDirectory);
        const auto descriptorsBusy = saveRunningWithin(descriptors);
        if (!answered(descriptorsBusy, descriptors, steps) || *descriptorsBusy) return;
    }
    if (steps.ShareAnswer) steps.ShareAnswer(std::nullopt);
    // The file is read off the window's thread too, as its share may stop answering after the
    // look: one that does not answer in time is said and its notice stands, nothing reloaded.
    // Every folder's reload reads through this reading, never looking the path up again. A save
    // begun since is not waited for: the open says the file cannot be read now.
    const auto opened =
        steps.ReadDataFile ? steps.ReadDataFile(announced) : shared::askWithin(announced, [announced] {
            const platform::NoWaitForOthers noWait;
            return core::OpenDataFile(announced);
        });
    if (!answered(opened, announced, steps)) return;
    const core::OpenedDataFileScope reloadFrom(announced, *opened);
    // "New" is cleared first: a file that fails to load is not tried again at every tick. A
    // notice that cannot be cleared (the settings are held) is left for a tick that can, or it
    // would be taken again at every tick. Clearing it is a notice, written also in a run that
    // started on defaults.
    {
        platform::SettingsStore::Deliberate notice(store);
        if (!store.saveBool(section, "New", false)) return;
    }
    // A save begun since is not waited for either: the load says the file cannot be read now.
    const platform::NoWaitForOthers noWait;
    for (int f = 0; f < core::kFolderCount; ++f) {
        core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(f)];
        if (!folder.InUse || !core::IsOutingLoaded(folder) || !(folder.*wants)) continue;
        session.CurrentFolder = static_cast<std::int16_t>(f);
        session.CurrentOuting = folder.CurrentOuting;
        if (steps.LoadNewOuting) steps.LoadNewOuting(announced);
        if (f == shown && steps.LoadTreeData) steps.LoadTreeData();
    }
}

}  // namespace

ConfirmedFolder confirmedFolder(const platform::SettingsStore& store, std::string folder) {
    return {std::move(folder), store.find(kDownloadNotice, "File")};
}

std::string outingOpenFolder(const platform::SettingsStore& store,
                             const std::optional<ConfirmedFolder>& confirmed) {
    const std::optional<std::string> file = store.find(kDownloadNotice, "File");
    if (confirmed && confirmed->DownloadThen == file) return confirmed->Folder;
    if (file && !file->empty()) {
        const std::string lastDownload =
            std::filesystem::path(platform::mapWindowsPath(*file)).parent_path().string();
        // Looked at off the window's thread: the download may have gone to a share. One that does
        // not answer in time is still where the dialog opens, which says so and goes on.
        const auto found = shared::askWithin(lastDownload, [lastDownload]() -> std::optional<std::string> {
            if (!shared::downloadFolderExists(lastDownload)) return std::nullopt;
            return shared::downloadFolderOf(lastDownload);
        });
        if (!found) return lastDownload;
        if (*found) return **found;
    }
    if (confirmed) return confirmed->Folder;
    return shared::downloadDataFolder(store);
}

bool PollNewData(core::AnalysisSession& session, platform::SettingsStore& store, ReentryGuard& guard,
                 const PickUpSteps& steps) {
    if (guard.busy()) return false;
    ReentryGuard::Scope scope(guard);
    const std::int16_t folder = session.CurrentFolder;
    const std::int16_t outing = session.CurrentOuting;
    if (noticeSet(store, kDownloadNotice)) {
        pickUp(session, store, kDownloadNotice, &core::FolderRecord::UpdateOnNewData, folder, steps);
    }
    if (noticeSet(store, kTelemetryNotice)) {
        pickUp(session, store, kTelemetryNotice, &core::FolderRecord::UpdateOnTelemetry, folder, steps);
    }
    session.CurrentFolder = folder;
    session.CurrentOuting = outing;
    return true;
}

}  // namespace analysis::mainwindow
