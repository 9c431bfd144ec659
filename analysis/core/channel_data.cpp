/*
 * Produces the samples of a channel over a lap window and keeps them in the lap's channel record.
 * GetChannelData picks a reader by channel index; each reader hands a producing function to
 * readChannel, which tests the cache, sizes the window, applies the filter and sets the flag last.
 * Calculated distance and longitudinal G first request the logged channel they derive from, so a
 * request can nest inside another. GetTimeAtDistance uses the same path and then searches the
 * samples for a crossing. Rates are in samples per millisecond throughout.
 */
#include "analysis/core/channel_data.h"

#include "analysis/core/reference_lap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/core/filters.h"
#include "analysis/core/laps.h"
#include "analysis/core/outing_sample_store.h"
#include "analysis/core/record_access.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
constexpr std::int32_t kWindowTailMs = 5000;
constexpr double kMetresPerSecondPerMph = 0.447;
constexpr double kMetresPerSecondSquaredPerG = 9.8065;
// Longitudinal G differences speed samples three intervals apart.
constexpr int kSpeedSpan = 3;

// The filter that the channel's filter type selects, over an array that is already ready.
platform::Result<SampleArray> filterSamples(const ChannelRecord& channel, SampleArray samples,
                                            SampleArray previous) {
    // With no filter selected the array passes through untouched and the former memory in
    // `previous` is simply released.
    if (!SelectsFilter(channel.FilterType)) return samples;
    SampleBuffer filtered = SampleBuffer::reusing(std::move(previous), samples.size());
    auto count = ApplyChannelFilterInto(FilterSettings::of(channel), samples.view(), filtered.values());
    if (!count) return count.error();
    // The filter reports how many values it wrote, and the array is cut to that, so a filtered
    // channel may hold fewer than the n + 1 samples of its window.
    filtered.shrink(*count);
    return SampleArray(std::move(filtered));
}

// What a reader made of one window, and whether the channel's filter still applies to it.
struct Made {
    SampleArray Samples;
    bool Filter = true;
    /// The lap channel's former values, whose memory the filter may write into.
    SampleArray Previous = {};
};

// Common frame of every reader: the cache test, the window, the channel's filter, and on
// failure n + 1 zeros with the flag left clear.
template <typename Make>
void readChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel, Make make) {
    OutingRecord* outing = outingAt(folder, slot);
    if (!outing) return;
    LapChannelRecord* record = lapChannelAt(*outing, lap, channel);
    // A set flag ends the request here, so settings changed since then have no effect on the
    // samples until the flag is cleared.
    if (!record || record->SamplesValid != kFalse) return;
    const ChannelRecord& rec = outing->Channels[static_cast<std::size_t>(channel)];
    auto window = LapSampleWindow(*outing, folder.LapsDisplayed, lap, rec.SampleRate);
    // Without a window there is no length to fill, so the record keeps whatever it held; a failure
    // after this point replaces the samples with zeros instead.
    if (!window) return;
    platform::Result<Made> made = make(*outing, rec, *window);
    if (made && made->Filter) {
        auto filtered = filterSamples(rec, std::move(made->Samples), std::move(made->Previous));
        if (filtered) {
            made->Samples = std::move(*filtered);
        } else {
            made = filtered.error();
        }
    }
    // The producer may have asked for other channels of this lap: look the record up again.
    record = lapChannelAt(*outing, lap, channel);
    if (!made) {
        // The zeros give callers an array of the expected length, while the clear flag makes the
        // next request try again.
        record->Samples = SampleArray(std::vector<float>(static_cast<std::size_t>(window->Count) + 1, 0.0f));
        return;
    }
    record->Samples = std::move(made->Samples);
    record->SamplesValid = kTrue;
}

// An outing not loaded from its file (made by hand) has no file to read: its reads fail.
OutingSampleStore& storeOf(OutingRecord& outing) {
    // The store is made on first use and kept in the outing, so later reads of its channels share
    // it.
    if (!outing.SampleStore)
        outing.SampleStore = std::make_shared<OutingSampleStore>(outing.DataFilePath, platform::UniqueFd());
    return *outing.SampleStore;
}

std::vector<float> calculatedTime(const SampleWindow& w, float rate) {
    std::vector<float> work(static_cast<std::size_t>(w.Count) + 1, 0.0f);
    // Rate is per millisecond, so this step is in seconds: 0.01 gives 0.1 s, and the values run
    // 0.1, 0.2, 0.3 with the first sample already one step in. A rate of 0 makes the step
    // infinite, but the window then has a count of 0 and the loop does not run.
    const double step = 0.001 / rate;
    float s = 0.0f;
    for (std::int32_t i = 0; i < w.Count; ++i) {
        s = static_cast<float>(s + step);
        work[static_cast<std::size_t>(i)] = s;
    }
    return work;
}

// The samples of the outing's special channel of a type over the lap, served first; null when
// the outing has no such channel.
const SampleArray* specialChannelSamples(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                         ChannelType type, MathChannelEvaluator* math) {
    OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    const std::int16_t c = outing.specialChannel(type);
    if (c < 0) return nullptr;
    // This re-enters the readers for another channel of the same lap. The pointer returned below
    // refers to that channel's record, so it must be used before those samples are replaced.
    GetChannelData(folder, slot, lap, c, math);
    const LapChannelRecord* source = lapChannelAt(outing, lap, c);
    return source ? &source->Samples : nullptr;
}

platform::Result<std::vector<float>> calculatedDistance(FolderRecord& folder, std::int16_t slot,
                                                        std::int16_t lap, const SampleWindow& w, float rate,
                                                        MathChannelEvaluator* math) {
    std::vector<float> work(static_cast<std::size_t>(w.Count) + 1, 0.0f);
    const SampleArray* source = specialChannelSamples(folder, slot, lap, ChannelType::Distance, math);
    if (!source) return work;
    const SampleArray& dist = *source;
    OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    const std::int16_t d = outing.specialChannel(ChannelType::Distance);
    // Source samples per output sample. With distance logged at 0.05 and this channel at 0.1, q is
    // 0.5: output 3 falls at x = 1.5, halfway between source samples 1 and 2.
    const float q = outing.Channels[static_cast<std::size_t>(d)].SampleRate / rate;
    const float beacon = outing.Laps[static_cast<std::size_t>(lap)].BeaconDistance;
    const std::int64_t upper = dist.upperBound();
    for (std::int32_t i = 0; i < w.Count; ++i) {
        const double x = static_cast<double>(i) * q;
        const auto j = static_cast<std::int64_t>(std::floor(x));
        if (j > upper)
            return platform::Result<std::vector<float>>::fail(ErrorCode::OutOfRange, "distance too short");
        const float f = static_cast<float>(x - static_cast<double>(j));
        // The logged distance is not relative to the lap, so the distance at the lap's beacon is
        // taken off. On the last source sample there is no right-hand neighbour, and the value is
        // used without interpolation.
        float v = dist[static_cast<std::size_t>(j)] - beacon;
        if (j < upper)
            v = v + (dist[static_cast<std::size_t>(j) + 1] - dist[static_cast<std::size_t>(j)]) * f;
        work[static_cast<std::size_t>(i)] = v;
    }
    return work;
}

platform::Result<std::vector<float>> calculatedLongG(FolderRecord& folder, std::int16_t slot,
                                                     std::int16_t lap, const SampleWindow& w, float rate,
                                                     MathChannelEvaluator* math) {
    std::vector<float> work(static_cast<std::size_t>(w.Count) + 1, 0.0f);
    const SampleArray* source = specialChannelSamples(folder, slot, lap, ChannelType::SystemSpeed, math);
    if (!source) return work;
    const SampleArray& speed = *source;
    // Samples a second over the three intervals that the difference spans.
    const float k = rate * 1000.0f / static_cast<float>(kSpeedSpan);
    // Last index that still has a sample three further on. The outputs after it keep their zeros,
    // and a count below 4 makes this negative, so nothing is computed.
    const std::int64_t last = static_cast<std::int64_t>(w.Count) - 1 - kSpeedSpan;
    // Speed is indexed directly by i, without resampling, which relies on this channel having the
    // speed channel's rate; SetUpCalculatedChannels gives it that rate.
    if (last + kSpeedSpan >= static_cast<std::int64_t>(speed.size())) {
        return platform::Result<std::vector<float>>::fail(ErrorCode::OutOfRange, "speed too short");
    }
    for (std::int64_t i = 0; i <= last; ++i) {
        const float diff =
            speed[static_cast<std::size_t>(i + kSpeedSpan)] - speed[static_cast<std::size_t>(i)];
        // At 0.05 samples per ms, k is 50 / 3 = 16.67 per second. A rise of 3 mph over the three
        // intervals is 1.341 m/s, or 0.1367 after division by g, giving about 2.28 G.
        work[static_cast<std::size_t>(i)] =
            static_cast<float>(k * (diff * kMetresPerSecondPerMph / kMetresPerSecondSquaredPerG));
    }
    return work;
}

}  // namespace

platform::Result<SampleWindow> LapSampleWindow(const OutingRecord& outing, std::int16_t lapsDisplayed,
                                               std::int16_t lap, float rate) {
    using R = platform::Result<SampleWindow>;
    const int lapCount = outing.LapCount;
    // The lap count itself must be a valid index, because the closing record sits there, one past
    // the last lap.
    if (lap < 0 || lapCount < 0 || static_cast<std::size_t>(lap) >= outing.Laps.size() ||
        static_cast<std::size_t>(lapCount) >= outing.Laps.size()) {
        return R::fail(ErrorCode::OutOfRange, "no such lap");
    }
    int e = static_cast<std::int16_t>(lap + lapsDisplayed);
    if (e > lapCount) e = lapCount;
    SampleWindow w;
    w.Start = outing.Laps[static_cast<std::size_t>(lap)].BeaconTime;
    // A wrapped sum of lap and laps shown lands below zero: take the closing record then too.
    w.End = outing.Laps[static_cast<std::size_t>(e < 0 ? lapCount : e)].BeaconTime;
    // No window spans more than the whole outing: beacon times edited or read from a file may
    // lie anywhere, and the window sizes the arrays of every request.
    const double outingMs =
        std::max(0.0, static_cast<double>(outing.Laps[static_cast<std::size_t>(lapCount)].BeaconTime)) +
        static_cast<double>(kClosingMarginMs);
    // The difference is taken in double, since two extreme 32-bit beacon times could overflow an
    // integer subtraction.
    if (static_cast<double>(w.End) - w.Start > outingMs) {
        return R::fail(ErrorCode::OutOfRange, "lap beyond the outing");
    }
    // A lap from 60,000 to 150,000 ms at 0.05 gives (90,000 + 5,000) x 0.05 = 4,750. The tail also
    // means that an end up to 5,000 ms before the start still yields a count.
    const double n =
        std::nearbyint((static_cast<double>(w.End) - w.Start + kWindowTailMs) * static_cast<double>(rate));
    // Written as a negated test so that a NaN from a bad rate is refused along with negative and
    // oversized counts.
    if (!(n >= 0 && n < std::numeric_limits<std::int32_t>::max()))
        return R::fail(ErrorCode::OutOfRange, "bad sample count");
    w.Count = static_cast<std::int32_t>(n);
    return w;
}

void GetChannelData(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                    MathChannelEvaluator* math) {
    OutingRecord* outing = outingAt(folder, slot);
    if (!outing || channel < 0) return;
    if (!math) math = folder.Math;
    // The channel table is laid out as logged channels, three calculated ones, then math channels.
    // With 40 logged channels, 0 to 39 are logged, 40 to 42 calculated, and 43 onwards math.
    const int logged = outing->LoggedChannelCount;
    if (channel < logged) {
        ReadLoggedChannel(folder, slot, lap, channel);
    } else if (channel <= logged + 2) {
        ReadCalculatedChannel(folder, slot, lap, channel, math);
    } else if (channel <= outing->ChannelCount) {
        ReadMathChannel(folder, slot, lap, channel, math);
    }
}

void ReadLoggedChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    readChannel(
        folder, slot, lap, channel,
        [&](OutingRecord& outing, const ChannelRecord& rec, const SampleWindow& w) -> platform::Result<Made> {
            if (channel >= outing.LoggedChannelCount) {
                return platform::Result<Made>::fail(ErrorCode::OutOfRange, "not a logged channel");
            }
            // First sample at or before the beacon, counted from the outing's start: 12,345 ms at
            // 0.05 is 617.25, so reading starts at sample 617.
            const auto s0 =
                static_cast<std::int64_t>(std::floor(w.Start * static_cast<double>(rec.SampleRate)));
            // The values made again go where the former ones were: the window's, or where the
            // channel is filtered, the filter's.
            SampleArray previous = std::move(lapChannelAt(outing, lap, channel)->Samples);
            // The filter reads one array while writing another, so the former memory can serve
            // only one of the two steps; this decides which one receives it.
            const bool filtered = SelectsFilter(rec.FilterType);
            auto window =
                storeOf(outing).Window(outing, lap, channel, s0, static_cast<std::size_t>(w.Count) + 1,
                                       filtered ? SampleArray() : std::move(previous));
            if (!window) return window.error();
            return Made{std::move(*window), true, filtered ? std::move(previous) : SampleArray()};
        });
}

void ReadCalculatedChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                           MathChannelEvaluator* math) {
    readChannel(
        folder, slot, lap, channel,
        [&](OutingRecord& outing, const ChannelRecord& rec, const SampleWindow& w) -> platform::Result<Made> {
            const float rate = rec.SampleRate;
            auto work = [&]() -> platform::Result<std::vector<float>> {
                if (channel == outing.calculatedTimeChannel()) return calculatedTime(w, rate);
                if (channel == outing.calculatedDistanceChannel())
                    return calculatedDistance(folder, slot, lap, w, rate, math);
                if (channel == outing.calculatedLongGChannel())
                    return calculatedLongG(folder, slot, lap, w, rate, math);
                // Reached when the index is none of the three calculated channels; the zeros count
                // as a result and are stored as valid.
                return std::vector<float>(static_cast<std::size_t>(w.Count) + 1, 0.0f);
            }();
            if (!work) return work.error();
            return Made{SampleArray(std::move(*work))};
        });
}

void ReadMathChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                     MathChannelEvaluator* math) {
    // Repeated from GetChannelData because this reader can also be called directly.
    if (!math) math = folder.Math;
    readChannel(folder, slot, lap, channel,
                [&](OutingRecord&, const ChannelRecord&, const SampleWindow& w) -> platform::Result<Made> {
                    const auto n = static_cast<std::size_t>(w.Count) + 1;
                    MathEvaluationStack stack;  // this evaluation's own
                    // Having no evaluator is treated like an evaluation without a result. Either
                    // way the zeros are stored with the flag set, so the formula is not tried
                    // again until the flag is cleared.
                    const std::int16_t column =
                        math ? math->ComputeMathChannel(folder, slot, lap, channel, w.Count, stack) : -1;
                    // No result: the lap keeps n + 1 zeros, which the channel's filter does not touch.
                    if (column < 0 || column >= stack.Depth())
                        return Made{SampleArray(std::vector<float>(n, 0.0f)), false};
                    // The column's values taken over, cut to n + 1 or ending in zeros where it is short.
                    SampleColumn work = std::move(stack.Columns[static_cast<std::size_t>(column)]);
                    work.resize(n, 0.0f);
                    return Made{SampleArray(std::move(work))};
                });
}

float GetLapTimeSpan(const FolderRecord& folder, std::int16_t slot, std::int16_t lap) {
    if (slot < 0 || slot >= kOutingSlots) return 0.0f;
    const OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    // Only the beacon times matter here, so a rate of 0 is passed: the count becomes 0 and cannot
    // cause a refusal. The 5,000 ms tail is not part of the span.
    auto w = LapSampleWindow(outing, folder.LapsDisplayed, lap, 0.0f);
    return w ? static_cast<float>(w->End - w->Start) : 0.0f;
}

float GetTimeAtDistance(FolderRecord& folder, std::int16_t slot, std::int16_t lap, float distance,
                        MathChannelEvaluator* math) {
    OutingRecord* outing = outingAt(folder, slot);
    if (!outing) return 0.0f;
    const std::int16_t d = outing->specialChannel(ChannelType::Distance);
    if (d < 0) return 0.0f;
    const float reference = GetReferenceLapTime(folder);
    GetChannelData(folder, slot, lap, d, math);
    const LapRecord* lr = lapAt(*outing, lap);
    const LapChannelRecord* source = lapChannelAt(*outing, lap, d);
    if (!lr || !source || source->Samples.empty()) return 0.0f;
    const float rate = outing->Channels[static_cast<std::size_t>(d)].SampleRate;
    const auto samples = source->Samples.view();
    // Moves the lap-relative distance onto the scale of the logged channel, the reverse of the
    // subtraction in calculatedDistance.
    const auto target = static_cast<float>(static_cast<double>(distance) + lr->BeaconDistance);
    const std::int64_t last = source->Samples.upperBound();
    const auto indexOf = [rate](float t) {
        return static_cast<std::int64_t>(std::floor(static_cast<double>(t) * rate));
    };

    // Twenty probes over the reference span find the twentieth in which the target lies; the
    // fine scan then looks at its samples only.
    std::int64_t first = 0;
    // If no probe reaches the target, the fine scan covers the whole reference span from sample 0.
    std::int64_t end = indexOf(reference);
    const auto step = static_cast<float>(reference / 20.0);
    float from = 0.0f;
    float probe = step;
    for (int k = 1; k <= 20; ++k) {
        const std::int64_t index = std::min(indexOf(probe), last);
        // Taking the first probe at or above the target assumes distance does not fall back within
        // the lap. With a reference of 80,000 ms at 0.05, probes are 200 samples apart; a hit at
        // the third sets first to 400 and end to 600.
        if (index >= 0 && samples[static_cast<std::size_t>(index)] >= target) {
            first = indexOf(from);
            end = indexOf(probe);
            break;
        }
        from = static_cast<float>(static_cast<double>(from) + step);
        probe = static_cast<float>(static_cast<double>(probe) + step);
    }
    first = std::min(first, last);
    end = std::min(end, last);
    const float span = GetLapTimeSpan(folder, slot, lap);
    // Starts at 1 or later because each step reads the sample before it.
    for (std::int64_t i = std::max<std::int64_t>(first + 1, 1); i <= end; ++i) {
        const float s = samples[static_cast<std::size_t>(i)];
        if (s < target) continue;
        auto offset = static_cast<float>(static_cast<double>(target) - s);
        const auto difference =
            static_cast<float>(static_cast<double>(s) - samples[static_cast<std::size_t>(i - 1)]);
        // Past the first sample scanned, the previous one was below the target, so the difference
        // is positive; only that first one can meet a flat or falling pair, where the division is
        // skipped.
        if (difference > 0) offset = static_cast<float>(offset / static_cast<double>(difference));
        // Offset is zero or negative, stepping back from i. With 1,000 at sample 409, 1,010 at 410
        // and a target of 1,004, it is -0.6, giving position 409.4 and 8,188 ms at rate 0.05.
        const auto position = static_cast<float>(static_cast<double>(i) + offset);
        auto result = static_cast<float>(position / static_cast<double>(rate));
        // The samples run on into the tail after the lap, so a crossing found there is held to the
        // lap's span.
        if (result > span) result = span;
        // A target below sample 0 extrapolates backwards: samples 100 and 110 with target 95 give
        // position -0.5, which becomes time 0.
        if (result < 0) result = 0;
        return result;
    }
    // A target not reached within the scanned samples is reported as the end of the lap, so
    // callers cannot tell it from a crossing exactly there.
    return span;
}

}  // namespace analysis::core
