/*
 * Filters one channel's samples, either with a recursive running smoother or by convolving them
 * with a kernel designed from the settings. Each kernel begins as a low-pass whose taps sum to 1;
 * spectral inversion and tap-by-tap addition turn such kernels into high-pass, band-reject and
 * band-pass ones. The convolution uses a clipped loop at both ends and a blocked loop between
 * them, both adding in the same tap order so that 32-bit rounding agrees.
 */
#include "analysis/core/filters.h"

#include <algorithm>
#include <cmath>

#include "platform/core/vector_clones.h"

namespace analysis::core {
namespace {

constexpr double kTwoPi = 6.2831854;  // 2 pi to eight digits, as the filters were designed
constexpr int kMinKernel = 10;
constexpr int kMaxKernel = 200;
constexpr std::size_t kBlock = 512;  // outputs accumulated together in the kernel's middle run

// M = 11 gives 5.5 and so centre 6, while M = 13 gives 6.5 and also 6. Inversion and convolution
// must share this centre for the added impulse to stay in place.
int kernelCentre(std::size_t taps) {
    // M / 2, halves to even for odd M (the default rounding mode).
    return static_cast<int>(std::nearbyint(static_cast<double>(taps - 1) / 2.0));
}

// One output position with the terms that fall outside the input left out.
float edgeOutput(std::span<const float> h, std::span<const float> x, long i, long centre) {
    const long last = static_cast<long>(x.size()) - 1;
    float sum = 0.0f;
    for (long j = 0; j < static_cast<long>(h.size()); ++j) {
        const long pos = i + j - centre;
        if (pos >= 0 && pos <= last)
            sum = sum + h[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(pos)];
    }
    return sum;
}

// Outputs [begin, end) where every tap meets a sample. Each output's partial sums are still
// added tap by tap in ascending order; the block layout only lets the compiler run several
// outputs side by side.
QUORVANE_VECTOR_CLONES
void middleRun(std::span<const float> h, const float* x, float* y, long begin, long end, long centre) {
    float acc[kBlock];
    for (long i0 = begin; i0 < end; i0 += static_cast<long>(kBlock)) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<long>(static_cast<long>(kBlock), end - i0));
        std::fill(acc, acc + count, 0.0f);
        for (std::size_t j = 0; j < h.size(); ++j) {
            const float hj = h[j];
            const float* xs = x + (i0 + static_cast<long>(j) - centre);
            for (std::size_t b = 0; b < count; ++b) acc[b] = acc[b] + hj * xs[b];
        }
        std::copy(acc, acc + count, y + i0);
    }
}

}  // namespace

FilterSettings FilterSettings::of(const ChannelRecord& channel) {
    // Filled by position, so this order must match the field order in FilterSettings; swapping two
    // of the 16-bit fields would still compile.
    return FilterSettings{channel.FilterType,   channel.SmoothPoints, channel.FilterWindow,
                          channel.KernelLength, channel.LowCutoff,    channel.HighCutoff,
                          channel.SampleRate};
}

bool SelectsFilter(std::int16_t filterType) { return filterType >= 1 && filterType <= 5; }

namespace {

// The running smoother into y, which holds as many values as x.
void smoothInto(const FilterSettings& settings, std::span<const float> samples, std::span<float> y) {
    const long last = static_cast<long>(samples.size()) - 1;
    // The narrowing can wrap: 20000 smooth points give 40000, which becomes -25536 and so takes
    // the copy below. Empty input has last = -1 and is copied too, which keeps y[0] from being
    // touched.
    const long window = static_cast<std::int16_t>(2 * settings.SmoothPoints);
    // A window of no samples cannot average anything: the samples pass unchanged.
    if (window >= last || window <= 0) {
        std::copy(samples.begin(), samples.end(), y.begin());
        return;
    }
    float sum = 0.0f;
    for (long i = 0; i < window; ++i) sum = sum + samples[static_cast<std::size_t>(i)];
    const float w = static_cast<float>(window);
    y[0] = sum / w;
    for (long i = 1; i <= last; ++i) {
        // The previous output is taken off the sum, not the oldest sample, so each value depends
        // on those before it and the loop cannot be reordered. Near the end the last sample is
        // added repeatedly.
        sum = sum + samples[static_cast<std::size_t>(std::min(i + window, last))] -
              y[static_cast<std::size_t>(i - 1)];
        y[static_cast<std::size_t>(i)] = sum / w;
    }
}

}  // namespace

std::vector<float> ApplySmoothingFilter(const FilterSettings& settings, std::span<const float> samples) {
    std::vector<float> y(samples.size());
    smoothInto(settings, samples, y);
    return y;
}

std::vector<float> DesignLowPassKernel(std::int16_t cutoff, float sampleRate, std::int16_t kernelLength,
                                       std::int16_t window) {
    const int m = std::clamp<int>(kernelLength, kMinKernel, kMaxKernel);
    // Hundredths of a hertz over samples per ms: the 100000 is 100 times 1000. A 10 Hz cut-off
    // (1000) at 0.1 samples per ms gives f = 0.1 cycles per sample.
    double f = static_cast<double>(cutoff) / (static_cast<double>(sampleRate) * 100000.0);
    // Written as a negated comparison so that a NaN, from a zero cut-off at a zero rate, also ends
    // at the lower limit.
    if (!(f >= 0.0001)) f = 0.0001;
    if (f > 0.5) f = 0.5;
    std::vector<float> h(static_cast<std::size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) {
        const double d = i - m / 2.0;
        // At d = 0 the quotient is replaced by its limit. Only an even m gets there; with an odd m
        // the taps lie half a sample either side of the middle.
        double tap = d == 0.0 ? kTwoPi * f : std::sin(kTwoPi * f * d) / d;
        tap = static_cast<float>(tap);
        const double t = kTwoPi * i / m;
        switch (window) {
        case 0: tap = tap * (0.54 - 0.46 * std::cos(t)); break;
        case 1: tap = tap * (0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2.0 * t)); break;
        case 2: tap = tap * (0.5 - 0.5 * std::cos(t)); break;
        default: break;
        }
        h[static_cast<std::size_t>(i)] = static_cast<float>(tap);
    }
    float sum = 0.0f;
    for (float tap : h) sum = sum + tap;
    // Dividing by the sum keeps the level of a constant signal away from the ends, and inversion
    // relies on it: taps that sum to 1 sum to 0 once inverted.
    for (float& tap : h) tap = tap / sum;
    return h;
}

// Impulse minus kernel: what the low-pass lets through is taken from the sample itself. The kernel
// must not be empty, as the centre is indexed unchecked.
void InvertSpectrum(std::vector<float>& kernel) {
    for (float& tap : kernel) tap = -tap;
    kernel[static_cast<std::size_t>(kernelCentre(kernel.size()))] += 1.0f;
}

namespace {

platform::Status tooFewSamples() {
    return platform::Status::fail(platform::ErrorCode::OutOfRange, "too few samples for the filter kernel");
}

bool kernelFits(std::span<const float> h, std::span<const float> x) {
    return !h.empty() && x.size() >= h.size();
}

// The convolution into y, which holds one value fewer than x; the kernel fits the samples.
void convolveInto(std::span<const float> h, std::span<const float> x, std::span<float> y) {
    const long m = static_cast<long>(h.size()) - 1;
    const long last = static_cast<long>(x.size()) - 1;
    const long centre = kernelCentre(h.size());
    // Whole-kernel run: i - centre >= 0 and i - centre + m <= last.
    const long midBegin = std::min(centre, last);
    // With 100 samples and 11 taps, last = 99, m = 10 and centre = 5, so the middle covers outputs
    // 5 to 94 and the edges take 0 to 4 and 95 to 98.
    const long midEnd = std::max(midBegin, std::min(last, last - m + centre + 1));
    for (long i = 0; i < midBegin; ++i) y[static_cast<std::size_t>(i)] = edgeOutput(h, x, i, centre);
    middleRun(h, x.data(), y.data(), midBegin, midEnd, centre);
    for (long i = midEnd; i < last; ++i) y[static_cast<std::size_t>(i)] = edgeOutput(h, x, i, centre);
}

// The low-pass or high-pass kernel of the settings (low cut-off for type 2).
std::vector<float> lowHighPassKernel(const FilterSettings& s) {
    const std::int16_t cutoff = s.FilterType == 2 ? s.LowCutoff : s.HighCutoff;
    std::vector<float> h = DesignLowPassKernel(cutoff, s.SampleRate, s.KernelLength, s.FilterWindow);
    if (s.FilterType == 3) InvertSpectrum(h);
    return h;
}

// The band-pass (type 4) or band-reject kernel of the settings.
std::vector<float> bandKernel(const FilterSettings& s) {
    std::vector<float> a = DesignLowPassKernel(s.LowCutoff, s.SampleRate, s.KernelLength, s.FilterWindow);
    std::vector<float> b = DesignLowPassKernel(s.HighCutoff, s.SampleRate, s.KernelLength, s.FilterWindow);
    InvertSpectrum(b);
    // A low-pass at the low cut-off plus a high-pass at the high one leaves out the band between,
    // which is band-reject; inverting that sum gives band-pass. The taps add index by index
    // because both kernels are built with one length.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = a[i] + b[i];
    if (s.FilterType == 4) InvertSpectrum(a);
    return a;
}

platform::Result<std::vector<float>> convolved(std::span<const float> h, std::span<const float> x) {
    if (!kernelFits(h, x)) return tooFewSamples().error();
    std::vector<float> y(x.size() - 1);
    convolveInto(h, x, y);
    return y;
}

}  // namespace

platform::Result<std::vector<float>> Convolve(std::span<const float> h, std::span<const float> x) {
    return convolved(h, x);
}

platform::Result<std::vector<float>> ApplyLowHighPassFilter(const FilterSettings& s,
                                                            std::span<const float> samples) {
    return convolved(lowHighPassKernel(s), samples);
}

platform::Result<std::vector<float>> ApplyBandFilter(const FilterSettings& s,
                                                     std::span<const float> samples) {
    return convolved(bandKernel(s), samples);
}

platform::Result<std::vector<float>> ApplyChannelFilter(const FilterSettings& s,
                                                        std::span<const float> samples) {
    std::vector<float> y(samples.size());
    auto count = ApplyChannelFilterInto(s, samples, y);
    if (!count) return count.error();
    y.resize(*count);
    return y;
}

platform::Result<std::size_t> ApplyChannelFilterInto(const FilterSettings& s, std::span<const float> samples,
                                                     std::span<float> out) {
    std::vector<float> h;
    switch (s.FilterType) {
    case 1: smoothInto(s, samples, out); return samples.size();
    case 2:
    case 3: h = lowHighPassKernel(s); break;
    case 4:
    case 5: h = bandKernel(s); break;
    default: std::copy(samples.begin(), samples.end(), out.begin()); return samples.size();
    }
    // A kernel longer than the input fails here with out untouched, and past this point
    // samples.size() - 1 cannot wrap.
    if (!kernelFits(h, samples)) return tooFewSamples().error();
    convolveInto(h, samples, out.first(samples.size() - 1));
    return samples.size() - 1;
}

}  // namespace analysis::core
