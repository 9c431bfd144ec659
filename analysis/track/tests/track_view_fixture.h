#pragma once
// Tracks and outings of known shape for the track view tests: a circle and a rounded rectangle
// with one point per distance unit, and a folder whose outing drives around them with its
// samples in memory.

#include <cstdint>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/plot/plot_context.h"

namespace analysis::track::test {

/// A circle of the given radius starting at the origin heading along +x, one point per unit
/// of distance, `InTurn` set throughout; lap length = the circumference rounded.
core::TrackState circleTrack(double radius);
/// A rounded rectangle: straight, quarter turn, straight, ... (four straights of `straight`
/// units, four quarter turns of radius `radius`), one point per unit; segments alternate
/// straight and turn with their bounds; splits = the segment bounds.
core::TrackState roundedRectangleTrack(double straight, double radius);

/// Sets the extent of the points (and the unit square at the origin) as the builder does.
void setExtent(core::TrackState& track);

/// A loaded outing in slot `slot` of `folder`: channel 0 "DISTANCE" (m) and channel 1 "Speed"
/// (scale maximum 200), both at `rateHz`, over laps of `lapMs` each, the car running
/// `lapLength` units a lap at even speed, the speed rising 0 to 199 over each lap. Samples are
/// in memory and valid.
void addOuting(core::FolderRecord& folder, std::int16_t slot, std::int32_t lapLength, int laps, int lapMs,
               double rateHz);

/// Swaps an outing's channels 0 and 1 in its records and laps, so that its distance channel
/// has index 1 and index 0 is its speed.
void swapDistanceAndSpeed(core::OutingRecord& outing);

/// A session, globals and palette for a plot context.
struct TrackViewContext {
    core::AnalysisSession session;
    plot::PlotGlobals globals;
    shared::Palette palette{};
    TrackViewContext();
    plot::PlotContext context() { return plot::PlotContext(session, globals, palette); }
};

}  // namespace analysis::track::test
