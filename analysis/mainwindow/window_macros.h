#pragma once
// Window macros: twenty named snapshots of how the user looks at a folder (which kinds of graph
// window are open, where each sits, and which channels the current lap shows), kept in the
// sections "Macro1" to "Macro20" with one subsection per open window kind. Beside them, the
// channel groups of the "&Groups" menu applied to the current lap.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/core/channel_table.h"
#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/folder_windows.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

inline constexpr int kMacroCount = 20;
inline constexpr const char* kSaveMacroTitle = "Save Macro";
inline constexpr const char* kSaveMacroErrorText = "Error Saving Macro";
inline constexpr const char* kOpenMacroTitle = "Open Macro";
inline constexpr const char* kNoMacroChannelsText = "No channels defined for this Macro";
inline constexpr const char* kChannelMacroTitle = "Channel Macro";
/// The tip of a toolbar button whose macro has no name stored.
inline constexpr const char* kEmptyMacroTip = "empty";

/// "Macro" and the number (1 to 20).
std::string macroSection(int number);
/// The stored name of a macro; none when its section holds no Name value.
std::optional<std::string> macroName(const platform::SettingsStore& store, int number);
/// Whether the macro's section holds any value.
bool macroSaved(const platform::SettingsStore& store, int number);

/// Replaces a macro as one change of the store: its Name, the layout of each open window of
/// the kinds a macro records (Active always "True"), then the channels shown in the outing's
/// current lap. A failure part way leaves the macro stored before as it was.
platform::Status SaveMacro(platform::SettingsStore& store, int number, std::string_view name,
                           const FolderWindowRegistry& windows, const core::OutingRecord& outing);

/// Closes the folder's windows of the kinds a macro records (never the track map or the
/// numeric display) and leaves their layouts not active.
void CloseMacroWindows(int folder, FolderWindowRegistry& windows, WindowHost& host);

/// Brings a macro back into the current folder: its windows close, the stored layouts are read,
/// every channel of every shown lap is hidden and the stored channels are shown in each loaded
/// outing that has them; then the tree is rebuilt (which redraws the folder's windows). A macro
/// never saved changes nothing and gives its message.
std::optional<core::UserMessage> RestoreMacro(core::AnalysisSession& session,
                                              const platform::SettingsStore& store,
                                              FolderWindowRegistry& windows, WindowHost& host, int number,
                                              const std::function<void()>& loadTreeData);

enum class GroupApplied { NoOutingLoaded, NoChannelFound, Shown };

/// Shows channel group `index` in the current lap of the current outing slot, hiding the other
/// channels there; nothing changes when no channel of the group is in the outing or there is no
/// such group.
GroupApplied ApplyChannelGroup(core::AnalysisSession& session, const ChannelGroupTable& groups, int index);

}  // namespace analysis::mainwindow
