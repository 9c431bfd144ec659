#pragma once
// Splitting the current lap at the graph cursor: a new beacon in the outing's laps and in the
// beacon table of its data file.

#include <functional>
#include <string>

#include "analysis/plot/plot_context.h"
#include "platform/core/result.h"

namespace analysis::plot {

inline constexpr const char* kInsertBeaconTitle = "Insert Beacon";
inline constexpr const char* kBeaconsNotProcessedText =
    "Beacons are not processed: the outing shows one lap, so no beacon can be inserted";

struct BeaconInsertionCalls {
    /// Asks a Yes/No question (Yes the default); true for Yes.
    std::function<bool(const std::string& title, const std::string& text)> ask;
    /// Shows a refusal or a failure.
    std::function<void(const std::string& title, const std::string& text)> show;
    /// Rebuilds the outing tree, which fits the windows to the new laps and redraws them.
    std::function<void()> loadTreeData;
    /// Asks whether the beacons may replace what the file holds: its beacon table changed
    /// since the outing read it (`changed` names the file and the field); true for Yes.
    std::function<bool(const std::string& title, const platform::Error& changed)> replace;
};

/// Inserts a beacon into the current outing at the folder's time cursor. The data file's
/// header is written first; the laps in memory change only when it was written. Refused while
/// beacons are not processed (`processBeacon` false) and for a file that is no longer there.
void InsertBeaconAtCursor(const PlotContext& context, bool processBeacon, const BeaconInsertionCalls& calls);

}  // namespace analysis::plot
