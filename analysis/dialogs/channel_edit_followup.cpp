/*
 * Brings what is derived from the channel table back in line after an edit: event lanes first,
 * then sample caches and trace colours, outing by outing. Folders not in use and outings not
 * loaded are passed over.
 */
#include "analysis/dialogs/channel_edit_followup.h"

#include "analysis/core/channel_caches.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/axis_channel.h"

namespace analysis::dialogs {

void FollowChannelEdits(const plot::PlotContext& context) {
    plot::GetEventCount(context);
    // Each folder is walked in place: the folder and outing slot the user works in stay current.
    for (core::FolderRecord& folder : context.session.Folders) {
        if (folder.InUse == core::kFalse) continue;
        for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
            core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
            if (outing.Loaded == core::kFalse) continue;
            core::ClearOutingCache(folder, slot);
            for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                core::LapChannelRecord* trace = core::lapChannelAt(outing, outing.CurrentLap, c);
                // A missing lap record ends this outing's loop. The size test guards the read of
                // Channels below when ChannelCount is larger than the table.
                if (!trace || static_cast<std::size_t>(c) >= outing.Channels.size()) break;
                trace->ColourIndex = outing.Channels[static_cast<std::size_t>(c)].ColourIndex;
            }
        }
    }
}

}  // namespace analysis::dialogs
