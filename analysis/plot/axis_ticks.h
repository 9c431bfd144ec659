#pragma once
// Tick arithmetic of the graphs' horizontal axes (distance, frequency): the step between
// labelled ticks chosen from the window's width, and the ticks that fall inside the window; and
// the room of the labels along any axis, across or up the picture.
// Ticks are whole multiples of the tick spacing counted from 0, found from the first visible
// one, so a narrow window far from 0 costs no more than one near it and always ends.

#include <array>
#include <cstdint>
#include <limits>

namespace analysis::plot {

/// The multiples of a power of ten a label step may take, by the width reduced below 10: up
/// to 1.5, up to 3.5, up to 7.5, above (a bound itself takes the smaller multiple).
using StepMultiples = std::array<double, 4>;
inline constexpr StepMultiples kDistanceStepMultiples{1, 2.5, 5, 10};
inline constexpr StepMultiples kFrequencyStepMultiples{1, 2, 5, 10};

/// The step between labelled ticks for a window `width` wide: the width is divided by 10 n
/// times until it is below 10, and the step is the multiple for what is left times 10^(n - 1).
/// 0 when the width is not above 0 or not finite.
double labelStep(double width, const StepMultiples& multiples);

/// The step between the ticks of a time axis over a zoom `spanMs` long, as the time graph and
/// its printout draw them: a fifth of the label step of the span (multiples 1, 2.5, 5, 10),
/// every fifth tick a major one. 0 for a span not above 0.
float timeTickStep(double spanMs);

/// The ticks k × spacing inside [start, end], for whole k from `First` to `Last` (none when
/// `Last` < `First`).
struct TickRange {
    std::int64_t First = 0;
    std::int64_t Last = -1;
    std::int64_t count() const { return Last < First ? 0 : Last - First + 1; }
};

/// The most ticks a window gives; a spacing chosen from the width gives fewer than 80.
inline constexpr std::int64_t kMaxTicks = 100000;

/// The whole multiples of `spacing` from the first not below `start` to the last not above
/// `end`. None for a spacing not above 0, a window that is empty or not finite, or one that
/// would hold more than `kMaxTicks` ticks.
TickRange visibleTicks(double start, double end, double spacing);

/// The labels of one axis, walked from its start: a label is left out (its tick kept) where it
/// would run into the one printed before it, or past the end of the room. Positions count along
/// the walk: x across the picture, -y up it (a label then reaches from its foot up its height).
class LabelRoom {
public:
    /// Labels may start at `freeFrom` and must end by `end`, `gap` apart.
    explicit LabelRoom(double freeFrom = -std::numeric_limits<double>::infinity(),
                       double end = std::numeric_limits<double>::infinity(), double gap = 0)
        : m_freeFrom(freeFrom), m_end(end), m_gap(gap) {}
    /// Whether a label from `from`, `length` long, fits; when it does, it takes its room.
    bool take(double from, double length) {
        if (from < m_freeFrom || from + length > m_end) return false;
        m_freeFrom = from + length + m_gap;
        return true;
    }

private:
    double m_freeFrom;
    double m_end;
    double m_gap;
};

}  // namespace analysis::plot
