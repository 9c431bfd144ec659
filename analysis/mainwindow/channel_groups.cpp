#include "analysis/mainwindow/channel_groups.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "analysis/mainwindow/settings_values.h"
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

}  // namespace

std::string groupListText(const std::vector<std::string>& channels) {
    std::string out;
    for (const auto& c : channels) out += std::string(platform::trimRight(c)) + ",";
    return out;
}

std::vector<std::string> parseGroupList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        out.push_back(fixedText(text.substr(start, comma - start), kGroupChannelLength));
        start = comma + 1;
    }
    return out;
}

platform::Status CreateDefaultGroups(platform::SettingsStore& store, ChannelGroupTable& table) {
    const std::string section = analysisSection(kGroups);
    if (!store.getAllSettings(section).empty()) return {};
    table.Groups.clear();
    for (const auto& g : defaultGroups()) table.Groups.push_back({fixedText(g.Name, kGroupNameLength), {}});
    for (std::size_t i = 0; i < table.Groups.size(); ++i) {
        for (const auto& c : defaultGroups()[i].Channels)
            table.Groups[i].Channels.push_back(fixedText(c, kGroupChannelLength));
    }
    platform::SettingsStore::Transaction change(store);
    for (const auto& g : defaultGroups()) {
        auto st = store.saveString(section, fixedText(g.Name, kGroupNameLength), groupListText(g.Channels));
        if (!st) return st;
    }
    return change.commit();
}

void ReadChannelGroups(const platform::SettingsStore& store, ChannelGroupTable& table, ActionTable& actions) {
    const auto values = store.getAllSettings(analysisSection(kGroups));
    for (std::size_t i = 1; i < kGroupMenuEntries; ++i) {
        actions.setCaption(groupEntry(i), "");
        actions.setVisible(groupEntry(i), false);
    }
    if (values.empty()) return;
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
        if (!names.insert(platform::SettingsStore::nameKey(fixedText(g.Name, kGroupNameLength))).second) {
            return platform::Status::fail(
                platform::ErrorCode::Refused,
                "Two channel groups are named \"" + std::string(platform::trimRight(g.Name)) + "\"");
        }
    }
    return {};
}

platform::Status SaveChannelGroups(platform::SettingsStore& store, const ChannelGroupTable& asRead,
                                   const ChannelGroupTable& table) {
    const std::string section = analysisSection(kGroups);
    if (auto st = CheckChannelGroups(table); !st) return st;
    const auto key = [](const std::string& name) {
        return platform::SettingsStore::nameKey(fixedText(name, kGroupNameLength));
    };
    const auto readAs = [&](const std::string& k) -> const ChannelGroup* {
        for (const auto& g : asRead.Groups)
            if (key(g.Name) == k) return &g;
        return nullptr;
    };
    // A group is written under the name it is stored by, which may be longer than the 20
    // characters the table keeps.
    std::map<std::string, std::string> storedNames;
    for (const auto& [name, list] : store.getAllSettings(section)) storedNames.emplace(key(name), name);
    const auto storedName = [&](const std::string& name) {
        const auto found = storedNames.find(key(name));
        return found != storedNames.end() ? found->second : fixedText(name, kGroupNameLength);
    };

    std::vector<std::string> removed;
    for (const auto& g : asRead.Groups) {
        const bool kept = std::any_of(table.Groups.begin(), table.Groups.end(),
                                      [&](const ChannelGroup& t) { return key(t.Name) == key(g.Name); });
        if (!kept && storedNames.contains(key(g.Name))) removed.push_back(storedName(g.Name));
    }
    std::vector<const ChannelGroup*> changed;
    for (const auto& g : table.Groups) {
        const ChannelGroup* read = readAs(key(g.Name));
        if (read == nullptr || read->Channels != g.Channels) changed.push_back(&g);
    }
    if (removed.empty() && changed.empty()) return {};

    platform::SettingsStore::Transaction change(store);
    if (!change.started()) return change.started();
    for (const auto& name : removed)
        if (auto st = store.deleteValue(section, name); !st) return st;
    for (const ChannelGroup* g : changed) {
        if (auto st = store.saveString(section, storedName(g->Name), groupListText(g->Channels)); !st)
            return st;
    }
    return change.commit();
}

platform::Status SaveChannelsOn(platform::SettingsStore& store, std::string_view section,
                                const core::OutingRecord& outing) {
    std::string list;
    if (outing.CurrentLap >= 0 && static_cast<std::size_t>(outing.CurrentLap) < outing.Laps.size()) {
        const auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
        for (std::size_t k = 0; k < outing.Channels.size() && k < lap.Channels.size(); ++k) {
            if (lap.Channels[k].Shown) list += platform::fetchText(outing.Channels[k].ShortName) + ",";
        }
    }
    return store.saveString(analysisSection(section), "Channels", list);
}

}  // namespace analysis::mainwindow
