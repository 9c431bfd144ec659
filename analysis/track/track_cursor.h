#pragma once
// Where the folder's cursor lies along the loaded track: the distance into the lap, from the
// distance channel at the time cursor (which the distance graph sets too), walked on to the lap
// that holds it when the shown span covers several laps; and the track point the cursor cross
// snaps to.

#include <cstdint>
#include <optional>

#include "analysis/core/track_state.h"
#include "analysis/plot/plot_context.h"

namespace analysis::track {

/// How the sample at the time cursor is taken.
enum class CursorSample {
    /// The track map window: index rounded down, and a distance of 0 outside samples 1 .. last - 1.
    MapWindow,
    /// The contour plot: index rounded, nothing outside the lap's samples.
    Contour,
};

/// The cursor's distance from its lap's opening beacon, rounded; nothing without a loaded track,
/// a distance channel or its samples.
std::optional<std::int32_t> trackCursorDistance(const plot::PlotContext& context,
                                                const core::TrackState& track, CursorSample sample);

/// The track point the cross goes to for a cursor distance: the first point at or past it.
/// Nothing for a distance below 1 or one that no point reaches.
std::optional<std::int32_t> trackCursorPoint(const core::TrackState& track, std::int32_t distance);

}  // namespace analysis::track
