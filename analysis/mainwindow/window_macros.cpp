/*
 * Saves and restores numbered snapshots of a folder's window layouts and shown channels, and
 * applies a channel group to the current lap. SaveMacro writes a name, one subsection for each
 * open window kind and the channel list inside a single store transaction. RestoreMacro reads the
 * same section back: it closes the windows, loads the layouts, then replaces the Shown flags lap
 * by lap. Both ways of showing channels go by name, because a channel's index can differ between
 * outings, and both move the folder's CurrentChannel to the last channel they find.
 */
#include "analysis/mainwindow/window_macros.h"

#include <algorithm>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/window_layout.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"

namespace analysis::mainwindow {
namespace {

// A channel name as groups compare it: its first 16 characters, trailing blanks removed, upper-cased.
std::string groupKey(std::string_view name) {
    return platform::upperCase(std::string(platform::trimRight(fixedText(name, kGroupChannelLength))));
}

// The key must already have gone through groupKey, since only the outing's side is converted here.
// The first match wins, so of two channels that agree in their first 16 characters the lower index
// is returned.
std::int16_t findGroupChannel(const core::OutingRecord& outing, const std::string& key) {
    for (std::size_t c = 0; c < outing.Channels.size(); ++c) {
        if (groupKey(platform::fetchText(outing.Channels[c].ShortName)) == key)
            return static_cast<std::int16_t>(c);
    }
    return -1;
}

}  // namespace

std::string macroSection(int number) { return "Macro" + std::to_string(number); }

std::optional<std::string> macroName(const platform::SettingsStore& store, int number) {
    return store.find(analysisSection(macroSection(number)), "Name");
}

// SaveMacro writes Name whatever windows are open, so a macro saved with none of them open still
// counts as saved.
bool macroSaved(const platform::SettingsStore& store, int number) {
    return !store.getAllSettings(analysisSection(macroSection(number))).empty();
}

platform::Status SaveMacro(platform::SettingsStore& store, int number, std::string_view name,
                           const FolderWindowRegistry& windows, const core::OutingRecord& outing) {
    const std::string section = macroSection(number);
    // The old macro goes only with the new one written: one change, or none of it.
    platform::SettingsStore::Transaction change(store);
    if (!change.started()) return change.started();
    // Deleting first keeps a value that the new macro does not write from being left over from the
    // old one.
    if (auto st = store.deleteSection(analysisSection(section)); !st) return st;
    if (auto st = store.saveString(analysisSection(section), "Name", name); !st) return st;
    for (WindowKind k : kMacroKinds) {
        if (!windows.isOpen(k)) continue;
        // For macro 3 this gives "Macro3\" and the kind's subsection. It is passed on without
        // analysisSection, unlike the names given to the store directly above.
        const std::string sub = section + "\\" + std::string(macroSubsection(k));
        if (auto st = SaveActiveWindowLayout(store, sub, windows.layout(k)); !st) return st;
    }
    if (auto st = SaveChannelsOn(store, section, outing); !st) return st;
    return change.commit();
}

void CloseMacroWindows(int folder, FolderWindowRegistry& windows, WindowHost& host) {
    // The order comes from kCloseOrder and the choice from kMacroKinds, so a kind has to be in
    // both lists to be closed here.
    for (WindowKind k : kCloseOrder) {
        if (std::find(kMacroKinds.begin(), kMacroKinds.end(), k) == kMacroKinds.end()) continue;
        host.closeWindow(folder, k);
        windows.layout(k).Active = core::kFalse;
    }
}

std::optional<core::UserMessage> RestoreMacro(core::AnalysisSession& session,
                                              const platform::SettingsStore& store,
                                              FolderWindowRegistry& windows, WindowHost& host, int number,
                                              const std::function<void()>& loadTreeData) {
    if (!macroSaved(store, number)) return core::UserMessage{kOpenMacroTitle, kNoMacroChannelsText};
    const std::string section = macroSection(number);
    const int folderIndex = session.CurrentFolder;
    core::FolderRecord& folder = session.currentFolder();
    // Closing clears the Active flags, so it has to come before the stored layouts are read.
    CloseMacroWindows(folderIndex, windows, host);
    windows.SetOpenWindows(store, section);

    auto shownLaps = [](core::OutingRecord& outing) {
        std::vector<core::LapRecord*> laps;
        // LapCount and the size of Laps both bound the walk, so a count larger than the vector
        // cannot index past its end.
        for (std::int16_t l = 0; l < outing.LapCount && static_cast<std::size_t>(l) < outing.Laps.size();
             ++l) {
            if (outing.Laps[static_cast<std::size_t>(l)].Shown)
                laps.push_back(&outing.Laps[static_cast<std::size_t>(l)]);
        }
        return laps;
    };
    // Hiding is finished in all loaded outings before any name is looked up, so the shown channels
    // end up as the stored list alone.
    for (auto& outing : folder.Outings) {
        if (!outing.Loaded) continue;
        for (core::LapRecord* lap : shownLaps(outing)) {
            for (auto& channel : lap->Channels) channel.Shown = core::kFalse;
        }
    }
    const std::string list = store.getString(analysisSection(section), "Channels");
    for (const std::string& name : parseGroupList(list)) {
        for (std::size_t slot = 0; slot < folder.Outings.size(); ++slot) {
            core::OutingRecord& outing = folder.Outings[slot];
            if (!outing.Loaded) continue;
            const std::int16_t idx = plot::FindChannel(outing, name);
            if (idx == -1) continue;
            for (core::LapRecord* lap : shownLaps(outing)) {
                // The index comes from the outing's channel table, and a lap may hold fewer
                // channels than that table.
                if (static_cast<std::size_t>(idx) < lap->Channels.size())
                    lap->Channels[static_cast<std::size_t>(idx)].Shown = core::kTrue;
            }
            folder.CurrentChannel = idx;
        }
    }
    if (loadTreeData) loadTreeData();
    return std::nullopt;
}

GroupApplied ApplyChannelGroup(core::AnalysisSession& session, const ChannelGroupTable& groups, int index) {
    core::FolderRecord& folder = session.currentFolder();
    if (!core::IsOutingLoaded(folder)) return GroupApplied::NoOutingLoaded;
    if (index < 0 || static_cast<std::size_t>(index) >= groups.Groups.size())
        return GroupApplied::NoChannelFound;
    const ChannelGroup& group = groups.Groups[static_cast<std::size_t>(index)];
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    // This trial search runs before anything is hidden, so a group with no match leaves the lap's
    // channels as they were.
    const bool any = std::any_of(group.Channels.begin(), group.Channels.end(), [&](const std::string& name) {
        return findGroupChannel(outing, groupKey(name)) != -1;
    });
    if (!any || outing.CurrentLap < 0 || static_cast<std::size_t>(outing.CurrentLap) >= outing.Laps.size())
        return GroupApplied::NoChannelFound;
    auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
    for (auto& channel : lap.Channels) channel.Shown = core::kFalse;
    for (const std::string& name : group.Channels) {
        const std::int16_t c = findGroupChannel(outing, groupKey(name));
        if (c == -1 || static_cast<std::size_t>(c) >= lap.Channels.size()) continue;
        lap.Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
        // The lap's channel takes the colour held in the outing's channel table, replacing the one
        // it had.
        lap.Channels[static_cast<std::size_t>(c)].ColourIndex =
            outing.Channels[static_cast<std::size_t>(c)].ColourIndex;
        folder.CurrentChannel = c;
    }
    return GroupApplied::Shown;
}

}  // namespace analysis::mainwindow
