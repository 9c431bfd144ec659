#pragma once
// The channel filters: a running smoother and windowed-sinc FIR low-pass, high-pass,
// band-pass and band-reject filters. Pure functions of the samples and one channel's
// filter settings. Taps, partial sums and outputs are 32-bit floats, summed in the order
// given below, so results are the same on every machine.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::core {

enum class FilterWindowKind : std::int16_t { Hamming = 0, Blackman = 1, RaisedCosine = 2, Rectangular = 3 };

/// The filter fields of a channel record.
struct FilterSettings {
    std::int16_t FilterType = 0;  // 0 none, 1 smooth, 2 low-pass, 3 high-pass, 4 band-pass, 5 band-reject
    std::int16_t SmoothPoints = 0;
    std::int16_t FilterWindow = 0;
    std::int16_t KernelLength = 0;
    std::int16_t LowCutoff = 0;   // hundredths of a hertz
    std::int16_t HighCutoff = 0;  // hundredths of a hertz
    float SampleRate = 0.0f;      // samples per ms

    static FilterSettings of(const ChannelRecord& channel);
};

/// True when the filter type selects one of the three filters.
bool SelectsFilter(std::int16_t filterType);

/// Running smoother over 2 x smooth points samples ahead; same length as the input.
std::vector<float> ApplySmoothingFilter(const FilterSettings& settings, std::span<const float> samples);
/// Low-pass (type 2) or high-pass (other types); one sample fewer than the input.
platform::Result<std::vector<float>> ApplyLowHighPassFilter(const FilterSettings& settings,
                                                            std::span<const float> samples);
/// Band-pass (type 4) or band-reject (other types); one sample fewer than the input.
platform::Result<std::vector<float>> ApplyBandFilter(const FilterSettings& settings,
                                                     std::span<const float> samples);
/// The filter the type selects; a copy of the input when it selects none.
platform::Result<std::vector<float>> ApplyChannelFilter(const FilterSettings& settings,
                                                        std::span<const float> samples);

/// The filter the type selects, written into `out`, which has room for as many values as
/// there are samples; the count of values written: one fewer than the samples for the FIR
/// filters, all of them for the smoother and where the type selects none (a copy). Nothing in
/// `out` is read, so it need not be filled beforehand.
platform::Result<std::size_t> ApplyChannelFilterInto(const FilterSettings& settings,
                                                     std::span<const float> samples, std::span<float> out);

/// Low-pass prototype kernel of M + 1 taps for one cut-off (hundredths of a hertz).
std::vector<float> DesignLowPassKernel(std::int16_t cutoff, float sampleRate, std::int16_t kernelLength,
                                       std::int16_t window);
/// Turns a low-pass kernel into its high-pass (or band-reject into band-pass).
void InvertSpectrum(std::vector<float>& kernel);
/// y(i) = sum of h(j) x(i + j - K) over the taps, samples outside the input counting as zero;
/// N - 1 outputs. Fails when the input is shorter than the kernel.
platform::Result<std::vector<float>> Convolve(std::span<const float> kernel, std::span<const float> samples);

}  // namespace analysis::core
