#pragma once
// What every analysis window and dialog gets from the main window. Windows never call each
// other: a command changes the session model and then asks here for the folder's windows to
// be redrawn (RedrawFolderWindows) or for the cursor to move in every linked window.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/action_table.h"
#include "analysis/mainwindow/folder_windows.h"
#include "analysis/plot/plot_context.h"
#include "platform/core/settings_store.h"

namespace shared::ui {
class FileFollow;
}

namespace analysis::mainwindow {

class FolderHost {
public:
    virtual ~FolderHost() = default;
    virtual core::AnalysisSession& session() = 0;
    virtual platform::SettingsStore& settings() = 0;
    virtual FolderWindowRegistry& windows() = 0;
    virtual ActionTable& actions() = 0;
    /// What the plot services work on: the session, the graph globals, the options they read
    /// and the palette.
    virtual plot::PlotContext plotContext() = 0;
    /// Redraws every open window of the current folder (see FolderWindowRegistry).
    virtual void RedrawFolderWindows() = 0;
    /// Moves the current folder's time cursor (ms from the lap's start) in every open window.
    virtual void MoveTimeCursor(std::int32_t timeMs) = 0;
    /// Moves the current folder's distance cursor in every open window.
    virtual void MoveDistanceCursor(float distance) = 0;
    /// Rebuilds the outing tree of the current folder (which ends with the redraw).
    virtual void LoadTreeData() = 0;
    /// Opens a logger data file into the current outing slot of the current folder, showing
    /// its messages; true when it opened.
    virtual bool OpenOutingFile(const std::string& path) = 0;
    /// Reads a logger data file for a load that follows through an OpenedDataFileScope: what
    /// OpenDataFile gives, read off the window's thread with a bound where the host has a window;
    /// nothing when its share did not answer in time, which the host has said.
    virtual std::optional<core::DataFileOpening> ReadDataFile(const std::string& path) {
        return core::OpenDataFile(path);
    }
    /// The program's follow of another program's saves (file_follower.h): a window open on the
    /// program's copies shows them anew at its `followed`; none where the program follows none.
    virtual shared::ui::FileFollow* fileFollow() { return nullptr; }
};

}  // namespace analysis::mainwindow
