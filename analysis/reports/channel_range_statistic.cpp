#include "analysis/reports/channel_range_statistic.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/number_rules.h"

namespace analysis::reports {

namespace {

// The sample standard deviation of samples first .. last - 1, summed in double precision; none
// for a single sample, which has no spread to estimate.
std::optional<float> ChannelRangeStdDev(std::span<const float> samples, std::int32_t first,
                                        std::int32_t last) {
    const double n = static_cast<double>(last) - first;
    if (n < 2) return std::nullopt;
    double sum = 0;
    double squares = 0;
    for (std::int32_t i = first; i < last; ++i) {
        const double s = samples[static_cast<std::size_t>(i)];
        sum += s;
        squares += s * s;
    }
    // Equal samples can leave the bracket a rounding below 0: their spread is 0.
    const double variance = (squares - sum * sum / n) / (n - 1);
    return static_cast<float>(std::sqrt(std::max(variance, 0.0)));
}

}  // namespace

std::optional<float> ChannelRangeStatistic(const core::OutingRecord& outing, std::int16_t lap,
                                           std::int16_t channel, std::int32_t first, std::int32_t last,
                                           std::int16_t kind, StatisticMemory& memory) {
    if (last <= first || kind < kStatMax || kind > kStatStdDev) return std::nullopt;
    if (lap < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size()) return std::nullopt;
    const auto& laps = outing.Laps[static_cast<std::size_t>(lap)].Channels;
    if (channel < 0 || static_cast<std::size_t>(channel) >= laps.size()) return std::nullopt;
    const auto samples = laps[static_cast<std::size_t>(channel)].Samples.view();
    const auto at = [&](std::int64_t i) -> std::optional<float> {
        if (i < 0 || static_cast<std::size_t>(i) >= samples.size()) return std::nullopt;
        return samples[static_cast<std::size_t>(i)];
    };
    // Every sample the kind reads must be there; a missing one gives no value and changes nothing.
    const bool rangeThere = first >= 0 && static_cast<std::size_t>(last) < samples.size();
    const std::int32_t middle = first + static_cast<std::int32_t>(std::floor((last - first) / 2.0));
    float value = 0;
    std::int32_t position = first;
    switch (kind) {
    case kStatMax:
    case kStatMin: {
        if (!rangeThere) return std::nullopt;
        // The running extreme starts at -/+10,000,000: a channel that never passes it keeps the
        // earlier position.
        float best = kind == kStatMax ? -10000000.0f : 10000000.0f;
        position = memory.LastStatisticSample;
        for (std::int32_t i = first; i <= last; ++i) {
            const float s = samples[static_cast<std::size_t>(i)];
            if (kind == kStatMax ? s > best : s < best) {
                best = s;
                position = i;
            }
        }
        value = best;
        break;
    }
    case kStatAvg: {
        if (!rangeThere) return std::nullopt;
        float sum = 0;  // kept in single precision after every addition
        for (std::int32_t i = first; i <= last; ++i) sum = sum + samples[static_cast<std::size_t>(i)];
        value = static_cast<float>(static_cast<double>(sum) / (static_cast<double>(last) - first + 1));
        break;
    }
    case kStatEntry: {
        const auto s = at(first);
        if (!s) return std::nullopt;
        value = *s;
        break;
    }
    case kStatExit: {
        const auto s = at(last);
        if (!s) return std::nullopt;
        value = *s;
        position = last;
        break;
    }
    case kStatDelta: {
        const auto a = at(first);
        const auto b = at(last);
        if (!a || !b) return std::nullopt;
        value = *b - *a;
        break;
    }
    case kStatAtSame: {
        // This channel's sample at the moment of the recorded statistic: both channels' samples
        // start at the lap's start, so the index scales with the rates.
        const auto& channels = outing.Channels;
        const auto other = static_cast<std::size_t>(memory.LastStatisticChannel);
        if (static_cast<std::size_t>(channel) >= channels.size() || other >= channels.size())
            return std::nullopt;
        const float ratio =
            channels[static_cast<std::size_t>(channel)].SampleRate / channels[other].SampleRate;
        if (!std::isfinite(ratio)) return std::nullopt;
        return at(static_cast<std::int64_t>(
            platform::roundHalfEven(static_cast<double>(memory.LastStatisticSample) * ratio)));
    }
    case kStatMiddle: {
        const auto s = at(middle);
        if (!s) return std::nullopt;
        value = *s;
        position = middle;
        break;
    }
    default: {
        if (first < 0 || static_cast<std::size_t>(last) > samples.size()) return std::nullopt;
        const auto deviation = ChannelRangeStdDev(samples, first, last);
        if (!deviation) return std::nullopt;
        value = *deviation;
        position = middle;
        break;
    }
    }
    memory.LastStatisticSample = position;
    memory.LastStatisticChannel = channel;
    return value;
}

}  // namespace analysis::reports
