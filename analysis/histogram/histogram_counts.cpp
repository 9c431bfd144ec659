#include "analysis/histogram/histogram_counts.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/record_access.h"
#include "platform/core/number_rules.h"

namespace analysis::histogram {

namespace {

std::int32_t wholeIndex(double value) {
    const double r = platform::roundHalfEven(value);
    if (!(r > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    if (!(r < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

// x >= 0 rounded to the nearest whole number, halves to the even one, as platform::roundHalfEven
// rounds it (x below 2^51): by the rounding of the addition itself, inline.
inline double nearestEvenOfPositive(double x) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
    return (x + kShift) - kShift;
}

// The first bin that takes v, or -1. With a positive width both edges rise (each rounded on
// its own, so neighbours may share an edge or leave a gap of one bit), so the bins that take v
// are the ones from the first whose High lies above v, as long as its Low is not above v. The
// walk to that bin starts where v's distance from the first edge points (only a start: the
// edges decide).
struct BinFinder {
    std::span<const core::HistogramBin> bins;
    double low;
    double perWidth;  // 1 / width

    int operator()(float v) const {
        const int count = static_cast<int>(bins.size());
        double guess = (static_cast<double>(v) - low) * perWidth;
        if (!(guess >= 0)) guess = 0;  // below the range, and no number
        if (guess > count - 1) guess = count - 1;
        int at = static_cast<int>(guess);
        while (at > 0 && bins[static_cast<std::size_t>(at - 1)].High > v) --at;
        while (at < count && bins[static_cast<std::size_t>(at)].High <= v) ++at;
        if (at == count || !(bins[static_cast<std::size_t>(at)].Low <= v)) return -1;
        return at;
    }
};

// How many steps ahead of the count its sample is asked of memory: the stepped reads land on
// cache lines of their own, and each waits on memory unless it was asked for well before.
constexpr int kReadAheadSteps = 24;

}  // namespace

std::vector<core::HistogramBin> makeBins(float minimum, float maximum, std::int16_t binCount) {
    std::vector<core::HistogramBin> bins(static_cast<std::size_t>(std::max<int>(binCount, 0)) + 1);
    if (binCount <= 0) return bins;
    const auto width = static_cast<float>((static_cast<double>(maximum) - minimum) / binCount);
    for (std::int16_t i = 0; i < binCount; ++i) {
        core::HistogramBin& bin = bins[static_cast<std::size_t>(i)];
        const auto offset = static_cast<float>(static_cast<double>(i) * width);
        bin.Low = static_cast<float>(static_cast<double>(minimum) + offset);
        bin.High = static_cast<float>(static_cast<double>(bin.Low) + width);
    }
    return bins;
}

SampleSteps stepsOf(float rate, std::int32_t startMs, std::int32_t endMs, std::int32_t upperBound) {
    SampleSteps steps;
    steps.First = wholeIndex(static_cast<double>(rate) * startMs);
    const std::int32_t end = wholeIndex(static_cast<double>(rate) * endMs);
    const std::int64_t length = static_cast<std::int64_t>(end) - steps.First;
    steps.Last = std::min(end, upperBound);
    if (length <= 0) {
        // Shorter than one sample: it stands for no steps and reads nothing.
        steps.StepCount = 0;
        steps.Last = steps.First - 1;
        return steps;
    }
    steps.Step = length < kMaxHistoSteps ? 1.0 : static_cast<double>(length) / kMaxHistoSteps;
    steps.StepCount = static_cast<std::int32_t>(std::min<std::int64_t>(length, kMaxHistoSteps));
    return steps;
}

void countSamples(std::span<const float> samples, const SampleSteps& steps,
                  std::span<core::HistogramBin> bins) {
    if (steps.StepCount <= 0 || bins.empty() || steps.First < 0) return;
    const double low = bins.front().Low;
    const double width = (static_cast<double>(bins.back().High) - low) / static_cast<double>(bins.size());
    // Edges that do not ascend take no value at all.
    if (!(width > 0)) return;
    const std::int64_t last =
        std::min<std::int64_t>(steps.Last, static_cast<std::int64_t>(samples.size()) - 1);
    if (last < steps.First) return;
    const BinFinder binOf{bins, low, 1.0 / width};
    const float* values = samples.data();
    const auto take = [&](std::int64_t index) {
        const int b = binOf(values[static_cast<std::size_t>(index)]);
        if (b >= 0) ++bins[static_cast<std::size_t>(b)].Count;
    };
    if (steps.Step == 1.0) {
        for (std::int64_t j = steps.First; j <= last; ++j) take(j);
        return;
    }
    // The steps from First (>= 0) up are rounded halves to even. The sample some steps on is
    // asked for ahead (its index only near the one the count will read: it is a hint).
    const double step = steps.Step;
    const double lastStep = static_cast<double>(steps.Last);
    double ahead = static_cast<double>(steps.First) + kReadAheadSteps * step;
    for (double j = steps.First; j <= lastStep; j += step, ahead += step) {
        const auto index = static_cast<std::int64_t>(nearestEvenOfPositive(j));
        if (index > last) break;
        __builtin_prefetch(values + std::min(static_cast<std::int64_t>(ahead), last));
        take(index);
    }
}

float binFraction(double count, double steps) { return steps > 0 ? static_cast<float>(count / steps) : 0.0f; }

bool CalcHistogram(const plot::PlotContext& context, std::int16_t outing, std::int16_t lap,
                   std::int16_t channel) {
    core::FolderRecord& folder = context.folder();
    core::LapChannelRecord* record = plot::lapChannelOf(context, outing, lap, channel);
    const core::ChannelRecord* channelRecord = plot::channelOf(context, outing, channel);
    if (!record || !channelRecord) return false;
    const std::int16_t binCount = folder.Options.HistoBins;
    record->Bins = makeBins(channelRecord->ScaleMinimum, channelRecord->ScaleMaximum, binCount);
    if (record->Samples.empty()) {
        // A lap channel without samples stands for nothing, rather than for what it last held.
        record->HistoSampleCount = 0;
        return true;
    }
    const SampleSteps steps = stepsOf(channelRecord->SampleRate, folder.TimeZoomRange.Start,
                                      folder.TimeZoomRange.End, record->Samples.upperBound());
    record->HistoSampleCount = steps.StepCount;
    const std::span<core::HistogramBin> bins(record->Bins.data(), record->Bins.size() - 1);
    countSamples(record->Samples.view(), steps, bins);
    for (const core::HistogramBin& bin : bins) {
        const float f = binFraction(bin.Count, record->HistoSampleCount);
        if (f > folder.HistoMaxFraction) folder.HistoMaxFraction = f;
    }
    return true;
}

std::int16_t countShownLapChannels(const core::FolderRecord& folder) {
    std::int32_t count = 0;
    for (const core::OutingRecord& outing : folder.Outings) {
        if (outing.Loaded == 0) continue;
        for (std::int16_t l = 0; l < outing.LapCount && static_cast<std::size_t>(l) < outing.Laps.size();
             ++l) {
            const auto& channels = outing.Laps[static_cast<std::size_t>(l)].Channels;
            if (!channels.made()) continue;  // records not made yet are blank: none is shown
            for (std::int16_t c = 0; c < outing.ChannelCount && static_cast<std::size_t>(c) < channels.size();
                 ++c)
                if (channels[static_cast<std::size_t>(c)].Shown != 0) ++count;
        }
    }
    return static_cast<std::int16_t>(std::min<std::int32_t>(count, 32767));
}

}  // namespace analysis::histogram
