/*
 * Chooses round tick spacings for an axis and finds which ticks fall inside a window. The
 * functions share no state: labelStep gives the spacing of the labels, timeTickStep takes a fifth
 * of it, and visibleTicks returns tick numbers, to be multiplied by the spacing for positions.
 */
#include "analysis/plot/axis_ticks.h"

#include <cmath>

namespace analysis::plot {

double labelStep(double width, const StepMultiples& multiples) {
    if (!(width > 0) || !std::isfinite(width)) return 0;
    double r = width;
    int n = 0;
    while (r >= 10) {
        r /= 10;
        ++n;
    }
    const double m = r <= 1.5   ? multiples[0]
                     : r <= 3.5 ? multiples[1]
                     : r <= 7.5 ? multiples[2]
                                : multiples[3];
    // A width of 250 is reduced to 2.5 with n = 2, and with the distance multiples gives 2.5 times
    // 10, a step of 25.
    return m * std::pow(10.0, n - 1);
}

float timeTickStep(double spanMs) {
    return static_cast<float>(labelStep(spanMs, kDistanceStepMultiples) / 5);
}

TickRange visibleTicks(double start, double end, double spacing) {
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(start) || !std::isfinite(end) ||
        end < start)
        return {};
    const double firstPos = std::ceil(start / spacing);
    const double lastPos = std::floor(end / spacing);
    // Tested in floating point before the casts, so a window with too many ticks ends here.
    if (!(lastPos - firstPos < static_cast<double>(kMaxTicks))) return {};
    auto first = static_cast<std::int64_t>(firstPos);
    auto last = static_cast<std::int64_t>(lastPos);
    // The quotient and the product can land a hair beside a whole number (0.3 / 0.1): a multiple
    // within a billionth of the spacing of an end lies on it.
    const double slack = spacing * 1e-9;
    const auto at = [spacing](std::int64_t k) { return static_cast<double>(k) * spacing; };
    // For an end of 0.3 and a spacing of 0.1 the quotient falls just under 3 and floor gives 2;
    // the test on last + 1 brings back tick 3.
    if (at(first - 1) >= start - slack) --first;
    if (at(first) < start - slack) ++first;
    if (at(last + 1) <= end + slack) ++last;
    if (at(last) > end + slack) --last;
    return {first, last};
}

}  // namespace analysis::plot
