#pragma once
// Which laps count and how many laps are drawn as one: the hidden flags of an outing's laps
// (left out of the spreadsheet reports, still drawn), and a folder's lap grouping with its
// Entire Outing view.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"
#include "analysis/plot/plot_context.h"

namespace analysis::laps {

/// One line per lap of the outing: its number from the outing's first lap number, and its time,
/// or its average speed over the track's official length while the loaded track shows speeds
/// (" --- " for a lap of no time).
std::vector<std::string> hiddenLapLines(const core::OutingRecord& outing, const core::TrackState& track);
/// Whether each lap is marked hidden, in lap order.
std::vector<bool> hiddenLaps(const core::OutingRecord& outing);
/// Marks exactly the ticked laps hidden; a lap without a tick is cleared.
void SetHiddenLaps(core::OutingRecord& outing, const std::vector<bool>& ticked);

/// The laps per group typed: the leading number, halves to even, limited to 1 to 255.
std::int16_t groupLapsFromText(std::string_view text);

/// What the group laps dialog confirmed.
struct LapGrouping {
    std::int16_t GroupLaps = 1;
    bool EntireOuting = false;
    /// The folder was in the Entire Outing view when the dialog opened.
    bool WasEntireOuting = false;
};

/// Stores the grouping into the current folder: the laps per group, then the Entire Outing
/// view entered (also again when the folder already was in it) or left for the group, and
/// every cached value of the folder's outings cleared, since the laps' spans changed.
void ApplyLapGrouping(const plot::PlotContext& context, const LapGrouping& grouping);

}  // namespace analysis::laps
