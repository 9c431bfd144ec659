#pragma once
// Fitting the loaded track onto a drawing area: one scale for both axes and two offsets, so that
// the track fills the area less a margin and sits centred in it, and where a track point then
// lies on the area and on the screen's pixels.

#include <cstdint>
#include <optional>

#include "analysis/core/track_state.h"

namespace analysis::track {

/// Scale (drawing units per track unit) and offsets of one fit.
struct TrackFit {
    float Scale = 0.0f;
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
};

/// The fit of the track's extent on a width x height area: margin = min(width, height) /
/// `marginDivisor` rounded, at least 500; the smaller of the two axes' scales; offsets that
/// centre the track. Nothing when no finite scale or offset results (a track whose extent is
/// zero in both directions, or offsets beyond `offsetLimit`), so no drawing ever converts a
/// value that is not a number into a coordinate.
std::optional<TrackFit> fitTrack(const core::TrackState& track, std::int32_t width, std::int32_t height,
                                 int marginDivisor = 5, std::int32_t offsetLimit = INT32_MAX);

/// FitTrackScale: fits the track onto the area and keeps the result in the track's scale and
/// offsets; false, with them unchanged, when the track cannot be fitted.
bool FitTrackScale(core::TrackState& track, std::int32_t width, std::int32_t height);

/// Where a track point lies on the surface of a fit: x as a float, y rounded.
struct SurfacePoint {
    float X = 0.0f;
    std::int32_t Y = 0;
};
SurfacePoint surfacePoint(const TrackFit& fit, const core::TrackPoint& point);

/// A surface coordinate in twips on the screen's pixels: rounded, then divided by the twips per
/// pixel, the remainder dropped.
std::int32_t devicePixel(double twips);

}  // namespace analysis::track
