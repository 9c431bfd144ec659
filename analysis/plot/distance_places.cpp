#include "analysis/plot/distance_places.h"

#include <cmath>

namespace analysis::plot {

DistancePlacer::DistancePlacer(std::span<const float> distances, float lapStart, float distanceRate,
                               float traceRate, float windowStart, TailStep tail)
    : m_distances(distances), m_lapStart(lapStart), m_distanceRate(distanceRate),
      m_ratio(distanceRate / traceRate), m_windowStart(windowStart), m_tail(tail) {}

std::optional<float> DistancePlacer::placeOf(std::int64_t i) {
    const double p = static_cast<double>(m_ratio) * static_cast<double>(i);
    const double whole = std::floor(p);
    if (whole < 0 || std::isnan(whole)) {
        m_failed = true;
        return std::nullopt;
    }
    // The walk ends before the last distance sample but one, also where a step of several
    // distance samples jumps past the samples; the last sample is never the upper neighbour.
    const auto last = static_cast<std::int64_t>(m_distances.size()) - 1;
    if (whole + 1 >= static_cast<double>(last)) return std::nullopt;
    const auto k = static_cast<std::size_t>(whole);
    const auto f = static_cast<float>(p - whole);
    const float* D = m_distances.data();
    float d = D[k] - m_lapStart;
    d = d + (D[k + 1] - D[k]) * f;
    if (d == m_accepted) {
        m_placed = m_placed + m_step;
    } else if (d < m_placed) {
        // The point stays where it is.
    } else if (d < m_windowStart) {
        m_placed = m_windowStart;
    } else {
        m_placed = d;
        m_accepted = d;
        if (static_cast<std::int64_t>(k) + 5 < last)
            m_step = m_ratio * (D[k + 5] - D[k]) * m_distanceRate * 20;
        else if (m_tail == TailStep::Grow)
            m_step = m_ratio * m_step * 20;
    }
    return m_placed;
}

}  // namespace analysis::plot
