#pragma once
// Choosing channels of an outing by name or by channel group, and keeping the groups: what
// the channel pick dialog shows and hands back, without its widgets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/channel_groups.h"

namespace analysis::dialogs {

/// One entry of a channel list: the shortened name and the channel index it stands for.
struct ChannelListEntry {
    std::string Text;
    std::int16_t Channel = 0;
    bool operator==(const ChannelListEntry&) const = default;
};

/// The shown width of a channel name in the pick dialog's list.
inline constexpr std::int16_t kPickNameWidth = 22;

/// DisplayChannels: every channel of the outing in index order whose full name begins with
/// the filter (upper-cased), as its name shortened to `width` characters.
std::vector<ChannelListEntry> listChannels(const core::OutingRecord& outing, std::string_view filter,
                                           std::int16_t width = kPickNameWidth);

/// The group click: per list entry, whether its channel's short name belongs to the group
/// (16-character names compared upper-cased).
std::vector<bool> groupSelection(const core::OutingRecord& outing,
                                 const std::vector<ChannelListEntry>& entries,
                                 const mainwindow::ChannelGroup& group);

/// The short names (16 characters, blank padded) of the selected entries in list order.
std::vector<std::string> selectedShortNames(const core::OutingRecord& outing,
                                            const std::vector<ChannelListEntry>& entries,
                                            const std::vector<bool>& selected);

/// Save: a typed name (`existing` -1) adds a group at the end, else group `existing` is
/// overwritten; the name is cut or padded to 20 characters. An empty name, no channel or an
/// index outside the table changes nothing; false then.
bool saveGroup(mainwindow::ChannelGroupTable& table, std::string_view name, int existing,
               const std::vector<std::string>& shortNames);

/// Delete: the groups behind `index` move up one; false when no group has that index.
bool deleteGroup(mainwindow::ChannelGroupTable& table, int index);

/// What the pick dialog hands back: the chosen short names when it closed with OK and at
/// least one channel was chosen; nothing chosen otherwise.
struct ChannelPickResult {
    bool Accepted = false;
    std::vector<std::string> ChosenChannels;
};

}  // namespace analysis::dialogs
