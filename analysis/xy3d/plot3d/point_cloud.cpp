/*
 * Turns a time window into X sample indices and plots the matching samples of three channels as
 * points in the projected box. cloudSpan chooses the indices and the thinning step, scaleFactor
 * turns channel units into twips, and drawPointCloud combines both with the box's axis directions.
 * Positions are worked out in twips and converted to pixels only for drawing. Results that can't
 * be represented come back as an empty optional or an end state, so callers must check them before
 * going on.
 */
#include "analysis/xy3d/plot3d/point_cloud.h"

#include <cmath>
#include <limits>

#include "analysis/xy3d/plot3d/colour_scale.h"
#include "analysis/xy3d/plot3d/whole_numbers.h"

namespace analysis::plot3d {

namespace {

using platform::ui::PixelPoint;

// A long window is thinned to between about 1,500 and 3,000 points.
constexpr std::int32_t kPointsBeforeThinning = 2000;
// The half width of the band of Y values around the slice whose points show red.
constexpr double kSliceHalfWidth = 2.0;
// Pure red, the same value as rgb(255, 0, 0).
constexpr platform::ui::ColorValue kSliceColour = 255;

// Tested in double precision before narrowing, because a value beyond the float range can't be
// converted meaningfully. NaN fails as well.
bool finiteSingle(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

}  // namespace

std::optional<CloudSpan> cloudSpan(float rateX, std::int32_t zoomStart, std::int32_t zoomEnd,
                                   std::int32_t lastSample) {
    const auto first = wholeLong(static_cast<double>(rateX) * zoomStart);
    // The window's end is exclusive, hence the 1 taken off. At 0.5 samples per millisecond, 0 to
    // 10000 ms gives First 0, Last 4999 and Count 4999, which is thinned with a step of 2.
    const auto last = wholeLong(static_cast<double>(rateX) * zoomEnd - 1);
    if (!first || !last) return std::nullopt;
    CloudSpan span;
    span.First = *first;
    span.Last = *last;
    // Subtracted in 64 bits, so the difference itself can't overflow.
    span.Count = static_cast<std::int32_t>(static_cast<std::int64_t>(*last) - *first);
    if (span.Last > lastSample) span.Last = lastSample;
    if (span.Count >= kPointsBeforeThinning) {
        const auto step = wholeLong(static_cast<double>(span.Count) / kPointsBeforeThinning);
        if (!step) return std::nullopt;
        span.Step = *step;
    }
    return span;
}

// A length of 4000 over a range of 50 to 150 gives 40 twips per unit. A reversed range gives a
// negative factor, with the minimum still at the start of the axis.
std::optional<float> scaleFactor(std::int32_t axisLength, float minimum, float maximum) {
    const float range = maximum - minimum;
    if (range == 0) return std::nullopt;
    const double factor = axisLength / static_cast<double>(range);
    if (!finiteSingle(factor)) return std::nullopt;
    return static_cast<float>(factor);
}

CloudEnd drawPointCloud(platform::ui::DrawSurface& picture, const BoxGeometry& box,
                        const std::array<CloudChannel, 3>& channels, const CloudSpan& span,
                        const CloudOptions& options, TwipPoint& lastPoint) {
    const CloudChannel& x = channels[0];
    const CloudChannel& y = channels[1];
    const CloudChannel& z = channels[2];
    const auto xFactor = scaleFactor(box.XAxisLength, x.Minimum, x.Maximum);
    const auto yFactor = scaleFactor(box.YAxisLength, y.Minimum, y.Maximum);
    const auto zFactor = scaleFactor(box.ZAxisLength, z.Minimum, z.Maximum);
    // Converts an X index into a Y index at the same time: rates of 0.5 for X and 0.25 for Y give
    // 0.5, so X sample 100 pairs with Y sample 50. An X rate of zero yields an infinity or NaN,
    // which the check below turns away.
    const float yRatio = y.SampleRate / x.SampleRate;
    const float zRatio = z.SampleRate / x.SampleRate;
    // Without an extent along every axis and a rate to pair the samples by, no point has a
    // place or a colour: none is drawn.
    if (!xFactor || !yFactor || !zFactor || box.ZAxisLength == 0 || !finiteSingle(yRatio) ||
        !finiteSingle(zRatio) || span.Step <= 0)
        return CloudEnd::NoExtent;

    const double cosX = box.CosXAxis;
    const double sinX = box.SinXAxis;
    const double cosY = box.CosYAxis;
    const double sinY = box.SinYAxis;
    const double zLength = box.ZAxisLength;
    // Both ends are excluded: a slice at 50 marks values above 48 and below 52.
    const double sliceLow = options.SliceValue - kSliceHalfWidth;
    const double sliceHigh = options.SliceValue + kSliceHalfWidth;
    bool first = true;
    PixelPoint previous;
    // The 64-bit counter keeps the last addition of Step from overflowing when Last is near the
    // 32-bit limit.
    for (std::int64_t i = span.First; i <= span.Last; i += span.Step) {
        const auto yIndex = wholeLong(static_cast<double>(i) * yRatio);
        const auto zIndex = wholeLong(static_cast<double>(i) * zRatio);
        // Must precede the reads below, as a span doesn't check its indices. One bad index ends
        // the whole drawing.
        if (i < 0 || static_cast<std::size_t>(i) >= x.Samples.size() || !yIndex || *yIndex < 0 ||
            static_cast<std::size_t>(*yIndex) >= y.Samples.size() || !zIndex || *zIndex < 0 ||
            static_cast<std::size_t>(*zIndex) >= z.Samples.size())
            return CloudEnd::Failed;
        const float yValue = y.Samples[static_cast<std::size_t>(*yIndex)];
        // Offsets from the axis minimum; a value under it goes negative and lands outside the box,
        // as nothing is clipped.
        const float xs = (x.Samples[static_cast<std::size_t>(i)] - x.Minimum) * *xFactor;
        const float ys = (yValue - y.Minimum) * *yFactor;
        const float zs = (z.Samples[static_cast<std::size_t>(*zIndex)] - z.Minimum) * *zFactor;
        // Starts at the origin and goes along the X axis, down the screen towards the front
        // corner, since screen y grows downwards.
        const auto plotX = wholeLong(box.Origin.x + xs * cosX);
        const auto plotY = wholeLong(box.Origin.y + xs * sinX);
        if (!plotX || !plotY) return CloudEnd::Failed;
        lastPoint = {*plotX, *plotY};
        // The Y part continues from the rounded X position, to the right and up; Z then goes
        // straight up.
        const auto px = pixelOf(*plotX + ys * cosY);
        const auto py = pixelOf(*plotY - ys * sinY - zs);
        if (!px || !py) return CloudEnd::Failed;
        const bool inSlice = options.ActiveSlice && sliceLow < yValue && yValue < sliceHigh;
        // The share of the box height is the colour fraction: 1000 twips of 2500 gives 0.4.
        picture.setForeColor(inSlice ? kSliceColour : GetRainbowColor(static_cast<float>(zs / zLength)));
        const PixelPoint here{*px, *py};
        if (options.Connected) {
            // Each segment takes its end point's colour; the first point only starts the line.
            if (!first) {
                const PixelPoint segment[] = {previous, here};
                picture.Polyline(segment);
            }
            // In connected mode a span of one point therefore draws nothing.
            first = false;
            previous = here;
        } else {
            // The plus sign reaches two pixels either side of its centre.
            const PixelPoint across[] = {{here.x - 2, here.y}, {here.x + 2, here.y}};
            const PixelPoint down[] = {{here.x, here.y - 2}, {here.x, here.y + 2}};
            picture.Polyline(across);
            picture.Polyline(down);
        }
    }
    // Also the result when First lies beyond Last and the loop never runs.
    return CloudEnd::Drawn;
}

}  // namespace analysis::plot3d
