#pragma once
// Channel groups: named lists of channel names shown in one step, kept in the section
// "Groups" as one value per group (name: the group's 20-character name; text: each channel
// name without trailing blanks followed by ","), offered as the entries of the "&Groups" menu.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/action_table.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

inline constexpr std::size_t kGroupNameLength = 20;
inline constexpr std::size_t kGroupChannelLength = 16;
inline constexpr std::size_t kGroupMenuEntries = 48;
/// The menu of the group entries ("&Groups"): hidden in the window's design, on the menu bar
/// once there are groups.
inline constexpr const char* kGroupsMenu = "mnuMacros";
/// The groups a save keeps, one fewer than the menu entries.
inline constexpr std::size_t kMaxSavedGroups = 47;

struct ChannelGroup {
    std::string Name;                   // 20 characters, blank padded
    std::vector<std::string> Channels;  // 16 characters each, blank padded
};

struct ChannelGroupTable {
    std::vector<ChannelGroup> Groups;
    /// The section's values as read (or written) last, each name and text as stored: what a save
    /// weighs the user's changes against. A table built by hand holds none.
    platform::SettingsValues Read;
};

/// Writes the eight default groups when the section holds none (the table then holds them, as
/// read).
platform::Status CreateDefaultGroups(platform::SettingsStore& store, ChannelGroupTable& table);
/// Fills the table (when the section holds any value), with the values as stored, and the group
/// menu entries.
void ReadChannelGroups(const platform::SettingsStore& store, ChannelGroupTable& table, ActionTable& actions);
inline constexpr const char* kChannelGroupsTitle = "Channel Groups";
inline constexpr const char* kTooManyGroupsText = "No more than 47 channel groups can be saved";

/// Refuses a table that cannot be stored whole: more than 47 groups (kTooManyGroupsText), or
/// two groups whose names are one setting name (the text names the group). Title
/// kChannelGroupsTitle.
platform::Status CheckChannelGroups(const ChannelGroupTable& table);
/// Writes what the user changed since the groups were read (`asRead`, its Read the values as
/// stored then): a group added or whose channels changed, each under the name it is stored by, and
/// a group deleted, merged at the value over the groups as they stand, as one change
/// (saveSettingsMerged). Every other group stands as stored, also one another program added or
/// changed meanwhile; a group the user did not touch is never written. A group another program
/// changed too, to another text, fails the save with ErrorCode::Changed naming it and both texts
/// (the box's question); `intent` carries the user's Yes. A table that CheckChannelGroups refuses
/// is not written; a failure leaves the stored groups as they were.
platform::Status SaveChannelGroups(platform::SettingsStore& store, const ChannelGroupTable& asRead,
                                   const ChannelGroupTable& table,
                                   const platform::WriteIntent& intent = platform::WriteIntent::Own);
/// Another program's save of the groups while a window edits them (`table`, weighed against
/// `asRead`), `now` the groups as stored: each group the user did not add, delete or change takes
/// the stored one (one added or deleted there too), in `table` and in `asRead`; a group the user
/// touched keeps the user's in `table` and the value first read in `asRead`, so that a save asks
/// about it where the store changed it since.
void FollowChannelGroups(ChannelGroupTable& asRead, ChannelGroupTable& table, const ChannelGroupTable& now);
/// Writes "Channels" in a section: the short names of the channels shown in the outing's
/// current lap, each followed by ",".
platform::Status SaveChannelsOn(platform::SettingsStore& store, std::string_view section,
                                const core::OutingRecord& outing);

/// The group list text: each name without trailing blanks, followed by ",".
std::string groupListText(const std::vector<std::string>& channels);
/// The items before each ",", as 16-character names; text after the last comma is ignored.
std::vector<std::string> parseGroupList(std::string_view text);

}  // namespace analysis::mainwindow
