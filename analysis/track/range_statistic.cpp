/*
 * Computes one figure for a report row from a channel's samples in a lap, and names the statistic
 * and segment kinds. Each successful statistic except At Same leaves its sample index and channel
 * in the caller's StatisticMemory, and At Same reads another channel at that remembered moment.
 * Rows therefore depend on the order of calls: the anchor row has to be computed before the At
 * Same rows that refer to it, with the same memory object.
 */
#include "analysis/track/range_statistic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/core/number_rules.h"

namespace analysis::track {

std::string StatisticName(std::int16_t kind) {
    static const std::array<const char*, 9> names{"Max",   "Min",     "Avg",    "Entry",  "Exit",
                                                  "Delta", "At Same", "Middle", "Std Dev"};
    return kind >= 0 && kind < 9 ? names[static_cast<std::size_t>(kind)] : " --- ";
}

std::string SegmentKindName(std::int16_t kind) {
    static const std::array<const char*, 3> names{"Corners", "Straight", "Segments"};
    return kind >= 0 && kind < 3 ? names[static_cast<std::size_t>(kind)] : " --- ";
}

float ChannelRangeStatistic(const core::OutingRecord& outing, std::int16_t lap, std::int16_t channel,
                            std::int32_t first, std::int32_t last, std::int16_t kind,
                            StatisticMemory& memory) {
    // A range of a single sample counts as empty: first and last must differ, even for kinds that
    // read only one of them.
    if (last <= first || kind < 0 || kind > 8) return 0;
    if (lap < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size()) return 0;
    const auto& laps = outing.Laps[static_cast<std::size_t>(lap)].Channels;
    if (channel < 0 || static_cast<std::size_t>(channel) >= laps.size()) return 0;
    const auto samples = laps[static_cast<std::size_t>(channel)].Samples.view();
    const auto at = [&](std::int64_t i) -> std::optional<float> {
        if (i < 0 || static_cast<std::size_t>(i) >= samples.size()) return std::nullopt;
        return samples[static_cast<std::size_t>(i)];
    };
    // Every sample the kind reads must be there; a missing one gives 0 and changes nothing.
    const bool rangeThere = first >= 0 && static_cast<std::size_t>(last) < samples.size();
    // Rounds down for an odd distance: 10 to 15 gives 12.
    const std::int32_t middle = first + static_cast<std::int32_t>(std::floor((last - first) / 2.0));
    float value = 0;
    std::int32_t position = first;
    switch (kind) {
    case kStatMax:
    case kStatMin: {
        if (!rangeThere) return 0;
        float best = kind == kStatMax ? -10000000.0f : 10000000.0f;
        std::optional<std::int32_t> found;
        for (std::int32_t i = first; i <= last; ++i) {
            const float s = samples[static_cast<std::size_t>(i)];
            // The strict comparison keeps the first of several equal extremes. NaN samples never
            // pass it; if no sample does, the starting value is returned and the remembered sample
            // index stays as it was.
            if (kind == kStatMax ? s > best : s < best) {
                best = s;
                found = i;
            }
        }
        value = best;
        position = found.value_or(memory.LastStatisticSample);
        break;
    }
    case kStatAvg: {
        if (!rangeThere) return 0;
        float sum = 0;
        for (std::int32_t i = first; i <= last; ++i) sum = sum + samples[static_cast<std::size_t>(i)];
        // Both ends count, so 10 to 14 divides by 5. The sum is kept in single precision and only
        // the division is done in double, which affects the last digits.
        value = static_cast<float>(static_cast<double>(sum) / (static_cast<double>(last) - first + 1));
        break;
    }
    case kStatEntry: {
        const auto s = at(first);
        if (!s) return 0;
        value = *s;
        break;
    }
    case kStatExit: {
        const auto s = at(last);
        if (!s) return 0;
        value = *s;
        position = last;
        break;
    }
    case kStatDelta: {
        const auto a = at(first);
        const auto b = at(last);
        if (!a || !b) return 0;
        value = *b - *a;
        break;
    }
    case kStatAtSame: {
        const auto& channels = outing.Channels;
        // A negative remembered channel becomes a huge unsigned value and is refused by the size
        // test below.
        const auto other = static_cast<std::size_t>(memory.LastStatisticChannel);
        if (static_cast<std::size_t>(channel) >= channels.size() || other >= channels.size()) return 0;
        const float ratio =
            channels[static_cast<std::size_t>(channel)].SampleRate / channels[other].SampleRate;
        // A zero rate in the remembered channel makes the ratio infinite or NaN, which must not
        // reach the integer cast.
        if (!std::isfinite(ratio)) return 0;
        // Moves the remembered index to this channel's rate: sample 40 at 0.05 samples per ms is
        // sample 80 at 0.1. The result need not lie between first and last. Returning here skips
        // the memory update, so several At Same rows in a row share one anchor.
        const auto s =
            at(static_cast<std::int64_t>(platform::roundHalfEven(memory.LastStatisticSample * ratio)));
        return s.value_or(0.0f);
    }
    case kStatMiddle: {
        const auto s = at(middle);
        if (!s) return 0;
        value = *s;
        position = middle;
        break;
    }
    default: {  // standard deviation of samples first .. last - 1
        if (!rangeThere) return 0;
        const double n = static_cast<double>(last) - first;
        double sum = 0;
        double squares = 0;
        for (std::int32_t i = first; i < last; ++i) {
            const double s = samples[static_cast<std::size_t>(i)];
            sum += s;
            squares += s * s;
        }
        // Divides by n - 1. Samples 2, 4, 6 with first 0 and last 3 give sum 12, squares 56 and
        // variance (56 - 48) / 2 = 4, so the result is 2. Rounding can push the variance of nearly
        // equal samples slightly below zero, hence the clamp before the root.
        const double variance = n > 1 ? (squares - sum * sum / n) / (n - 1) : 0;
        value = static_cast<float>(std::sqrt(std::max(variance, 0.0)));
        position = middle;
        break;
    }
    }
    // Reached only when a value was found; the early returns above leave the previous anchor in
    // place.
    memory.LastStatisticSample = position;
    memory.LastStatisticChannel = channel;
    return value;
}

}  // namespace analysis::track
