// The spectrum of 16,384 samples (the longest transform, tables built for the call) beside
// FFTW's single-precision complex transform of the same length: once with a plan made ahead
// (the transform alone) and once planned for each call as the program builds its tables.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/spectrum/spectrum.h"

namespace {

constexpr int kLength = 16384;

std::vector<float> signal() {
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> x(kLength);
    for (int n = 0; n < kLength; ++n)
        x[static_cast<std::size_t>(n)] =
            static_cast<float>(40 * std::sin(2 * std::numbers::pi * 130.0 * n / kLength)) + noise(random);
    return x;
}

void BM_Spectrum(benchmark::State& state) {
    const std::vector<float> x = signal();
    std::vector<float> out(kLength / 2 + 1);
    for (auto _ : state) {
        analysis::spectrum::amplitudeSpectrum(x, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMicrosecond);

// The same magnitudes from FFTW: load, transform, |X(k + 1)| / N.
void fftwSpectrum(fftwf_plan plan, const std::vector<float>& x, fftwf_complex* in, fftwf_complex* spectrum,
                  std::vector<float>& out) {
    for (int n = 0; n < kLength; ++n) {
        in[n][0] = x[static_cast<std::size_t>(n)];
        in[n][1] = 0;
    }
    fftwf_execute(plan);
    for (int k = 0; k < kLength / 2; ++k) {
        const float re = spectrum[k + 1][0] / kLength;
        const float im = spectrum[k + 1][1] / kLength;
        out[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
    }
}

void BM_FftwPlannedAhead(benchmark::State& state) {
    const std::vector<float> x = signal();
    std::vector<float> out(kLength / 2 + 1);
    auto* in = fftwf_alloc_complex(kLength);
    auto* spectrum = fftwf_alloc_complex(kLength);
    fftwf_plan plan = fftwf_plan_dft_1d(kLength, in, spectrum, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        fftwSpectrum(plan, x, in, spectrum, out);
        benchmark::DoNotOptimize(out.data());
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(spectrum);
}
BENCHMARK(BM_FftwPlannedAhead)->Unit(benchmark::kMicrosecond);

void BM_FftwPlannedEachCall(benchmark::State& state) {
    const std::vector<float> x = signal();
    std::vector<float> out(kLength / 2 + 1);
    auto* in = fftwf_alloc_complex(kLength);
    auto* spectrum = fftwf_alloc_complex(kLength);
    for (auto _ : state) {
        fftwf_plan plan = fftwf_plan_dft_1d(kLength, in, spectrum, FFTW_FORWARD, FFTW_ESTIMATE);
        fftwSpectrum(plan, x, in, spectrum, out);
        fftwf_destroy_plan(plan);
        benchmark::DoNotOptimize(out.data());
    }
    fftwf_free(in);
    fftwf_free(spectrum);
}
BENCHMARK(BM_FftwPlannedEachCall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
