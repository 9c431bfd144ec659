/*
 * Moves channel groups between the settings store, an in-memory table and the group menu, and
 * merges a user's edits with changes made to the store meanwhile. CreateDefaultGroups seeds an
 * empty section and ReadChannelGroups loads the table together with the raw stored texts. An
 * editing window then needs two tables: the one as read and the one being edited.
 * SaveChannelGroups writes the difference between them, and FollowChannelGroups rebases both when
 * the store changes during editing. Groups are matched by a key made from the fixed-length name,
 * so the same rule decides what counts as one group throughout.
 */
#include "analysis/mainwindow/channel_groups.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/settings_words.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {
namespace {

constexpr const char* kGroups = "Groups";

struct DefaultGroup {
    const char* Name;
    std::vector<std::string> Channels;
};

const std::vector<DefaultGroup>& defaultGroups() {
    static const std::vector<DefaultGroup> groups{
        {"Engine", {"RPM", "Oil Pressure", "Oil Temp", "Water Temp", "Throttle", "Fuel Pressure"}},
        {"Driver", {"RPM", "System Speed", "Throttle", "F Brake Pressure", "Gear Position", "Steering"}},
        {"Forces",
         {"System Speed", "Throttle", "Lateral G", "Inline Accel", "F Brake Pressure", "R Brake Pressure"}},
        {"Gearing", {"RPM", "System Speed", "Throttle", "Gear Position"}},
        {"Dampers", {"System Speed", "LF Damper", "RF Damper", "LR Damper", "RR Damper"}},
        {"Loads", {"System Speed", "LF Load", "RF Load", "LR Load", "RR Load"}},
        {"Braking", {"System Speed", "F Brake Pressure", "R Brake Pressure", "Inline Accel", "Brake_Bias"}},
        {"Cornering", {"System Speed", "Lateral G", "Roll", "Pitch", "Steering"}},
    };
    return groups;
}

std::string groupEntry(std::size_t i) { return "mnuChlMacro(" + std::to_string(i) + ")"; }

// A group's setting name as the store compares it.
std::string channelGroupKey(std::string_view name) {
    // The name is brought to 20 characters before the key is made, so a longer stored name matches
    // the table's shortened copy of it.
    return platform::SettingsStore::nameKey(fixedText(name, kGroupNameLength));
}

// Returns null when no group has the key. The pointer leads into the vector passed in, so it holds
// only until that vector is changed.
const ChannelGroup* findChannelGroup(const std::vector<ChannelGroup>& groups, const std::string& key) {
    for (const auto& g : groups)
        if (channelGroupKey(g.Name) == key) return &g;
    return nullptr;
}

}  // namespace

// The last name gets a comma too, so RPM and Throttle give "RPM,Throttle,". parseGroupList depends
// on it, as it drops whatever follows the final comma.
std::string groupListText(const std::vector<std::string>& channels) {
    std::string out;
    for (const auto& c : channels) out += std::string(platform::trimRight(c)) + ",";
    return out;
}

std::vector<std::string> parseGroupList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The body moves start past the comma before the loop looks for the next one. "RPM,,Roll"
    // yields RPM and a blank name, and Roll is ignored because no comma ends it.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        out.push_back(fixedText(text.substr(start, comma - start), kGroupChannelLength));
        start = comma + 1;
    }
    return out;
}

platform::Status CreateDefaultGroups(platform::SettingsStore& store, ChannelGroupTable& table) {
    const std::string section = analysisSection(kGroups);
    // Any stored value at all counts as the user's own set, so the defaults are not added to it
    // and the table is left untouched for ReadChannelGroups to fill.
    if (!store.getAllSettings(section).empty()) return {};
    table.Groups.clear();
    for (const auto& g : defaultGroups()) table.Groups.push_back({fixedText(g.Name, kGroupNameLength), {}});
    for (std::size_t i = 0; i < table.Groups.size(); ++i) {
        for (const auto& c : defaultGroups()[i].Channels)
            table.Groups[i].Channels.push_back(fixedText(c, kGroupChannelLength));
    }
    // The defaults are saved inside one transaction; an error returns before the commit is
    // reached.
    platform::SettingsStore::Transaction change(store);
    platform::SettingsValues written{section, {}};
    for (const auto& g : defaultGroups()) {
        const std::string name = fixedText(g.Name, kGroupNameLength);
        const std::string text = groupListText(g.Channels);
        auto st = store.saveString(section, name, text);
        if (!st) return st;
        written.values.emplace_back(name, text);
    }
    auto st = change.commit();
    // Read is set only once the commit has succeeded, because later saves take it for what the
    // store really holds.
    if (st) table.Read = std::move(written);
    return st;
}

void ReadChannelGroups(const platform::SettingsStore& store, ChannelGroupTable& table, ActionTable& actions) {
    const std::string section = analysisSection(kGroups);
    const auto values = store.getAllSettings(section);
    // Clears the entries left from an earlier, longer list. Entry 0 is not reset here; it is
    // overwritten below as soon as there is a group.
    for (std::size_t i = 1; i < kGroupMenuEntries; ++i) {
        actions.setCaption(groupEntry(i), "");
        actions.setVisible(groupEntry(i), false);
    }
    // With no stored values the table keeps its contents and the groups menu is not switched on.
    if (values.empty()) return;
    // The raw texts: a list rebuilt from the table may be spelt otherwise than stored.
    table.Read = {section, {}};
    for (const auto& [name, text] : values) table.Read.values.emplace_back(name, text);
    actions.setVisible(kGroupsMenu, true);
    table.Groups.assign(values.size(), ChannelGroup{});
    for (std::size_t i = 0; i < values.size() && i < kGroupMenuEntries; ++i) {
        ChannelGroup& g = table.Groups[i];
        g.Name = fixedText(values[i].first, kGroupNameLength);
        g.Channels = parseGroupList(values[i].second);
        actions.setCaption(groupEntry(i), g.Name);
        actions.setVisible(groupEntry(i), true);
    }
}

platform::Status CheckChannelGroups(const ChannelGroupTable& table) {
    if (table.Groups.size() > kMaxSavedGroups)
        return platform::Status::fail(platform::ErrorCode::Refused, kTooManyGroupsText);
    // Setting names compare without regard to case: two such groups would be stored as one.
    std::set<std::string> names;
    for (const auto& g : table.Groups) {
        // The insert reports false when the key is already there, which marks the second of two
        // equal names.
        if (!names.insert(platform::SettingsStore::nameKey(fixedText(g.Name, kGroupNameLength))).second) {
            return platform::Status::fail(
                platform::ErrorCode::Refused,
                "Two channel groups are named \"" + std::string(platform::trimRight(g.Name)) + "\"");
        }
    }
    return {};
}

platform::Status SaveChannelGroups(platform::SettingsStore& store, const ChannelGroupTable& asRead,
                                   const ChannelGroupTable& table, const platform::WriteIntent& intent) {
    const std::string section = analysisSection(kGroups);
    if (auto st = CheckChannelGroups(table); !st) return st;
    const auto key = channelGroupKey;
    const auto readAs = [&](const std::string& k) { return findChannelGroup(asRead.Groups, k); };
    // A group is written under the name it is stored by, which may be longer than the 20
    // characters the table keeps: as read, or, for a group the window added, as another program
    // may have stored it meanwhile.
    platform::SettingsValues base = asRead.Read;
    base.section = section;
    std::vector<std::string> storedNames;
    for (const auto& value : base.values) storedNames.push_back(value.first);
    // The store is searched at most once per save, and only for a name missing from the values
    // read. A name found in neither place is new and is stored in its 20-character form.
    bool looked = false;
    const auto storedName = [&](const std::string& name) {
        const auto in = [&](const std::vector<std::string>& names) {
            return std::find_if(names.begin(), names.end(),
                                [&](const std::string& n) { return key(n) == key(name); });
        };
        if (auto found = in(storedNames); found != storedNames.end()) return *found;
        if (!looked) {
            looked = true;
            for (const auto& value : store.getAllSettings(section)) storedNames.push_back(value.first);
            if (auto found = in(storedNames); found != storedNames.end()) return *found;
        }
        return fixedText(name, kGroupNameLength);
    };

    // The window's values: those read, with the groups the user deleted, added or changed.
    platform::SettingsValues window = base;
    for (const auto& g : asRead.Groups) {
        const bool kept = std::any_of(table.Groups.begin(), table.Groups.end(),
                                      [&](const ChannelGroup& t) { return key(t.Name) == key(g.Name); });
        // An empty optional marks the value as deleted. Groups are matched by name, so a renamed
        // group appears as one deletion here and one addition below.
        if (!kept) window.set(storedName(g.Name), std::nullopt);
    }
    for (const auto& g : table.Groups) {
        const ChannelGroup* read = readAs(key(g.Name));
        // If Engine and Driver were read and the table now holds Engine with another channel plus
        // Forces, the loop above deletes Driver and this one sets Engine and Forces. An unchanged
        // group is not set, so its original text is kept rather than a respelt one.
        if (read == nullptr || read->Channels != g.Channels)
            window.set(storedName(g.Name), groupListText(g.Channels));
    }
    return platform::saveSettingsMerged(store, std::span(&base, 1), std::span(&window, 1), intent,
                                        analysisSettingsWords());
}

// Suppose the user changed Driver while another program changed Engine, changed Driver and added
// Forces. Afterwards the table shows the stored Engine and Forces with the user's Driver, and
// asRead holds the stored Engine and Forces with the Driver first read. The next save can then see
// that Driver was changed on both sides.
void FollowChannelGroups(ChannelGroupTable& asRead, ChannelGroupTable& table, const ChannelGroupTable& now) {
    // The groups the user touched: added, deleted, or given other channels.
    std::set<std::string> touched;
    for (const auto& g : asRead.Groups) {
        const ChannelGroup* mine = findChannelGroup(table.Groups, channelGroupKey(g.Name));
        if (mine == nullptr || mine->Channels != g.Channels) touched.insert(channelGroupKey(g.Name));
    }
    for (const auto& g : table.Groups)
        if (findChannelGroup(asRead.Groups, channelGroupKey(g.Name)) == nullptr)
            touched.insert(channelGroupKey(g.Name));
    const auto isTouched = [&touched](std::string_view name) {
        return touched.contains(channelGroupKey(name));
    };

    ChannelGroupTable base;
    // A read that finds no values leaves the section name empty, so the earlier name is kept for
    // that case.
    base.Read.section = now.Read.section.empty() ? asRead.Read.section : now.Read.section;
    std::vector<ChannelGroup> shown;
    for (const auto& g : now.Groups) {
        // The stored order leads. A touched group takes the user's version in its stored position,
        // and one the user deleted matches neither branch and stays out of the list.
        if (!isTouched(g.Name)) {
            base.Groups.push_back(g);
            shown.push_back(g);
        } else if (const ChannelGroup* mine = findChannelGroup(table.Groups, channelGroupKey(g.Name))) {
            shown.push_back(*mine);
        }
    }
    // Groups the store does not have go at the end: those the user added, and those the user
    // changed but another program deleted.
    for (const auto& g : table.Groups)
        if (isTouched(g.Name) && findChannelGroup(now.Groups, channelGroupKey(g.Name)) == nullptr)
            shown.push_back(g);
    for (const auto& g : asRead.Groups)
        if (isTouched(g.Name)) base.Groups.push_back(g);
    // The raw values are split by the same rule as the groups, so base.Read and base.Groups
    // describe the same mix of new and first-read entries.
    for (const auto& value : now.Read.values)
        if (!isTouched(value.first)) base.Read.values.push_back(value);
    for (const auto& value : asRead.Read.values)
        if (isTouched(value.first)) base.Read.values.push_back(value);
    // The replacements come last because the loops above still read the old asRead and table.
    asRead = std::move(base);
    table.Groups = std::move(shown);
    table.Read = now.Read;
}

platform::Status SaveChannelsOn(platform::SettingsStore& store, std::string_view section,
                                const core::OutingRecord& outing) {
    std::string list;
    // A current lap outside the outing's laps leaves the list empty, and the empty text is still
    // written over the earlier value.
    if (outing.CurrentLap >= 0 && static_cast<std::size_t>(outing.CurrentLap) < outing.Laps.size()) {
        const auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
        // Channels and lap entries pair up by index; stopping at the shorter of the two lists
        // keeps both accesses in range.
        for (std::size_t k = 0; k < outing.Channels.size() && k < lap.Channels.size(); ++k) {
            if (lap.Channels[k].Shown) list += platform::fetchText(outing.Channels[k].ShortName) + ",";
        }
    }
    return store.saveString(analysisSection(section), "Channels", list);
}

}  // namespace analysis::mainwindow
