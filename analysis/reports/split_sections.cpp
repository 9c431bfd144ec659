#include "analysis/reports/split_sections.h"

#include <algorithm>
#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::reports {

bool LapSplits::complete() const {
    return std::all_of(Timed.begin(), Timed.end(), [](bool timed) { return timed; });
}

platform::Result<LapSplits> timeLapSections(std::span<const float> samples, float rate, std::int32_t n,
                                            double startDistance,
                                            std::span<const std::int32_t> splitDistances) {
    using Failure = platform::Result<LapSplits>;
    if (!(rate > 0) || !std::isfinite(rate))
        return Failure::fail(platform::ErrorCode::BadFormat, "no sample rate");
    const auto count = static_cast<std::int32_t>(splitDistances.size()) + 1;
    LapSplits splits;
    splits.Times.assign(static_cast<std::size_t>(count), 0);
    splits.Timed.assign(static_cast<std::size_t>(count), false);
    const auto toMs = [rate](double sampleCount) -> std::int32_t {
        return static_cast<std::int32_t>(platform::roundHalfEven(sampleCount / rate));
    };
    std::int32_t k = 0;
    double p = 0;  // where section k began, in samples
    for (std::int32_t j = 0; j <= n && k < count - 1; ++j) {
        if (j < 0 || static_cast<std::size_t>(j) >= samples.size())
            return Failure::fail(platform::ErrorCode::OutOfRange, "the lap's distance samples end early");
        const double target = startDistance + splitDistances[static_cast<std::size_t>(k)];
        const double sample = samples[static_cast<std::size_t>(j)];
        if (sample < target) continue;
        // The split point lies `over` behind sample j: the fraction of the next step it makes
        // is taken off, so the section ends where the split point was passed.
        const double over = sample - target;
        const double step = static_cast<std::size_t>(j) + 1 < samples.size()
                                ? static_cast<double>(samples[static_cast<std::size_t>(j) + 1]) - sample
                                : 0.0;
        const double f = step > 0 ? std::min(over / step, 1.0) : 0.0;
        const double passed = std::max(j - f, p);
        splits.Times[static_cast<std::size_t>(k)] = toMs(passed - p);
        splits.Timed[static_cast<std::size_t>(k)] = true;
        p = passed;
        ++k;
    }
    // The last section runs from the last split point passed to the lap's end; it is a section
    // of its own only when every split point was passed.
    const double rest = (n - p) / rate;
    splits.Times.back() = rest > 0 ? toMs(n - p) : 0;
    splits.Timed.back() = k == count - 1;
    return splits;
}

}  // namespace analysis::reports
