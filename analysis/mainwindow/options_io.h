#pragma once
// Reading and writing the remembered options: the per-folder options of the 16 folders and
// the program-wide user options, in the value orders the program has always used. Values
// whose range matters to the windows (zoom and scroll percents, legend count, colour theme,
// histogram bins) take their default when the stored value lies outside it.

#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

inline constexpr std::size_t kFolderNameLength = 16;
inline constexpr std::size_t kChannelNameLength = 16;

/// Ranges of the checked options.
inline constexpr float kMinPercent = 1.0f;
inline constexpr float kMaxPercent = 100.0f;
inline constexpr std::int16_t kMaxLegendCount = 10;
inline constexpr std::int16_t kMaxColorTheme = 2;

/// The folder's options from "UserOptions\F<n>", "Indicators\F<n>" and "Track\F<n>".
void readFolderOptions(const platform::SettingsStore& store, int n, core::FolderRecord& folder);
/// The name of the setting `name` ("Active", "Name", "OnColor", "OffColor") of bit `b` of the
/// folder's indicator in "Indicators\F<n>".
std::string indicatorBitSetting(const char* name, int b);
/// The values of "UserOptions\F<n>" as saveFolderOptions writes them, in its order: what a window
/// that sets one of them weighs its change by.
platform::SettingsValues folderOptionValues(int n, const core::FolderRecord& folder);
/// The folder's settings as saveFolderOptions writes them, section by section: "UserOptions\F<n>"
/// (folderOptionValues), "Indicators\F<n>", then the three values of "Track\F<n>".
std::vector<platform::SettingsValues> folderSettingsValues(int n, const core::FolderRecord& folder);
/// Writes them; the three Track values last.
platform::Status saveFolderOptions(platform::SettingsStore& store, int n, const core::FolderRecord& folder);

/// A folder record holding only `folder`'s stored settings (its options, names and switches, no
/// outings): what a window that sets some of them works on.
core::FolderRecord folderSettingsOf(const core::FolderRecord& folder);

/// The user options, and the two the outing data core keeps in the session (ProcessBeacon,
/// AlwaysConvert).
void readUserOptions(const platform::SettingsStore& store, core::AnalysisSession& session);
platform::Status saveUserOptions(platform::SettingsStore& store, const core::AnalysisSession& session);
/// Another program's save of the user options taken into the session's copy, which the Options
/// window opens on: the options as the settings hold them now. Settings that cannot be read now
/// leave the copy as it is. Only reads; each option the copy then holds as stored is the copy's as
/// stored (SettingsStore::adopted), so the program's close writes none of them again over what
/// another program stores later. Whether the copy changed.
bool followUserOptions(const platform::SettingsStore& store, core::AnalysisSession& session);
/// The texts saveUserOptions writes, section by section ("Analysis\UserOptions"), each section's
/// values in the order they are written: what a window that sets options weighs its changes by.
std::vector<platform::SettingsValues> userOptionValues(const core::UserOptions& options, bool processBeacon,
                                                       bool alwaysConvert);

}  // namespace analysis::mainwindow
