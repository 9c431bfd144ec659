/*
 * Turns an outing's channels into a filtered list, maps between list selections and short names,
 * and edits the group table. List entries carry the channel index, which ties a selection back to
 * its channel. Selected short names are what a saved group holds, and a group is matched to the
 * list by those names, not by index.
 */
#include "analysis/dialogs/channel_pick.h"

#include <algorithm>

#include "shared/type_ahead.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {
namespace {

// Both sides of a comparison pass through here, so case and differing padding do not keep equal
// names apart.
std::string upperKey(std::string_view text) {
    return platform::upperCase(mainwindow::fixedText(text, mainwindow::kGroupChannelLength));
}

std::string shortNameOf(const core::OutingRecord& outing, std::int16_t channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= outing.Channels.size()) return {};
    return mainwindow::fixedText(
        platform::fetchText(outing.Channels[static_cast<std::size_t>(channel)].ShortName),
        mainwindow::kGroupChannelLength);
}

}  // namespace

std::vector<ChannelListEntry> listChannels(const core::OutingRecord& outing, std::string_view filter,
                                           std::int16_t width) {
    std::vector<ChannelListEntry> out;
    // A negative ChannelCount becomes 0 before the cast, which would otherwise make it huge. A
    // count of 12 with 10 stored channels lists 10.
    const std::size_t count = std::min(
        outing.Channels.size(), static_cast<std::size_t>(std::max<std::int16_t>(outing.ChannelCount, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = platform::fetchText(outing.Channels[i].ChannelName);
        if (!shared::matchesPaddedName(name, filter)) continue;
        // The index is kept because the filter breaks the link between list position and channel:
        // if only channels 3 and 7 match, they are entries 0 and 1.
        out.push_back({shared::ShortenText(name, width), static_cast<std::int16_t>(i)});
    }
    return out;
}

std::vector<bool> groupSelection(const core::OutingRecord& outing,
                                 const std::vector<ChannelListEntry>& entries,
                                 const mainwindow::ChannelGroup& group) {
    std::vector<std::string> keys;
    for (const auto& n : group.Channels) keys.push_back(upperKey(n));
    std::vector<bool> out(entries.size(), false);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::string key = upperKey(shortNameOf(outing, entries[e].Channel));
        out[e] = std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    return out;
}

std::vector<std::string> selectedShortNames(const core::OutingRecord& outing,
                                            const std::vector<ChannelListEntry>& entries,
                                            const std::vector<bool>& selected) {
    std::vector<std::string> out;
    // The shorter of the two lists sets the end, so entries without a selection flag count as not
    // chosen.
    for (std::size_t e = 0; e < entries.size() && e < selected.size(); ++e) {
        if (selected[e]) out.push_back(shortNameOf(outing, entries[e].Channel));
    }
    return out;
}

bool saveGroup(mainwindow::ChannelGroupTable& table, std::string_view name, int existing,
               const std::vector<std::string>& shortNames) {
    if (name.empty() || shortNames.empty()) return false;
    // Checks come before any change, so a refused save leaves the table as it was. With 3 groups,
    // -1 to 2 pass and 3 is refused.
    if (existing >= static_cast<int>(table.Groups.size()) || existing < -1) return false;
    if (existing == -1) {
        table.Groups.emplace_back();
        // The new group's index takes the place of -1, so adding and overwriting share the code
        // below. The reference is taken after the append, which may move the groups in memory.
        existing = static_cast<int>(table.Groups.size()) - 1;
    }
    auto& g = table.Groups[static_cast<std::size_t>(existing)];
    g.Name = mainwindow::fixedText(name, mainwindow::kGroupNameLength);
    g.Channels = shortNames;
    return true;
}

bool deleteGroup(mainwindow::ChannelGroupTable& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.Groups.size())) return false;
    // Later groups shift down, so an index held by a caller can go stale: after deleting 1, the
    // former 2 is 1.
    table.Groups.erase(table.Groups.begin() + index);
    return true;
}

}  // namespace analysis::dialogs
