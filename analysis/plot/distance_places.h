#pragma once
// Where the samples of a trace, sampled in time, fall along the distance axis: the outing's
// distance channel at the same moment, interpolated between its samples. A point never moves
// back to the left, and where the measured distance stands still the points move on by a step
// measured just after the last distance taken, so that they do not pile up at one place. The
// distance graph and its printout place their traces by this one rule.

#include <cstdint>
#include <optional>
#include <span>

namespace analysis::plot {

/// How the step of a standing distance is formed where fewer than five distance samples
/// follow the last distance taken: the window's step grows by the rate ratio × 20 each time;
/// the printout holds the step measured last.
enum class TailStep { Grow, Hold };

class DistancePlacer {
public:
    /// `distances`: the distance channel's samples of the lap; `lapStart`: its value at the
    /// lap's beacon; the two rates in samples a millisecond; `windowStart`: the distance zoom
    /// start, from the lap's start.
    DistancePlacer(std::span<const float> distances, float lapStart, float distanceRate, float traceRate,
                   float windowStart, TailStep tail);

    /// The distance from the lap's start at which trace sample `i` is drawn, for rising `i`;
    /// none where the distance samples end before it (the trace ends there) or where `i` lies
    /// before them (`failed`).
    std::optional<float> placeOf(std::int64_t i);
    /// A sample before the distance samples was asked for: the trace cannot be placed.
    bool failed() const { return m_failed; }

private:
    std::span<const float> m_distances;
    float m_lapStart;
    float m_distanceRate;
    /// Distance samples per trace sample.
    float m_ratio;
    float m_windowStart;
    TailStep m_tail;
    float m_placed = 0;
    float m_accepted = -1;
    float m_step = 0;
    bool m_failed = false;
};

}  // namespace analysis::plot
