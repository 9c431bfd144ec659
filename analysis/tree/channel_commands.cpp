// Which channels of the current folder are shown, in which laps and colours. A channel picked
// in the current outing is found in every other outing by its short name.

#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/tree/outing_tree.h"

namespace analysis::tree {

using core::kFalse;
using core::kTrue;

namespace {

// The colour rule of the global commands: the channel's own colour in the first shown lap,
// then one palette step on for every further trace shown.
struct ColourRun {
    bool FirstLapDone = false;
    std::int16_t Last = 0;
    // Until the caller sets FirstLapDone, each channel gives its own index; after that each call
    // steps on from Last. With channels coloured 4 and 7, the first lap gets 4 and 7, and the
    // second gets the palette step after 7 and then the one after that.
    std::int32_t next(const core::ChannelRecord& channel) {
        Last = FirstLapDone ? plot::NextPaletteIndex(Last) : channel.ColourIndex;
        return Last;
    }
};

// The length is given because the name is a fixed field of 16 characters: the result has all 16,
// padding included, and does not depend on a terminating null.
std::string shortNameOf(const core::ChannelRecord& c) { return std::string(c.ShortName.data(), 16); }

}  // namespace

void OutingTree::AddAnotherChannel() {
    // Checked before the picker opens, so the user is not asked to choose channels that have
    // nowhere to go.
    if (!core::IsOutingLoaded(folder())) {
        if (m_services.Message) m_services.Message(core::kNoOutingLoadedText, "Add Channels");
        return;
    }
    if (!m_services.PickChannels) return;
    const auto names = m_services.PickChannels("Add Channel(s) to Lap");
    if (!names) return;
    showInCurrentLap(*names);
}

void OutingTree::ReplaceCurrentChannel() {
    if (!m_services.PickChannels) return;
    const auto names = m_services.PickChannels("Replace Channel in Lap");
    if (!names) return;
    core::OutingRecord* o = currentOutingRecord();
    if (!o) return;
    // Hidden before the new channels are shown, so picking the same channel again leaves it
    // visible.
    if (core::LapChannelRecord* old = core::lapChannelAt(*o, o->CurrentLap, folder().CurrentChannel))
        old->Shown = kFalse;
    showInCurrentLap(*names);
}

void OutingTree::showInCurrentLap(const std::vector<std::string>& names) {
    if (core::OutingRecord* o = currentOutingRecord()) {
        for (const std::string& name : names) {
            // A name this outing does not have is skipped. The last one found becomes the current
            // channel: with A, B and C picked and C missing, it is B.
            const std::int16_t i = plot::FindChannel(*o, name);
            core::LapChannelRecord* lc = i < 0 ? nullptr : core::lapChannelAt(*o, o->CurrentLap, i);
            if (!lc) continue;
            lc->Shown = kTrue;
            folder().CurrentChannel = i;
        }
    }
    LoadTreeData();
}

void OutingTree::AddGlobalChannels() {
    if (!m_services.PickChannels) return;
    const auto names = m_services.PickChannels("Add Channel(s) to all Outings");
    if (!names) return;
    // One run serves all the outings, so traces in later outings go on through the palette instead
    // of starting again.
    ColourRun colours;
    for (core::OutingRecord& o : folder().Outings) {
        if (!o.Loaded) continue;
        for (std::int16_t l = 0; l < o.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(o, l);
            // Only laps already shown take the channels; hidden laps stay hidden and use up no
            // palette steps.
            if (!lap || !lap->Shown) continue;
            for (const std::string& name : *names) {
                const std::int16_t i = plot::FindChannel(o, name);
                core::LapChannelRecord* lc = i < 0 ? nullptr : core::lapChannelAt(o, l, i);
                if (!lc) continue;
                lc->Shown = kTrue;
                lc->ColourIndex = colours.next(o.Channels[static_cast<std::size_t>(i)]);
            }
            // Set after the whole name loop, so all the channels added to the first shown lap keep
            // their own colours.
            colours.FirstLapDone = true;
        }
    }
    LoadTreeData();
}

void OutingTree::ReplaceAllChannels() {
    if (!m_services.PickChannels) return;
    const auto names = m_services.PickChannels("Replace All Channel(s) in Outings");
    if (!names) return;
    core::FolderRecord& f = folder();
    ColourRun colours;
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
        if (!o.Loaded) continue;
        for (std::int16_t l = 0; l < o.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(o, l);
            if (!lap || !lap->Shown) continue;
            // Everything in the lap is hidden first, so it ends up showing just the picked
            // channels that this outing has.
            for (core::LapChannelRecord& lc : lap->Channels) lc.Shown = kFalse;
            for (const std::string& name : *names) {
                const std::int16_t i = plot::FindChannel(o, name);
                core::LapChannelRecord* lc = i < 0 ? nullptr : core::lapChannelAt(o, l, i);
                if (!lc) continue;
                lc->Shown = kTrue;
                lc->ColourIndex = colours.next(o.Channels[static_cast<std::size_t>(i)]);
                // A channel index is only good within its own outing, so the current channel is
                // taken from the current outing alone. The last name found there wins.
                if (s == f.CurrentOuting) f.CurrentChannel = i;
            }
            colours.FirstLapDone = true;
        }
    }
    LoadTreeData();
}

void OutingTree::ReplaceGlobalChannel() {
    if (!m_services.PickChannels) return;
    const auto names = m_services.PickChannels("Replace Channel in all Outings");
    if (!names || names->empty()) return;
    core::FolderRecord& f = folder();
    core::OutingRecord* current = currentOutingRecord();
    const core::ChannelRecord* oldChannel = current ? core::channelAt(*current, f.CurrentChannel) : nullptr;
    if (!oldChannel) return;
    // The name is taken before the loop because the channel may sit at another index in other
    // outings; the text is what links them.
    const std::string oldName = shortNameOf(*oldChannel);
    // Just the first picked name is used, since one channel takes the place of one.
    const std::string& chosen = names->front();
    ColourRun colours;
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
        if (!o.Loaded) continue;
        const std::int16_t oldIndex = plot::FindChannel(o, oldName);
        // An outing without the old channel has nothing to replace and keeps its laps as they are.
        if (oldIndex < 0) continue;
        for (std::int16_t l = 0; l < o.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(o, l);
            if (!lap || !lap->Shown) continue;
            core::LapChannelRecord* old = core::lapChannelAt(o, l, oldIndex);
            // Only laps that were showing the old channel get the new one; a shown lap without it
            // is left alone.
            if (old && old->Shown) {
                // Hidden before the new channel is shown, so choosing the old channel again leaves
                // it visible.
                old->Shown = kFalse;
                const std::int16_t i = plot::FindChannel(o, chosen);
                if (core::LapChannelRecord* lc = i < 0 ? nullptr : core::lapChannelAt(o, l, i)) {
                    lc->Shown = kTrue;
                    lc->ColourIndex = colours.next(o.Channels[static_cast<std::size_t>(i)]);
                    if (s == f.CurrentOuting) f.CurrentChannel = i;
                }
            }
            colours.FirstLapDone = true;
        }
    }
    LoadTreeData();
}

void OutingTree::DeleteCurrentChannel() {
    if (!core::IsOutingLoaded(folder())) return;
    core::OutingRecord* o = currentOutingRecord();
    if (!o || !o->Loaded) return;
    const std::int16_t slot = session().CurrentOuting;
    if (core::LapChannelRecord* lc = core::lapChannelAt(*o, o->CurrentLap, folder().CurrentChannel))
        lc->Shown = kFalse;
    // The deletion widens only as far as needed. While the lap still has a channel to make
    // current, the work ends here; otherwise the lap is hidden, and if the outing then has no lap
    // to make current, the outing goes too. Deleting the one channel of the one shown lap thus
    // removes the outing.
    if (FindCurrentChannel(slot, o->CurrentLap)) {
        LoadTreeData();
        return;
    }
    if (core::LapRecord* lap = core::lapAt(*o, o->CurrentLap)) lap->Shown = kFalse;
    if (FindCurrentLap(slot)) {
        LoadTreeData();
        return;
    }
    DeleteCurrentOuting(slot);
}

void OutingTree::DeleteGlobalChannel() {
    core::FolderRecord& f = folder();
    core::OutingRecord* current = currentOutingRecord();
    const core::ChannelRecord* channel = current ? core::channelAt(*current, f.CurrentChannel) : nullptr;
    if (!core::IsOutingLoaded(f) || !channel) return;
    // A copy, because the outing the name comes from may itself be removed inside the loop.
    const std::string name = shortNameOf(*channel);
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        core::OutingRecord& o = f.Outings[static_cast<std::size_t>(s)];
        if (!o.Loaded) continue;
        const std::int16_t i = plot::FindChannel(o, name);
        if (i < 0) continue;
        for (std::int16_t l = 0; l < o.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(o, l);
            if (!lap || !lap->Shown) continue;
            if (core::LapChannelRecord* lc = core::lapChannelAt(o, l, i)) lc->Shown = kFalse;
            // A lap left with no channel to show is hidden, which is what lets the check after the
            // loop tell that the outing has nothing left.
            if (!FindCurrentChannel(s, l)) lap->Shown = kFalse;
        }
        if (!FindCurrentLap(s)) {
            // Unloads without its own refresh: the one refresh comes at the end.
            if (s == f.DatumOuting) f.DatumOuting = -1;
            f.ReportsOutOfDate = kTrue;
            removeOutingRecords(s);
            // Run after the removal, so the slot just emptied is no longer a candidate for the
            // current outing.
            FindCurrentOuting();
            // The windows close only when no loaded outing could be made current; otherwise they
            // stay for the final refresh.
            if (!core::IsOutingLoaded(f)) CloseOpenWindows();
        }
    }
    LoadTreeData();
}

void OutingTree::ShowAvailableChannel(std::int16_t channel) {
    core::OutingRecord* o = currentOutingRecord();
    core::LapChannelRecord* lc = o ? core::lapChannelAt(*o, o->CurrentLap, channel) : nullptr;
    // Covers both a missing outing and a channel the current lap does not hold, so the index needs
    // no check of its own.
    if (!lc) return;
    lc->Shown = kTrue;
    folder().CurrentChannel = channel;
    LoadTreeData();
}

}  // namespace analysis::tree
