/*
 * Turns an outing's hidden-lap flags into list lines and tick marks, writes the ticks back, and
 * applies a lap grouping to the folder. A lap's span is the gap between its own beacon time and
 * the next record's, so the line list needs one record more than there are laps. Ticks travel by
 * index, in the order of the outing's laps.
 */
#include "analysis/laps/lap_hiding.h"

#include <algorithm>
#include <limits>

#include "analysis/core/channel_caches.h"
#include "analysis/laps/lap_lines.h"
#include "analysis/plot/entire_outing.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::laps {

std::vector<std::string> hiddenLapLines(const core::OutingRecord& outing, const core::TrackState& track) {
    std::vector<std::string> lines;
    const bool bySpeed = track.TrackLapTimeOption != 0;
    for (std::int16_t i = 0; i < outing.LapCount && static_cast<std::size_t>(i) + 1 < outing.Laps.size();
         ++i) {
        // Widened to 64 bits so that two extreme beacon times cannot overflow the subtraction.
        const std::int64_t t =
            static_cast<std::int64_t>(outing.Laps[static_cast<std::size_t>(i) + 1].BeaconTime) -
            outing.Laps[static_cast<std::size_t>(i)].BeaconTime;
        std::string text;
        if (!bySpeed) {
            text = shared::FormatMinutesSeconds(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                t, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        } else if (t <= 0) {
            text = " --- ";
        } else {
            // 3,600,000 ms make an hour, so a length of 5 lapped in 90,000 ms shows as 200.
            text = shared::FormatValue(static_cast<float>(static_cast<double>(track.TrackLengthDisplay) *
                                                          3600000.0 / static_cast<double>(t)));
        }
        lines.push_back(lapLine(outing.CountedLaps + i, text));
    }
    return lines;
}

std::vector<bool> hiddenLaps(const core::OutingRecord& outing) {
    std::vector<bool> hidden;
    for (std::int16_t i = 0; i < outing.LapCount && static_cast<std::size_t>(i) < outing.Laps.size(); ++i)
        hidden.push_back(outing.Laps[static_cast<std::size_t>(i)].Hidden != 0);
    return hidden;
}

void SetHiddenLaps(core::OutingRecord& outing, const std::vector<bool>& ticked) {
    // A tick list shorter than the laps leaves the laps past its end as they were.
    for (std::size_t i = 0; i < ticked.size() && i < outing.Laps.size(); ++i)
        outing.Laps[i].Hidden = ticked[i] ? core::kTrue : core::kFalse;
}

std::int16_t groupLapsFromText(std::string_view text) {
    const double n = platform::roundHalfEven(platform::Val(text));
    // A text that is no number reads as 0, and NaN fails both comparisons: either way 1.
    if (!(n >= 1)) return 1;
    // 2.5 gives 2 and 300 ends at 255, which keeps the cast in range.
    return static_cast<std::int16_t>(std::min(n, 255.0));
}

void ApplyLapGrouping(const plot::PlotContext& context, const LapGrouping& grouping) {
    core::FolderRecord& folder = context.folder();
    folder.Options.GroupLaps = grouping.GroupLaps;
    if (grouping.EntireOuting) {
        folder.LapsDisplayed = core::kEntireOuting;
        plot::EnterEntireOuting(context);
    } else {
        folder.LapsDisplayed = grouping.GroupLaps;
        // Only a folder that was in the view has one to leave.
        if (grouping.WasEntireOuting) plot::LeaveEntireOuting(context);
    }
    core::ClearAllChannelCaches(folder);
}

}  // namespace analysis::laps
