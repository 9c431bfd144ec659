/*
 * Computes one scale for both axes plus two whole-number offsets, then uses them to turn track
 * points into drawing coordinates and screen pixels. fitTrack does the arithmetic on a read-only
 * track, and FitTrackScale stores its result in the track, so later drawing and picking read the
 * same fit. Values that are not finite or too large are stopped before they become integers: the
 * fit gives nothing, while the point and pixel conversions give 0 or a clamped value.
 */
#include "analysis/track/track_scale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"

namespace analysis::track {

namespace {

// The lower bound is one further out than the upper, as in a two's complement integer: with
// INT32_MAX as limit the range is that of int32_t, so the cast cannot overflow.
std::optional<std::int32_t> wholeWithin(double value, std::int32_t limit) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = platform::roundHalfEven(value);
    if (whole > limit || whole < -static_cast<double>(limit) - 1) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

}  // namespace

std::optional<TrackFit> fitTrack(const core::TrackState& track, std::int32_t width, std::int32_t height,
                                 int marginDivisor, std::int32_t offsetLimit) {
    // Example: an area of 6000 x 3000 with divisor 5 gives margin 600. Spans of 100 x 50 give
    // scales 54 and 48, so 48 is taken.
    double margin = platform::roundHalfEven(static_cast<double>(std::min(width, height)) / marginDivisor);
    if (margin < 500) margin = 500;
    const double spanX = static_cast<float>(track.TrackMaxX - track.TrackMinX);
    const double spanY = static_cast<float>(track.TrackMaxY - track.TrackMinY);
    // A zero span leaves its axis out: the other one sets the scale. Both zero: no fit.
    std::optional<float> scale;
    if (spanX != 0) scale = static_cast<float>((width - margin) / spanX);
    if (spanY != 0) {
        const double byY = (height - margin) / spanY;
        if (!scale || byY < *scale) scale = static_cast<float>(byY);
    }
    // A span that is not a number ends here or in wholeWithin, since its comparison with the other
    // axis's scale is false.
    if (!scale || !std::isfinite(*scale)) return std::nullopt;
    TrackFit fit;
    fit.Scale = *scale;
    // cx and cy are the free room on one side; the offsets then take off the scaled minimum. In
    // the example above cx is (6000 - 4800) / 2 = 600, and a TrackMinX of -20 gives OffsetX 600 +
    // 960 = 1560.
    const auto cx = wholeWithin((width - spanX * fit.Scale) / 2, offsetLimit);
    const auto cy = wholeWithin((height - spanY * fit.Scale) / 2, offsetLimit);
    if (!cx || !cy) return std::nullopt;
    const auto ox = wholeWithin(*cx - static_cast<double>(fit.Scale) * track.TrackMinX, offsetLimit);
    const auto oy = wholeWithin(*cy - static_cast<double>(fit.Scale) * track.TrackMinY, offsetLimit);
    if (!ox || !oy) return std::nullopt;
    fit.OffsetX = *ox;
    fit.OffsetY = *oy;
    return fit;
}

bool FitTrackScale(core::TrackState& track, std::int32_t width, std::int32_t height) {
    const auto fit = fitTrack(track, width, height);
    if (!fit) return false;
    track.TrackScale = fit->Scale;
    track.TrackOffsetX = fit->OffsetX;
    track.TrackOffsetY = fit->OffsetY;
    return true;
}

SurfacePoint surfacePoint(const TrackFit& fit, const core::TrackPoint& point) {
    SurfacePoint p;
    p.X = point.PointX * fit.Scale + static_cast<float>(fit.OffsetX);
    const double y = static_cast<double>(point.PointY * fit.Scale + static_cast<float>(fit.OffsetY));
    // The clamp keeps y inside int32_t before the cast, which would be undefined beyond it.
    p.Y = std::isfinite(y) ? static_cast<std::int32_t>(std::clamp(platform::roundHalfEven(y), -2.0e9, 2.0e9))
                           : 0;
    return p;
}

std::int32_t devicePixel(double twips) {
    if (!std::isfinite(twips)) return 0;
    const double whole = std::clamp(platform::roundHalfEven(twips), -2.0e9, 2.0e9);
    // Integer division drops towards zero on both sides: at 15 twips per pixel, 44 gives 2 and -44
    // gives -2.
    return static_cast<std::int32_t>(whole) / platform::ui::kTwipsPerPixel;
}

}  // namespace analysis::track
