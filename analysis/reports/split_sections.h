#pragma once
// The section times of one lap between the track's split points, as the split report times
// them along the distance channel.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/result.h"

namespace analysis::reports {

/// The section times of one lap, whole milliseconds. Section k runs from split point k to
/// split point k + 1 (section 0 from the lap's start, the last to the lap's end). A section is
/// timed only when the lap passed the split points on both its sides.
struct LapSplits {
    std::vector<std::int32_t> Times;
    std::vector<bool> Timed;
    /// Every split point was passed: every section, the last included, is timed.
    bool complete() const;
};

/// Times the sections of a lap from its distance samples (sample 0 at the lap's beacon,
/// samples 0 .. n the lap's own, `rate` samples per ms): a split point at distance s is passed
/// where the samples reach startDistance + s, between the sample j that first reaches it and
/// the one before, by the fraction of the step from j to j + 1 that lies beyond it.
/// `splitDistances` are the split points' distances (the track's entries 1 to N - 1), giving N
/// sections. A sample the search needs that is missing, or a rate of 0, is an error.
platform::Result<LapSplits> timeLapSections(std::span<const float> samples, float rate, std::int32_t n,
                                            double startDistance,
                                            std::span<const std::int32_t> splitDistances);

}  // namespace analysis::reports
