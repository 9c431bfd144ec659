#pragma once
// What the outing tree's commands ask of the windows around them. The commands are plain
// code over the session model; every dialog, message box and window call goes through one
// of these hooks. A dialog hands its choice back as the hook's result, so a choice left by an
// earlier dialog is never acted on, and a dialog closed by its close box answers as Cancel.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/outing_open.h"

namespace analysis::tree {

/// The scale dialog's answer after OK: whether its filter dialog was confirmed.
struct ScaleEdit {
    bool FiltersChanged = false;
};

struct TreeServices {
    /// Opens a logger data file into the current outing slot of the current folder, showing
    /// its own messages; true when it opened. A failed open leaves the slot as it was.
    std::function<bool(const std::string& path)> OpenOutingFile;
    /// Reads a logger data file for an open that follows (OpenedDataFileScope), off the window's
    /// thread with a bound: what OpenDataFile gives, or nothing when its share did not answer in
    /// time, said. Unset, the file is opened on the calling thread.
    std::function<std::optional<core::DataFileOpening>(const std::string& path)> ReadDataFile;
    /// A refusal or failure: exclamation icon, OK button.
    std::function<void(const std::string& text, const std::string& title)> Message;
    /// A question with Yes and No; true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> Ask;
    /// An input box; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText)>
        InputBox;

    /// The outing open dialog with a caption: the chosen paths in list order, nullopt when it
    /// was not confirmed.
    std::function<std::optional<std::vector<std::string>>(const std::string& caption)> PickFiles;
    /// The lap pick dialog over the current outing: the chosen lap indexes in list order (empty
    /// when confirmed with none chosen), nullopt when it was not confirmed.
    std::function<std::optional<std::vector<std::int16_t>>(const std::string& caption)> PickLaps;
    /// The channel pick dialog over the current outing: the chosen short names in list order;
    /// nullopt when cancelled or confirmed with nothing chosen.
    std::function<std::optional<std::vector<std::string>>(const std::string& caption)> PickChannels;
    /// The colour picker: the chosen palette index, or `current` when cancelled. Option -1 offers
    /// "Set as channel default".
    std::function<std::int16_t(std::int16_t current, std::int16_t option)> PickChannelColor;
    /// The datum outing dialog; true when it set a datum.
    std::function<bool()> PickDatumOuting;
    /// The scale, FFT display and event dialogs of a channel of the current outing slot;
    /// nullopt / false when not confirmed.
    std::function<std::optional<ScaleEdit>(std::int16_t channel)> EditScale;
    std::function<bool(std::int16_t channel)> EditFft;
    std::function<bool(std::int16_t channel)> EditEvents;

    /// The main window's redraw of the current folder's windows, and of their axis labels.
    std::function<void()> RedrawFolderWindows;
    std::function<void()> RedrawAxisLabels;
    /// Redraws the current folder's histogram window when it is open.
    std::function<void()> RedrawHistogram;
    /// Closes every window but the main window and the outing tree.
    std::function<void()> CloseOpenWindows;
    /// Fills the folder's engine log book window from the current outing when one is open.
    std::function<void()> RefreshLogbook;

    // The main window's folder tabs (folder commands).
    std::function<int()> FolderTabCount;
    std::function<void(int folder)> AddFolderTab;
    /// Selects a folder's tab and runs the folder switch (which rebuilds the tree).
    std::function<void(int folder)> SelectFolderTab;
    /// Removes every tab but the first.
    std::function<void()> RemoveTabsAfterFirst;
    std::function<void(int folder)> CloseFolderWindows;
    /// Copies the window layout sections of folder `from` over those of folder `to`.
    std::function<void(int from, int to)> MoveFolderLayouts;
    std::function<void()> SaveLastState;
    std::function<void()> ReadLastState;
    std::function<void(bool saves)> SetSwitchSavesFolder;

    /// The tree was rebuilt: the form shows the nodes and the selection again.
    std::function<void()> TreeRebuilt;
    /// The form refreshes the page under the tree (details, channels or properties).
    std::function<void()> RefreshPage;
};

}  // namespace analysis::tree
