#pragma once
// The ticks of the distance axis: a minor tick every fifth of the label step and a major tick
// every label step, on whole multiples counted from the lap's start, inside the folder's
// distance window.

#include <vector>

namespace analysis::distance {

struct DistanceTick {
    /// Distance from the lap's start, in the distance channel's units.
    double Distance = 0;
    /// A major tick: a whole multiple of the label step, counted in tenths of a unit.
    bool Major = false;
};

/// The ticks of the window from `zoomStart` to `zoomEnd`, in rising order; none when the
/// window is empty.
std::vector<DistanceTick> distanceTicks(float zoomStart, float zoomEnd);

/// The spacing of the minor ticks for the window (a fifth of the label step); 0 when it is empty.
float distanceTickSpacing(float zoomStart, float zoomEnd);

}  // namespace analysis::distance
