/*
 * Fills in a lap channel record's statistics over the part of the lap inside the zoom window. Both
 * Calc functions go through one template, which finds the records, leaves early when the result is
 * already valid or the samples are not, asks a callable for the window's two sample positions and
 * passes them on to ComputeRangeStatistics. Nothing here makes samples: a call before they are
 * ready leaves the record as it was and has to be repeated afterwards.
 */
#include "analysis/core/range_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/core/record_access.h"

namespace analysis::core {
namespace {

constexpr float kSentinel = 4294967296.0f;  // 2^32: below any minimum and above any maximum start

// NaN fails both comparisons and infinities fail one, so this also keeps out the values whose cast
// to an integer would be undefined.
bool fitsIndex(double v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Shared steps of both windows: the cache and readiness tests, then the pass.
template <typename Times>
void calcStatistics(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                    RangeStatistics LapChannelRecord::*group, Times windowTimes) {
    OutingRecord* outing = outingAt(folder, slot);
    LapChannelRecord* record = outing ? lapChannelAt(*outing, lap, channel) : nullptr;
    if (!record) return;
    RangeStatistics& stats = record->*group;
    if (stats.Valid != kFalse || record->SamplesValid == kFalse) return;
    // Indexing without a check is allowed here because lapChannelAt has already tested `channel`
    // against the outing's own channel list.
    const float rate = outing->Channels[static_cast<std::size_t>(channel)].SampleRate;
    const auto [firstPos, lastPos] = windowTimes(*outing, rate);
    if (!fitsIndex(firstPos) || !fitsIndex(lastPos)) return;
    ComputeRangeStatistics(record->Samples.view(), static_cast<std::int64_t>(firstPos),
                           static_cast<std::int64_t>(lastPos), stats);
}

}  // namespace

void ComputeRangeStatistics(std::span<const float> samples, std::int64_t first, std::int64_t last,
                            RangeStatistics& out) {
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(samples.size()) - 1);
    first = std::max<std::int64_t>(first, 0);
    // Reached without samples or with a window wholly outside them: for 100 samples and a window
    // of 120 to 150, `last` becomes 99, below 120. The result is marked valid too, so it is not
    // worked out again on each call.
    if (first > last) {
        out.Minimum = out.Maximum = out.Average = 0.0f;
        out.MinimumIndex = out.MaximumIndex = 0;
        out.Empty = kTrue;
        out.Valid = kTrue;
        return;
    }
    float max = -kSentinel;
    float min = kSentinel;
    std::int32_t maxIndex = 0;
    std::int32_t minIndex = 0;
    double sum = 0.0;
    double sumSquares = 0.0;
    for (std::int64_t i = first; i <= last; ++i) {
        const float v = samples[static_cast<std::size_t>(i)];
        // The strict comparison keeps the first index among equal values. Indices count from the
        // start of `samples`, not from the window.
        if (v > max) {
            max = v;
            maxIndex = static_cast<std::int32_t>(i);
        }
        if (v < min) {
            min = v;
            minIndex = static_cast<std::int32_t>(i);
        }
        sum += v;
        sumSquares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(last - first + 1);
    out.Minimum = min;
    out.Maximum = max;
    out.Average = static_cast<float>(sum / n);
    if (last - first > 0) {
        // Divides by n - 1, which is last - first. Samples 1, 2, 3, 4 give (30 - 100 / 4) / 3 =
        // 1.67, a deviation of about 1.29.
        const double variance = (sumSquares - sum * sum / n) / static_cast<double>(last - first);
        // Rounding can bring the variance of nearly equal values just below zero, where sqrt would
        // return NaN.
        out.StandardDeviation =
            static_cast<float>(variance > 0 ? std::sqrt(variance) : -std::sqrt(std::fabs(variance)));
    }
    out.MinimumIndex = minIndex;
    out.MaximumIndex = maxIndex;
    out.Empty = kFalse;
    out.Valid = kTrue;
}

void CalcTimeRangeStatistics(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                             std::int16_t channel) {
    calcStatistics(folder, slot, lap, channel, &LapChannelRecord::TimeStatistics,
                   [&folder](const OutingRecord&, float rate) {
                       const double r = rate;
                       // Both ends belong to the window: at a rate of 0.1, a zoom from 0 to 1000
                       // gives positions 0 to 100, which is 101 samples.
                       return std::pair{std::floor(folder.TimeZoomRange.Start * r),
                                        std::floor(folder.TimeZoomRange.End * r)};
                   });
}

void CalcDistanceRangeStatistics(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                 std::int16_t channel, const TimeAtDistanceFn& timeAtDistance) {
    calcStatistics(folder, slot, lap, channel, &LapChannelRecord::DistanceStatistics,
                   [&](const OutingRecord&, float rate) {
                       // The look-ups run only after the template's early exits, so a record that
                       // is already valid costs no conversion.
                       const float t0 = timeAtDistance(slot, lap, folder.DistanceZoomRange.Start);
                       const float t1 = timeAtDistance(slot, lap, folder.DistanceZoomRange.End);
                       return std::pair{static_cast<double>(std::floor(t0 * rate)),
                                        static_cast<double>(std::floor(t1 * rate))};
                   });
}

}  // namespace analysis::core
