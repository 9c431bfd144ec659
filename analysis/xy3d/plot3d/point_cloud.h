#pragma once
// The 3D plot's points: every sample of the X channel inside the folder's time window (thinned
// by a step when the window is long), paired with the Y and Z samples at the same time, placed
// in the box by their values, coloured by the Z value on the rainbow scale (red inside the
// active slice) and drawn in sample order as small plus signs or as one connected line.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "analysis/xy3d/plot3d/projection.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot3d {

/// What the points take of one channel: its lap samples, its rate and its time-scale range.
struct CloudChannel {
    std::span<const float> Samples;
    /// Samples per millisecond.
    float SampleRate = 0;
    float Minimum = 0;
    float Maximum = 0;
};

/// The X sample indices the points are drawn for: First to Last in steps of Step. Count is the
/// window's length before Last is cut back to the lap's last sample, so the step stays that of
/// the whole window.
struct CloudSpan {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    std::int32_t Count = 0;
    std::int32_t Step = 1;
};

/// The span of a time window (ms from the lap's start) for an X channel of `rateX` samples a
/// millisecond whose lap ends at sample `lastSample`; none when an index does not fit.
std::optional<CloudSpan> cloudSpan(float rateX, std::int32_t zoomStart, std::int32_t zoomEnd,
                                   std::int32_t lastSample);

/// Twips per unit along each axis.
struct ScaleFactors {
    float X = 0;
    float Y = 0;
    float Z = 0;
};

/// The axis length over the channel's time-scale range; none when the range is empty or the
/// factor is not a finite single-precision number.
std::optional<float> scaleFactor(std::int32_t axisLength, float minimum, float maximum);

struct CloudOptions {
    bool Connected = true;
    bool ActiveSlice = true;
    float SliceValue = 0;
};

enum class CloudEnd {
    /// Every point of the span drawn.
    Drawn,
    /// Nothing drawn: a scale, an index ratio or the Z axis has no extent to divide by.
    NoExtent,
    /// A sample index beyond its channel's samples, or a position that does not fit: the points
    /// drawn up to there stay.
    Failed,
};

/// Draws the points of X, Y and Z (in that order) over `span`. `lastPoint` takes the twips
/// position of the X part of each point drawn (the window's PlotX and PlotY).
CloudEnd drawPointCloud(platform::ui::DrawSurface& picture, const BoxGeometry& box,
                        const std::array<CloudChannel, 3>& channels, const CloudSpan& span,
                        const CloudOptions& options, TwipPoint& lastPoint);

}  // namespace analysis::plot3d
