#include "analysis/mainwindow/new_data.h"

#include <cctype>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"

namespace analysis::mainwindow {
namespace {

bool noticeSet(const platform::SettingsStore& store, const char* section) {
    auto v = store.find(section, "New");
    if (!v) return false;
    auto b = parseBool(*v);
    return b && *b;
}

void pickUp(core::AnalysisSession& session, platform::SettingsStore& store, const char* section,
            std::int16_t core::FolderRecord::*wants, const PickUpSteps& steps) {
    // "New" is cleared first: a file that fails to load is not tried again at every tick.
    (void)store.saveString(section, "New", "False");
    for (int f = 0; f < core::kFolderCount; ++f) {
        core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(f)];
        if (!folder.InUse || !core::IsOutingLoaded(folder) || !(folder.*wants)) continue;
        session.CurrentFolder = static_cast<std::int16_t>(f);
        session.CurrentOuting = folder.CurrentOuting;
        const std::string file = store.getString(section, "File", "");
        if (steps.LoadNewOuting) steps.LoadNewOuting(file);
        if (steps.LoadTreeData) steps.LoadTreeData();
    }
}

// The channel name as channels are matched: first 16 characters, trailing blanks removed,
// upper case.
std::string channelKey(const std::array<char, 32>& name) {
    std::string s = trimRight(platform::fetchText(std::span<const char>(name.data(), 16)));
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool PollNewData(core::AnalysisSession& session, platform::SettingsStore& store, ReentryGuard& guard,
                 const PickUpSteps& steps) {
    if (guard.busy()) return false;
    ReentryGuard::Scope scope(guard);
    const std::int16_t folder = session.CurrentFolder;
    const std::int16_t outing = session.CurrentOuting;
    if (noticeSet(store, kDownloadNotice)) {
        pickUp(session, store, kDownloadNotice, &core::FolderRecord::UpdateOnNewData, steps);
    }
    if (noticeSet(store, kTelemetryNotice)) {
        pickUp(session, store, kTelemetryNotice, &core::FolderRecord::UpdateOnTelemetry, steps);
    }
    session.CurrentFolder = folder;
    session.CurrentOuting = outing;
    return true;
}

core::OpenOutcome LoadNewOuting(core::AnalysisSession& session, const std::string& path,
                                core::OutingOpenServices& services) {
    core::FolderRecord& folder = session.currentFolder();
    const auto slot = static_cast<std::size_t>(session.CurrentOuting);
    std::vector<std::string> shown;
    const core::OutingRecord& old = folder.Outings[slot];
    if (old.Loaded && old.CurrentLap >= 0 && static_cast<std::size_t>(old.CurrentLap) < old.Laps.size()) {
        const auto& lap = old.Laps[static_cast<std::size_t>(old.CurrentLap)];
        for (std::size_t c = 0; c < lap.Channels.size() && c < old.Channels.size(); ++c) {
            if (lap.Channels[c].Shown) shown.push_back(channelKey(old.Channels[c].ChannelName));
        }
    }
    core::OpenOutcome outcome = core::OpenOutingFile(session, path, services);
    if (!outcome.Opened) return outcome;
    core::OutingRecord& fresh = folder.Outings[slot];
    fresh.CurrentLap = folder.LapsDisplayed == core::kEntireOuting ? 0 : fresh.FastLap;
    if (fresh.CurrentLap < 0 || fresh.CurrentLap > fresh.LapCount) fresh.CurrentLap = 0;
    auto& lap = fresh.Laps[static_cast<std::size_t>(fresh.CurrentLap)];
    lap.Shown = core::kTrue;
    for (std::size_t c = 0; c < lap.Channels.size() && c < fresh.Channels.size(); ++c) {
        const std::string key = channelKey(fresh.Channels[c].ChannelName);
        for (const auto& s : shown) {
            if (s == key) lap.Channels[c].Shown = core::kTrue;
        }
    }
    return outcome;
}

}  // namespace analysis::mainwindow
