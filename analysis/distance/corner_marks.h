#pragma once
// The landmarks over the distance graph: the loaded track's corners as numbered bars along the
// top of the plot, repeated for every lap shown end to end, and a line at the start of each
// following lap. Places are twips of the graph picture.

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/core/track_state.h"
#include "analysis/plot/tiles.h"

namespace analysis::distance {

/// The loaded track's segment boundaries: distances along the lap from its start line, where
/// corners (odd index: entry) and straights (even index: exit) alternate. Boundaries
/// `FirstIndex` to `LastIndex` are in use; the first is 1 when the lap starts inside a corner.
struct CornerBoundaries {
    std::vector<std::int32_t> Boundaries;
    std::int16_t FirstIndex = 0;
    std::int16_t LastIndex = -1;
};

/// What the marks are placed from.
struct CornerFrame {
    float ZoomStart = 0;
    float ZoomEnd = 0;
    /// The plot's left edge, and its right edge (the picture's width less the right margin).
    double PlotLeft = plot::kPlotLeft;
    double PlotRight = 0;
    /// The reference outing's lap start distances, lap records 0 to its lap count (the
    /// closing record last).
    std::vector<float> LapStarts;
    std::int16_t ReferenceLap = 0;
    std::int16_t LapsDisplayed = 1;
    std::int16_t LapCount = 0;
    /// The corners, when a track map is loaded and the turn markers are on.
    std::optional<CornerBoundaries> Corners;
    /// The corners are marked over a whole outing (Entire Outing) too, as on paper; the window
    /// marks none there.
    bool CornersOverWholeOuting = false;
};

struct CornerBar {
    /// Left end, kept unrounded, and right end.
    double X0 = 0;
    std::int32_t X1 = 0;
    /// The corner's number: 1 for the corner closed by boundary 2, and so on.
    std::int32_t Number = 0;
    bool operator==(const CornerBar&) const = default;
};

struct CornerMarks {
    std::vector<CornerBar> Bars;
    /// The corner band is framed (the corners were laid out, whether any bar shows or not).
    bool Band = false;
    /// The x of each lap separator.
    std::vector<std::int32_t> Separators;
};

/// The segment boundaries of a loaded track: its segment table, from boundary 1 when the lap
/// starts inside a turn, to the entry that ends the lap.
CornerBoundaries trackCornerBoundaries(const core::TrackState& track);

/// The corner bars and lap separators of the frame. An empty zoom window gives none.
CornerMarks cornerMarks(const CornerFrame& frame);

}  // namespace analysis::distance
