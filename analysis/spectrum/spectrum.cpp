#include "analysis/spectrum/spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "analysis/core/record_access.h"
#include "platform/core/number_rules.h"
#include "platform/core/vector_clones.h"

namespace analysis::spectrum {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One stage of butterflies over groups of 2h elements: the difference times the twiddle to the
// lower half, the sum to the upper half. The products of two floats are exact in double, so the
// twiddled difference is rounded once, to a float, whatever the machine fuses.
QUORVANE_VECTOR_CLONES
void butterflies(const float* inRe, const float* inIm, float* outRe, float* outIm, const float* twRe,
                 const float* twIm, std::int32_t h, std::int32_t groups) {
    for (std::int32_t g = 0; g < groups; ++g) {
        const std::int32_t p = 2 * h * g;
        const float* uRe = inRe + p;
        const float* uIm = inIm + p;
        const float* vRe = inRe + p + h;
        const float* vIm = inIm + p + h;
        float* dRe = outRe + p;
        float* dIm = outIm + p;
        float* sRe = outRe + p + h;
        float* sIm = outIm + p + h;
        for (std::int32_t i = 0; i < h; ++i) {
            const float dr = uRe[i] - vRe[i];
            const float di = uIm[i] - vIm[i];
            const double c = twRe[i];
            const double s = twIm[i];
            dRe[i] = static_cast<float>(static_cast<double>(dr) * c - static_cast<double>(di) * s);
            dIm[i] = static_cast<float>(static_cast<double>(dr) * s + static_cast<double>(di) * c);
            sRe[i] = uRe[i] + vRe[i];
            sIm[i] = uIm[i] + vIm[i];
        }
    }
}

// Magnitudes of the first N/2 outputs, read in bit-reversed order and scaled by 1/N.
QUORVANE_VECTOR_CLONES
void magnitudes(const float* re, const float* im, const std::uint32_t* reversed, std::int32_t half,
                std::int32_t length, float* out) {
    for (std::int32_t k = 0; k < half; ++k) {
        const std::uint32_t r = reversed[k];
        const auto a = static_cast<float>(static_cast<double>(re[r]) / length);
        const auto b = static_cast<float>(static_cast<double>(im[r]) / length);
        out[k] = static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
    }
}

}  // namespace

std::int32_t fftLengthFor(std::int64_t span) {
    if (span > kMaxFftLength) return kMaxFftLength;
    std::int32_t n = 2;
    while (n < kMaxFftLength && 2LL * n <= span) n *= 2;
    return n;
}

void twiddleTables(std::int32_t length, std::span<float> cosine, std::span<float> sine) {
    const std::int32_t half = length / 2;
    for (std::int32_t k = 0; k < half; ++k) {
        const double a = -kTwoPi * k / length;
        cosine[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(a));
        sine[static_cast<std::size_t>(k)] = static_cast<float>(-std::sin(a));
    }
}

void amplitudeSpectrum(std::span<const float> x, std::span<float> out) {
    const auto length = static_cast<std::int32_t>(x.size());
    const std::int32_t half = length / 2;
    const int stages = std::countr_zero(static_cast<std::uint32_t>(length));
    // Two pairs of data arrays taken in turn as a stage's input and output, the tables, and a
    // stage's twiddles gathered side by side.
    std::vector<float> work(static_cast<std::size_t>(4 * length + 4 * half));
    float* aRe = work.data();
    float* aIm = aRe + length;
    float* bRe = aIm + length;
    float* bIm = bRe + length;
    float* cosine = bIm + length;
    float* sine = cosine + half;
    float* twRe = sine + half;
    float* twIm = twRe + half;
    std::copy(x.begin(), x.end(), aRe);
    twiddleTables(length, {cosine, static_cast<std::size_t>(half)}, {sine, static_cast<std::size_t>(half)});
    for (int s = 1; s <= stages; ++s) {
        const std::int32_t h = length >> s;
        const std::int32_t groups = std::int32_t{1} << (s - 1);
        for (std::int32_t i = 0; i < h; ++i) {
            twRe[i] = cosine[i * groups];
            twIm[i] = sine[i * groups];
        }
        butterflies(aRe, aIm, bRe, bIm, twRe, twIm, h, groups);
        std::swap(aRe, bRe);
        std::swap(aIm, bIm);
    }
    std::vector<std::uint32_t> reversed(static_cast<std::size_t>(half));
    for (std::int32_t k = 0; k < half; ++k) {
        std::uint32_t r = 0;
        std::uint32_t j = static_cast<std::uint32_t>(k);
        for (int b = 0; b < stages; ++b) {
            r = 2 * r + (j & 1);
            j >>= 1;
        }
        reversed[static_cast<std::size_t>(k)] = r;
    }
    magnitudes(aRe, aIm, reversed.data(), half, length, out.data());
    out[static_cast<std::size_t>(half)] = 0;
}

std::vector<float> amplitudeSpectrum(std::span<const float> x) {
    std::vector<float> out(x.size() / 2 + 1);
    amplitudeSpectrum(x, out);
    return out;
}

float spectrumPlace(std::int32_t element, std::int32_t length, double rateHz) {
    return static_cast<float>((element + 1) * (2.0 * rateHz / length));
}

std::int64_t spectrumElementAt(double halfHertz, std::int32_t length, double rateHz) {
    const double k = platform::roundHalfEven(halfHertz * length / (2.0 * rateHz)) - 1;
    if (!std::isfinite(k)) return -1;
    return static_cast<std::int64_t>(std::clamp(k, -1.0, 1e15));
}

void CalcFreqData(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  const core::TimeZoom& drawnZoom) {
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    core::LapChannelRecord* record = core::lapChannelAt(*outing, lap, channel);
    core::ChannelRecord* channelRecord = core::channelAt(*outing, channel);
    if (!record || !channelRecord) return;
    if (folder.TimeZoomRange.Start != drawnZoom.Start || folder.TimeZoomRange.End != drawnZoom.End)
        record->SpectrumValid = core::kFalse;
    if (record->SpectrumValid != 0) return;
    const core::SampleArray& samples = record->Samples;
    if (samples.empty()) return;
    const double rate = channelRecord->SampleRate;
    const double s0 = platform::roundHalfEven(rate * folder.TimeZoomRange.Start);
    const double s1 = platform::roundHalfEven(rate * folder.TimeZoomRange.End);
    if (!std::isfinite(s0) || !std::isfinite(s1)) return;
    const double span = std::min(s1, static_cast<double>(samples.upperBound())) - s0;
    const std::int32_t length = fftLengthFor(static_cast<std::int64_t>(std::clamp(span, -1.0, 1e9)));
    record->Spectrum.assign(static_cast<std::size_t>(length / 2 + 1), 0.0f);
    // Samples before the lap's first or after its last are a failure: the zeros stay, stale.
    if (s0 < 0 || s0 + length - 1 > samples.upperBound()) return;
    const auto first = static_cast<std::size_t>(s0);
    amplitudeSpectrum(samples.view().subspan(first, static_cast<std::size_t>(length)), record->Spectrum);
    record->SpectrumValid = core::kTrue;
}

}  // namespace analysis::spectrum
