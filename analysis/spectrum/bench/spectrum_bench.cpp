// The spectrum of 16,384 samples (the longest transform, tables built for the call) beside
// FFTW's single-precision transforms of the same samples into the same magnitudes, in the same
// rounds: the complex transform (the work the program does: N complex points) and the
// real-input transform (half that work), each with a plan made ahead (the transform alone) and
// planned for each call (as the program builds its tables for each call). FFTW is the
// reference. Beside them, a part of the path: the program's own transform with its tables made
// ahead, the same bits as the path (checked), so its ratio tells what building the tables for
// each call costs and nothing more: it is the reference the path's goal is held against, as the
// label says, since no faster transform in the path's bit-exact order is known. This file is built with the
// numeric flags of the program's transform, so FFTW's magnitudes are computed as the path's are.
//
// What bit-exactness costs: the program's transform keeps the single-precision order of its
// definition, every butterfly of every stage rounded to floats in turn on N complex points, so
// that its magnitudes are the same bits on every machine. That order rules out the real-input
// transform (it forms other sums), FFTW's mixed radices and its fused multiply-adds, and no
// faster transform in that order is known to set beside it. The ratio of the part
// "transform_tables_ahead" to "fftw_complex_ahead" (both a transform alone) is what the exact
// order costs beside the fastest transform of the same kind, and to "fftw_real_ahead" what it
// costs beside the fastest of any kind.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/core/vector_clones.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using benchsupport::PairedTiming;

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

// |X(k + 1)| / N for k below N/2 from FFTW's output, and 0 at N/2, built as the path's
// magnitudes are.
QUORVANE_VECTOR_CLONES
void magnitudes(const fftwf_complex* spectrum, std::vector<float>& out) {
    for (int k = 0; k < kLength / 2; ++k) {
        const float re = spectrum[k + 1][0] / kLength;
        const float im = spectrum[k + 1][1] / kLength;
        out[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
    }
    out[kLength / 2] = 0.0f;
}

// FFTW's arrays and a plan of one kind of transform.
class FftwSpectrum {
public:
    explicit FftwSpectrum(bool realInput)
        : m_real(realInput), m_in(fftwf_alloc_real(2 * kLength)), m_spectrum(fftwf_alloc_complex(kLength)) {}
    ~FftwSpectrum() {
        if (m_plan) fftwf_destroy_plan(m_plan);
        fftwf_free(m_in);
        fftwf_free(m_spectrum);
    }
    FftwSpectrum(const FftwSpectrum&) = delete;
    FftwSpectrum& operator=(const FftwSpectrum&) = delete;

    /// Plans once, measuring (the input is written at each run).
    void planAhead() { m_plan = plan(FFTW_MEASURE); }
    /// Load, transform, magnitudes; planned for this call when no plan was made ahead.
    void run(const std::vector<float>& x, std::vector<float>& out) {
        const bool each = m_plan == nullptr;
        fftwf_plan p = each ? plan(FFTW_ESTIMATE) : m_plan;
        if (m_real) {
            std::copy(x.begin(), x.end(), m_in);
        } else {
            for (int n = 0; n < kLength; ++n) {
                m_in[2 * n] = x[static_cast<std::size_t>(n)];
                m_in[2 * n + 1] = 0;
            }
        }
        fftwf_execute(p);
        magnitudes(m_spectrum, out);
        if (each) fftwf_destroy_plan(p);
    }

private:
    fftwf_plan plan(unsigned flags) {
        return m_real ? fftwf_plan_dft_r2c_1d(kLength, m_in, m_spectrum, flags)
                      : fftwf_plan_dft_1d(kLength, reinterpret_cast<fftwf_complex*>(m_in), m_spectrum,
                                          FFTW_FORWARD, flags);
    }

    bool m_real;
    float* m_in;
    fftwf_complex* m_spectrum;
    fftwf_plan m_plan = nullptr;
};

void BM_Spectrum(benchmark::State& state) {
    state.SetLabel(
        "amplitude spectrum of 16,384 samples, tables built for the call; its goal is held against the "
        "program's own bit-exact transform with its tables made ahead (a part of the path); FFTW's "
        "transforms, in other orders, are references beside it");
    const std::vector<float> x = signal();
    std::vector<float> out(kLength / 2 + 1);
    std::vector<float> reference(kLength / 2 + 1);
    FftwSpectrum complexAhead(false), realAhead(true), complexEach(false), realEach(true);
    complexAhead.planAhead();
    realAhead.planAhead();
    std::vector<float> cosine(kLength / 2), sine(kLength / 2), exact(kLength / 2 + 1);
    analysis::spectrum::twiddleTables(kLength, cosine, sine);
    analysis::spectrum::amplitudeSpectrum(x, out);
    analysis::spectrum::amplitudeSpectrumWithTables(x, cosine, sine, exact);
    if (exact != out) return state.SkipWithError("the tables made ahead give other bits");
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           analysis::spectrum::amplitudeSpectrum(x, out);
                           benchmark::DoNotOptimize(out.data());
                       }},
                      {"part_transform_tables_ahead",
                       [&] {
                           analysis::spectrum::amplitudeSpectrumWithTables(x, cosine, sine, exact);
                           benchmark::DoNotOptimize(exact.data());
                       }},
                      {"fftw_complex_ahead", [&] { complexAhead.run(x, reference); }},
                      {"fftw_real_ahead", [&] { realAhead.run(x, reference); }},
                      {"fftw_complex_each_call", [&] { complexEach.run(x, reference); }},
                      {"fftw_real_each_call", [&] { realEach.run(x, reference); }}});
        benchmark::DoNotOptimize(reference.data());
    }
    timing.report(state);
    // The same magnitudes: the largest difference from FFTW's, relative to the largest magnitude.
    realAhead.run(x, reference);
    float largest = 0.0f, difference = 0.0f;
    for (std::size_t k = 0; k < out.size(); ++k) {
        largest = std::max(largest, reference[k]);
        difference = std::max(difference, std::abs(out[k] - reference[k]));
    }
    state.counters["difference_from_fftw"] = largest > 0 ? difference / largest : 0.0;
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMicrosecond);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
