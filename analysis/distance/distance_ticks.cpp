/*
 * Turns a distance window into axis ticks: the label step chosen for the window's width is split
 * into fifths, and the multiples of that spacing in view are each marked major or minor.
 */
#include "analysis/distance/distance_ticks.h"

#include "analysis/plot/axis_ticks.h"
#include "platform/core/number_rules.h"

namespace analysis::distance {

float distanceTickSpacing(float zoomStart, float zoomEnd) {
    const float width = zoomEnd - zoomStart;
    return static_cast<float>(plot::labelStep(width, plot::kDistanceStepMultiples) / 5);
}

std::vector<DistanceTick> distanceTicks(float zoomStart, float zoomEnd) {
    std::vector<DistanceTick> ticks;
    const float width = zoomEnd - zoomStart;
    const double step = plot::labelStep(width, plot::kDistanceStepMultiples);
    // The negated test also stops a NaN step, before it is used as a spacing.
    if (!(step > 0)) return ticks;
    const double spacing = step / 5;
    // Counted in tenths of a unit, so with a step of 0.1 every tick is major.
    const auto tenthsPerStep = static_cast<std::int64_t>(
        platform::roundHalfEven(static_cast<double>(static_cast<float>(spacing)) * 50));
    const plot::TickRange range = plot::visibleTicks(zoomStart, zoomEnd, spacing);
    ticks.reserve(static_cast<std::size_t>(range.count()));
    for (std::int64_t k = range.First; k <= range.Last; ++k) {
        // Multiplying the index keeps rounding errors from adding up along the axis.
        const double d = static_cast<double>(k) * spacing;
        const auto tenths = static_cast<std::int64_t>(platform::roundHalfEven(d * 10));
        // With a step of 25, 450 gives 4500 % 250 = 0, major; 440 leaves 150, minor. The zero test
        // prevents a division by zero when a tiny step rounds to no tenths.
        ticks.push_back({d, tenthsPerStep != 0 && tenths % tenthsPerStep == 0});
    }
    return ticks;
}

}  // namespace analysis::distance
