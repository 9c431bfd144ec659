#pragma once
// New data pick-up: the download program announces each new logger data file through the
// settings values "File" and "New" of "Logpull\Download" (the telemetry notice has the same
// form under "Telemetry\Download"). Each tick of the main window's timer reloads an announced
// file into every folder that is in use, holds an outing and asks for updates, then clears
// "New" so the file is tried once. A tick waits for no other program's save: while one of the
// announced file or of the descriptor file is running, "New" stands and a later tick takes it.
//
// A tick does not run inside another one (a message box of a reload runs a nested event
// loop) nor while a command holds the re-entrancy guard; it runs at the next tick instead.
// The looks at the announced file and the descriptor file, and the read of the announced file
// that every folder's reload reads through, are made off the window's thread with a bound: one
// whose share does not answer leaves the notice for a later tick, said, and nothing reloaded.
// The current folder and outing slot are what they were before the tick. The current folder
// is the one on screen: only its tree is rebuilt and its windows redrawn; another folder takes
// the file into its data alone, and its windows show it when its tab is selected.

#include <functional>
#include <optional>
#include <string>

#include "analysis/core/outing_open.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

inline constexpr const char* kDownloadNotice = "Logpull\\Download";
inline constexpr const char* kTelemetryNotice = "Telemetry\\Download";

/// Counts the commands in progress (modal dialogs, message boxes, a tick); while any is, the
/// timer's tick waits.
class ReentryGuard {
public:
    class Scope {
    public:
        explicit Scope(ReentryGuard& guard) : m_guard(guard) { ++m_guard.m_depth; }
        ~Scope() { --m_guard.m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReentryGuard& m_guard;
    };
    bool busy() const { return m_depth > 0; }

private:
    int m_depth = 0;
};

/// What a reload asks of the outing tree.
struct PickUpSteps {
    /// Reopens a file into the current outing slot of the current folder, keeping the shown
    /// channels by name (the outing tree's reload).
    std::function<void(const std::string& path)> LoadNewOuting;
    /// Rebuilds the outing tree of the current folder; called for the folder on screen only.
    std::function<void()> LoadTreeData;
    /// Told after each look at an announced file and the descriptor file, and after the opening of
    /// the announced file (each made off the caller's thread, bounded): the words naming the file
    /// whose share did not answer in time ("The file ... cannot be reached: the share ... is not
    /// answering."), the notice left standing; nothing when both looks answered, before the opening.
    std::function<void(const std::optional<std::string>& notAnswering)> ShareAnswer;
    /// Reads the announced file whole off the caller's thread, bounded (the window's read of a data
    /// file): nothing when its share did not answer in time. Unset, the file is only opened so.
    std::function<std::optional<core::DataFileOpening>(const std::string& path)> ReadDataFile;
};

/// The folder the outing open dialog was last confirmed in, in this run, and the download
/// notice's "File" at that moment.
struct ConfirmedFolder {
    std::string Folder;
    std::optional<std::string> DownloadThen;
};

/// What confirming the outing open dialog in `folder` now is remembered as.
ConfirmedFolder confirmedFolder(const platform::SettingsStore& store, std::string folder);

/// The folder the outing open dialog opens on: the folder last confirmed in it (`confirmed`)
/// while no download came since; else where the last download went (the folder of the download
/// notice's "File") when it is there, or when its file system did not answer in time (looked at
/// off the caller's thread); else the confirmed folder; else the folder the next download goes to
/// (shared::downloadDataFolder).
std::string outingOpenFolder(const platform::SettingsStore& store,
                             const std::optional<ConfirmedFolder>& confirmed);

/// One tick: the download notice, then the telemetry notice. False when the guard held it
/// back (nothing read or written).
bool PollNewData(core::AnalysisSession& session, platform::SettingsStore& store, ReentryGuard& guard,
                 const PickUpSteps& steps);

}  // namespace analysis::mainwindow
