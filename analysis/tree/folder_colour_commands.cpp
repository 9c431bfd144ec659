// Folder commands (a new folder with its first outing; deleting the current folder, the later
// folders moving down with their window layouts), the colour commands, and the scale, FFT
// and event dialogs of the current channel.

#include "analysis/core/channel_caches.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/tree/outing_tree.h"
#include "platform/core/cp1252.h"

namespace analysis::tree {

using core::kFalse;
using core::kTrue;

namespace {

// The tab count is also the index of the next folder. With 14 tabs the new folder takes index 14
// and is the fifteenth; with 15 the command refuses.
constexpr int kMaximumFolderTabs = 15;

}  // namespace

void OutingTree::AddAnotherFolder() {
    if (!m_services.InputBox || !m_services.PickFiles) return;
    const auto name = m_services.InputBox("Enter name for the new folder", "New Folder", "new");
    if (!name || name->empty()) return;
    const auto files = m_services.PickFiles("Add New Folder");
    if (!files) return;
    // Only a missing answer cancels the command. An empty list goes on with an empty path and
    // makes a folder with no outing opened in it.
    const std::string path = files->empty() ? std::string() : files->front();
    // Without a tab count one tab is assumed, so the new folder takes index 1.
    const int n = m_services.FolderTabCount ? m_services.FolderTabCount() : 1;
    if (n >= kMaximumFolderTabs) {
        if (m_services.Message) m_services.Message("Maximum number of Folders loaded", "New Folder");
        return;
    }
    // OpenOutingFile takes a path and no folder, so the session is pointed at the new folder for
    // the load, and these two values allow it to be put back.
    const std::int16_t folderBefore = session().CurrentFolder;
    const std::int16_t outingBefore = session().CurrentOuting;
    core::FolderRecord& f = session().Folders[static_cast<std::size_t>(n)];
    // Trimmed first and then cut, so a name of 20 characters keeps its first 16.
    f.FolderName = std::string(platform::trimRight(*name).substr(0, 16));
    f.InUse = kTrue;
    if (m_services.AddFolderTab) m_services.AddFolderTab(n);
    session().CurrentFolder = static_cast<std::int16_t>(n);
    session().CurrentOuting = 0;
    if (!path.empty() && m_services.OpenOutingFile && m_services.OpenOutingFile(path)) {
        core::OutingRecord& o = f.Outings[0];
        o.CurrentLap = o.FastLap;
        // The outing opens on its fast lap with the speed channel, or with channel 0 when the
        // lookup gives a negative index.
        const std::int16_t speed = o.specialChannel(core::ChannelType::SystemSpeed);
        f.CurrentChannel = speed < 0 ? 0 : speed;
        if (core::LapRecord* lap = core::lapAt(o, o.CurrentLap)) lap->Shown = kTrue;
        if (auto* lc = core::lapChannelAt(o, o.CurrentLap, f.CurrentChannel)) lc->Shown = kTrue;
    } else {
        session().CurrentOuting = outingBefore;
    }
    // Put back before the tab is selected, so the switch to the new folder starts from the one the
    // user was in.
    session().CurrentFolder = folderBefore;
    if (m_services.SelectFolderTab) m_services.SelectFolderTab(n);
}

void OutingTree::DeleteCurrentFolder() {
    const std::int16_t c = session().CurrentFolder;
    auto& folders = session().Folders;
    folders[static_cast<std::size_t>(c)].InUse = kFalse;
    if (m_services.CloseFolderWindows) m_services.CloseFolderWindows(c);
    // Goes upwards so that each folder is copied down before its own place is overwritten:
    // deleting folder 2 moves 3 into 2, then 4 into 3. The window layouts move in step with the
    // records.
    for (int i = c; i < core::kFolderCount - 1; ++i) {
        folders[static_cast<std::size_t>(i)] = folders[static_cast<std::size_t>(i + 1)];
        if (m_services.MoveFolderLayouts) m_services.MoveFolderLayouts(i + 1, i);
    }
    // The state is saved after the move and before it is read back; the other way round, the read
    // would bring in the state from before the deletion.
    if (m_services.SaveLastState) m_services.SaveLastState();
    if (m_services.RemoveTabsAfterFirst) m_services.RemoveTabsAfterFirst();
    if (m_services.ReadLastState) m_services.ReadLastState();
    session().CurrentFolder = 0;
    session().CurrentOuting = 0;
    // Folder 0 is marked in use whatever moved into it, so one remains even after the only folder
    // is deleted.
    folders[0].InUse = kTrue;
    // Must come before the tab selection, which would otherwise run with the setting still as it
    // was.
    if (m_services.SetSwitchSavesFolder) m_services.SetSwitchSavesFolder(false);
    if (m_services.SelectFolderTab) m_services.SelectFolderTab(0);
}

void OutingTree::ChangeChannelColor() {
    core::OutingRecord* o = currentOutingRecord();
    core::LapChannelRecord* lc = o ? core::lapChannelAt(*o, o->CurrentLap, folder().CurrentChannel) : nullptr;
    if (!lc || !m_services.PickChannelColor) return;
    const auto old = static_cast<std::int16_t>(lc->ColourIndex);
    const std::int16_t chosen = m_services.PickChannelColor(old, -1);
    if (chosen == old) return;
    lc->ColourIndex = chosen;
    // The channel's own colour changes along with this lap's, so the commands for all outings
    // start from the new colour in their first shown lap.
    o->Channels[static_cast<std::size_t>(folder().CurrentChannel)].ColourIndex = chosen;
    if (m_services.RedrawFolderWindows) m_services.RedrawFolderWindows();
}

void OutingTree::ChangeLapColor() {
    core::OutingRecord* o = currentOutingRecord();
    core::LapRecord* lap = o ? core::lapAt(*o, o->CurrentLap) : nullptr;
    if (!lap || !m_services.PickChannelColor) return;
    const std::int16_t chosen = m_services.PickChannelColor(-1, 0);
    // A negative result means no choice. It must be caught before the cast below, which would turn
    // -1 into 65535.
    if (chosen < 0) return;
    lap->LapColourIndex = static_cast<std::uint16_t>(chosen);
    LoadTreeData();
}

void OutingTree::UndoLapColor() {
    core::OutingRecord* o = currentOutingRecord();
    // The special index makes the lap fall back to its channels' own colours, undoing both the lap
    // and the outing colour commands.
    if (core::LapRecord* lap = o ? core::lapAt(*o, o->CurrentLap) : nullptr)
        lap->LapColourIndex = core::kOwnChannelColours;
    LoadTreeData();
}

void OutingTree::ChangeOutingColor() {
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded || !m_services.PickChannelColor) return;
    const std::int16_t chosen = m_services.PickChannelColor(-1, 0);
    if (chosen < 0) return;
    // Hidden laps take the colour too, so a lap shown later matches the rest of the outing.
    for (std::int16_t l = 0; l < o->LapCount; ++l) {
        if (core::LapRecord* lap = core::lapAt(*o, l))
            lap->LapColourIndex = static_cast<std::uint16_t>(chosen);
    }
    LoadTreeData();
}

void OutingTree::GraphScalings() {
    const std::int16_t channel = folder().CurrentChannel;
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded || !core::channelAt(*o, channel)) return;
    // With a frequency window active, the same command leads to the FFT dialog instead, as the
    // scale dialog does not apply there.
    if (m_context.globals.ActiveWindowType == plot::kFrequency) {
        FFTGraphScalings();
        return;
    }
    if (!m_services.EditScale) return;
    const auto edit = m_services.EditScale(channel);
    if (!edit) return;
    // Counted again after every confirmed edit, before the redraw, even when the filters did not
    // change.
    GetEventCount();
    if (edit->FiltersChanged) {
        core::FolderRecord& f = folder();
        const std::string name(o->Channels[static_cast<std::size_t>(channel)].ShortName.data(), 16);
        for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
            const core::OutingRecord& other = f.Outings[static_cast<std::size_t>(s)];
            if (!other.Loaded) continue;
            const std::int16_t i = plot::FindChannel(other, name);
            // Cached data made with the old filters would otherwise still be drawn. The channel is
            // looked up by name, since its index may differ between outings.
            if (i >= 0) core::ClearChannelCache(f, s, i);
            // This upper range is cleared in each loaded outing, even one without the named
            // channel. The end is included: with 20 logged channels and a count of 26, indexes 23
            // to 26 are cleared.
            for (std::int16_t k = static_cast<std::int16_t>(other.LoggedChannelCount + 3);
                 k <= other.ChannelCount; ++k)
                core::ClearChannelCache(f, s, k);
        }
    }
    if (m_services.RedrawFolderWindows) m_services.RedrawFolderWindows();
}

void OutingTree::FFTGraphScalings() {
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded || !core::channelAt(*o, folder().CurrentChannel) || !m_services.EditFft) return;
    // The redraw depends on EditFft returning true; a cancelled dialog leaves the windows as they
    // are.
    if (m_services.EditFft(folder().CurrentChannel) && m_services.RedrawFolderWindows)
        m_services.RedrawFolderWindows();
}

void OutingTree::GraphEvents() {
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded || !core::channelAt(*o, folder().CurrentChannel) || !m_services.EditEvents) return;
    if (!m_services.EditEvents(folder().CurrentChannel)) return;
    // The events have just been edited, so the count is renewed before the windows are drawn.
    GetEventCount();
    if (m_services.RedrawFolderWindows) m_services.RedrawFolderWindows();
}

}  // namespace analysis::tree
