#pragma once
// The histogram's counting: one lap channel's samples inside the folder's time window sorted
// into the folder's value bins, which divide the channel's fixed range. Above 2000 samples the
// window is read in 2000 equal fractional steps, so a lap channel costs at most 2001 reads.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"

namespace analysis::histogram {

/// The most sample steps one lap channel's counts stand for.
inline constexpr std::int32_t kMaxHistoSteps = 2000;

/// The bins dividing min .. max into `binCount` equal parts, each edge rounded on its own to a
/// 32-bit float, plus the closing all-zero record; none but the closing one for no bins.
std::vector<core::HistogramBin> makeBins(float minimum, float maximum, std::int16_t binCount);

/// The stepped read of a window of samples: the first and last index and the step.
struct SampleSteps {
    std::int32_t First = 0;
    std::int32_t Last = 0;  // cut to the last sample held
    double Step = 1;
    /// How many steps the counts stand for: the window's length in samples, at most 2000.
    std::int32_t StepCount = 0;
};

/// The steps of a time window (ms from the lap's start) at `rate` samples per ms over an array
/// whose highest index is `upperBound`. A window shorter than one sample stands for no steps.
SampleSteps stepsOf(float rate, std::int32_t startMs, std::int32_t endMs, std::int32_t upperBound);

/// Counts the samples at the steps into the first bin whose Low <= v < High; a value no bin
/// takes is counted nowhere. Reads nothing for a window of no steps or one that starts before
/// the samples.
void countSamples(std::span<const float> samples, const SampleSteps& steps,
                  std::span<core::HistogramBin> bins);

/// Counts one shown lap channel of the current folder into its Bins and HistoSampleCount (the
/// samples made ready beforehand) and raises the folder's HistoMaxFraction to its largest
/// fraction. A lap channel without samples counts nothing and stands for no steps. False
/// when an index names no record.
bool CalcHistogram(const plot::PlotContext& context, std::int16_t outing, std::int16_t lap,
                   std::int16_t channel);

/// The lap channels of the folder's loaded outings whose shown flag is set, hidden outings and
/// laps included: the number of bars each bin is divided into.
std::int16_t countShownLapChannels(const core::FolderRecord& folder);

/// A count's fraction of the steps it stands for; 0 when it stands for none.
float binFraction(double count, double steps);

}  // namespace analysis::histogram
