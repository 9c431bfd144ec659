/*
 * Switches the folder between showing single laps and showing each loaded outing as one trace
 * drawn from lap 0. The toggle sets LapsDisplayed, lets the enter or leave step move the shown
 * flags, colours and current lap, then clears the channel caches before the tree and the menu are
 * updated. RememberedLap links the two directions: entering stores the current lap there and
 * leaving goes back to it.
 */
#include "analysis/plot/entire_outing.h"

#include "analysis/core/channel_caches.h"

namespace analysis::plot {

namespace {

void resetZoomStarts(core::FolderRecord& folder) {
    folder.DistanceZoomRange.Start = 0;
    folder.DistanceZoomUndoCount = 0;
    folder.TimeZoomRange.Start = 0;
    folder.TimeZoomUndoCount = 0;
}

// Lap `to` takes the shown flags and colours of lap `from`'s channels.
bool copyChannels(core::OutingRecord& outing, std::int16_t from, std::int16_t to) {
    for (std::int16_t k = 0; k < outing.ChannelCount; ++k) {
        core::LapChannelRecord* source = core::lapChannelAt(outing, from, k);
        core::LapChannelRecord* target = core::lapChannelAt(outing, to, k);
        // A missing channel record ends the copy with false; channels before it have already been
        // copied.
        if (!source || !target) return false;
        target->Shown = source->Shown;
        target->ColourIndex = source->ColourIndex;
    }
    return true;
}

}  // namespace

void EnterEntireOuting(const PlotContext& context) {
    core::FolderRecord& folder = context.folder();
    for (auto& outing : folder.Outings) {
        if (outing.Loaded == 0) continue;
        const std::int16_t c = outing.CurrentLap;
        core::LapRecord* first = core::lapAt(outing, 0);
        if (!first) continue;
        first->Shown = core::kTrue;
        // Must run before the loop below, which clears the channel flags of lap c when that lap is
        // shown.
        if (!copyChannels(outing, c, 0)) continue;
        for (std::int16_t l = 1; l < outing.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(outing, l);
            // Laps already hidden are passed over, so their channel flags stay as they were.
            if (!lap || lap->Shown == 0) continue;
            for (auto& record : lap->Channels) record.Shown = core::kFalse;
            lap->Shown = core::kFalse;
        }
        outing.RememberedLap = c;
        outing.CurrentLap = 0;
        resetZoomStarts(folder);
    }
}

void LeaveEntireOuting(const PlotContext& context) {
    core::FolderRecord& folder = context.folder();
    for (auto& outing : folder.Outings) {
        if (outing.Loaded == 0) continue;
        const std::int16_t c = outing.CurrentLap;
        const std::int16_t r = outing.RememberedLap;
        core::LapRecord* current = core::lapAt(outing, c);
        core::LapRecord* remembered = core::lapAt(outing, r);
        // A successful copy also proves that every channel record of lap c exists, so the loop
        // below uses them unchecked.
        if (!current || !remembered || !copyChannels(outing, c, r)) continue;
        if (r != c) {
            for (std::int16_t k = 0; k < outing.ChannelCount; ++k)
                core::lapChannelAt(outing, c, k)->Shown = core::kFalse;
        }
        // Hide first, then show: when r equals c both pointers name the same lap, and the other
        // order would leave it hidden.
        current->Shown = core::kFalse;
        remembered->Shown = core::kTrue;
        outing.CurrentLap = r;
    }
    resetZoomStarts(folder);
}

void ToggleEntireOuting(const PlotContext& context, std::int16_t groupLaps, const EntireOutingCalls& calls) {
    core::FolderRecord& folder = context.folder();
    if (folder.LapsDisplayed != core::kEntireOuting) {
        folder.LapsDisplayed = core::kEntireOuting;
        EnterEntireOuting(context);
    } else {
        folder.LapsDisplayed = groupLaps;
        LeaveEntireOuting(context);
    }
    core::ClearAllChannelCaches(folder);
    if (calls.loadTreeData) calls.loadTreeData();
    if (calls.checkMenu) calls.checkMenu(folder.LapsDisplayed == core::kEntireOuting);
}

}  // namespace analysis::plot
