#pragma once
// The last state: which folders existed, which logger data files each held, which laps of
// each outing were shown in which colour with which channels, and each folder's datum. It
// is written whole at close (sections "LastState\F<k>" and "LastState\F<k>\Outing<n>",
// folders and outings packed from 0) and reopened at start-up.
//
// A stored entry that no longer fits (a file that does not open, a lap beyond the outing's
// laps) is skipped and the restore goes on, so the rest of the state survives the next close.

#include <functional>
#include <optional>
#include <string>

#include "analysis/core/outing_open.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

/// What the restore asks of the main window.
struct LastStateSteps {
    /// Opens a file into the current outing slot of the current folder, telling the user of
    /// a failure; true when it opened, nothing when its share did not answer in time.
    std::function<std::optional<bool>(const std::string& path)> OpenOutingFile;
    /// Gives a folder that came into use its tab.
    std::function<void(int folder)> AddFolderTab;
    /// Loads a folder's track file; sets the session's track state itself.
    std::function<void(int folder)> LoadTrackFile;
    /// True once the program is closing: the restore stops after the step in progress.
    std::function<bool()> Stopped;
};

/// Replaces the stored last state by the folders in use, as one change.
platform::Status SaveLastState(platform::SettingsStore& store, const core::AnalysisSession& session);
/// Reopens the stored last state; leaves the current folder and outing slot at the last
/// outing opened.
void ReadLastState(const platform::SettingsStore& store, core::AnalysisSession& session,
                   const LastStateSteps& steps);

/// The palette index after `index`: 0 after 19.
std::int16_t NextPaletteIndex(std::int32_t index);

}  // namespace analysis::mainwindow
