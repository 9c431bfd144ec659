#pragma once
// Value scales of traces: the channel's fixed scale, or a rounded scale measured on the data in
// the folder's window, stored in the channel record; and the twips per channel unit of a drawing.

#include <cstdint>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// A rounded span of a measured range: the range widened by a quarter, scaled into one decade
/// and rounded to 0.125, 0.5, 1, 2, 2.5, 5, 7.5 or 10; 0 for a negative range.
struct NiceScale {
    float Span = 0;
    float Step = 0;
    float Minimum = 0;
    float Maximum = 0;
};
NiceScale niceScaleOf(float minimum, float maximum);

/// Sets the time pair (or with `distance` the distance pair) of a channel's scale and returns
/// the factor, twips per unit, for a drawing `height` twips high; with `tiled` the factor is the
/// trace's share of the stacked layout. 0 when no usable scale exists.
float AutoScaleChannel(const PlotContext& context, std::int16_t outingSlot, std::int16_t channel,
                       std::int32_t height, bool tiled, bool distance);

/// The same for the spectrum of a lap over its first `pointCount` / 2 points.
float AutoScaleFftChannel(const PlotContext& context, std::int16_t outingSlot, std::int16_t lap,
                          std::int32_t pointCount, std::int16_t channel, std::int32_t height);

}  // namespace analysis::plot
