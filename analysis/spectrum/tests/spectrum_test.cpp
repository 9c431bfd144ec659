// The spectrum of a trace: transform lengths, values against hand calculations and a plain
// discrete Fourier transform in double precision, the frequency of each element, and the cache
// kept in the lap channel record.

#include "analysis/spectrum/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "analysis/plot/tests/plot_fixture.h"

namespace analysis::spectrum {
namespace {

// |X(k + 1)| / N of a plain transform in double precision, the reference for every element.
std::vector<double> referenceSpectrum(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<double> out(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double a =
                -2 * std::numbers::pi * static_cast<double>((k + 1) * j % n) / static_cast<double>(n);
            sum += static_cast<double>(x[j]) * std::complex<double>(std::cos(a), std::sin(a));
        }
        out[k] = std::abs(sum) / static_cast<double>(n);
    }
    return out;
}

// The transform as its steps read, one stage at a time with the outputs copied back into the
// inputs, the tables from the library's cos and sin: the reference for the bits.
std::vector<float> stepByStepSpectrum(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<float> inRe(x), inIm(n, 0.0f), outRe(n), outIm(n), cosine(n / 2), sine(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        const double a = -6.283185307179586 * static_cast<double>(k) / static_cast<double>(n);
        cosine[k] = static_cast<float>(std::cos(a));
        sine[k] = static_cast<float>(-std::sin(a));
    }
    std::size_t stages = 0;
    while ((std::size_t{1} << stages) < n) ++stages;
    for (std::size_t s = 1; s <= stages; ++s) {
        const std::size_t h = n >> s;
        const std::size_t groups = std::size_t{1} << (s - 1);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t p = 2 * h * g;
            for (std::size_t i = 0; i < h; ++i) {
                const std::size_t t = i * groups;
                const float dr = inRe[p + i] - inRe[p + h + i];
                const float di = inIm[p + i] - inIm[p + h + i];
                outRe[p + i] = static_cast<float>(static_cast<double>(dr) * cosine[t] -
                                                  static_cast<double>(di) * sine[t]);
                outIm[p + i] = static_cast<float>(static_cast<double>(dr) * sine[t] +
                                                  static_cast<double>(di) * cosine[t]);
                outRe[p + h + i] = inRe[p + i] + inRe[p + h + i];
                outIm[p + h + i] = inIm[p + i] + inIm[p + h + i];
            }
        }
        inRe = outRe;
        inIm = outIm;
    }
    std::vector<float> result(n / 2 + 1, 0.0f);
    for (std::size_t k = 0; k < n / 2; ++k) {
        std::size_t r = 0;
        std::size_t j = k;
        for (std::size_t b = 0; b < stages; ++b) {
            r = 2 * r + j % 2;
            j /= 2;
        }
        const auto re = static_cast<float>(static_cast<double>(inRe[r]) / static_cast<double>(n));
        const auto im = static_cast<float>(static_cast<double>(inIm[r]) / static_cast<double>(n));
        result[k] =
            static_cast<float>(std::sqrt(static_cast<double>(re) * re + static_cast<double>(im) * im));
    }
    return result;
}

TEST(SpectrumLength, IsTheLargestPowerOfTwoNotAboveTheSpanWithinTwoTo16384) {
    const struct {
        std::int64_t span;
        std::int32_t length;
    } cases[] = {{-7, 2},      {0, 2},        {1, 2},         {2, 2},         {3, 2},
                 {4, 4},       {7, 4},        {8, 8},         {1000, 512},    {1023, 512},
                 {1024, 1024}, {16383, 8192}, {16384, 16384}, {16385, 16384}, {1000000, 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(fftLengthFor(c.span), c.length);
    }
}

TEST(AmplitudeSpectrum, WorkedExamplesByHand) {
    // x(n) = n over 16 samples: |X(1)| / 16 = 0.5 / sin(pi / 16).
    std::vector<float> ramp(16);
    for (int i = 0; i < 16; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>(i);
    const std::vector<float> r = amplitudeSpectrum(ramp);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_NEAR(r[0], 0.5 / std::sin(std::numbers::pi / 16), 1e-5);
    EXPECT_NEAR(r[0], 2.563, 5e-4);
    EXPECT_EQ(r[8], 0.0f) << "the element after the data is kept as a zero";

    // Two samples: the one element is half their difference.
    EXPECT_EQ(amplitudeSpectrum(std::vector<float>{7.5f, 2.5f}), (std::vector<float>{2.5f, 0.0f}));

    // A constant has no bin above 0 Hz, and 0 Hz is not kept.
    for (float v : amplitudeSpectrum(std::vector<float>(64, 3.25f))) EXPECT_EQ(v, 0.0f);

    // Alternating +A and -A is the last bin, at half the sample rate.
    std::vector<float> alternating(32);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? -4.0f : 4.0f;
    const std::vector<float> a = amplitudeSpectrum(alternating);
    EXPECT_FLOAT_EQ(a[15], 4.0f);
    for (std::size_t k = 0; k < 15; ++k) EXPECT_EQ(a[k], 0.0f) << k;
}

TEST(AmplitudeSpectrum, ACosineOfWholePeriodsIsHalfItsAmplitudeInItsOwnBin) {
    const struct {
        int length;
        int periods;
        float amplitude;
    } cases[] = {{16, 1, 2.0f}, {64, 5, 10.0f}, {512, 100, 0.5f}, {4096, 2047, 3.0f}, {16384, 6000, 250.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " points, " << c.periods << " periods");
        std::vector<float> x(static_cast<std::size_t>(c.length));
        for (int n = 0; n < c.length; ++n) {
            x[static_cast<std::size_t>(n)] = static_cast<float>(
                c.amplitude * std::cos(2 * std::numbers::pi * c.periods * n / static_cast<double>(c.length)));
        }
        const std::vector<float> s = amplitudeSpectrum(x);
        for (int k = 0; k < c.length / 2; ++k) {
            const double expected = k == c.periods - 1 ? c.amplitude / 2.0 : 0.0;
            ASSERT_NEAR(s[static_cast<std::size_t>(k)], expected, 2e-5 * c.amplitude) << "element " << k;
        }
    }
}

TEST(AmplitudeSpectrum, MatchesAPlainTransformInDoubleAtEveryLength) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int length = 2; length <= 2048; length *= 2) {
        SCOPED_TRACE(length);
        std::vector<float> x(static_cast<std::size_t>(length));
        for (float& v : x) v = value(random);
        const std::vector<float> s = amplitudeSpectrum(x);
        const std::vector<double> reference = referenceSpectrum(x);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(length / 2 + 1));
        // Float rounding grows with the number of stages; 100 of amplitude gives about 1e-4.
        for (std::size_t k = 0; k < reference.size(); ++k) ASSERT_NEAR(s[k], reference[k], 2e-4) << k;
    }
}

TEST(AmplitudeSpectrum, GivesTheBitsOfTheStepByStepTransformAtEveryLength) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    for (int length = 2; length <= kMaxFftLength; length *= 2) {
        SCOPED_TRACE(length);
        for (int round = 0; round < 3; ++round) {
            std::vector<float> x(static_cast<std::size_t>(length));
            for (float& v : x) v = value(random);
            ASSERT_EQ(amplitudeSpectrum(x), stepByStepSpectrum(x));
            // Tables made ahead give the same bits.
            std::vector<float> cosine(x.size() / 2), sine(x.size() / 2), ahead(x.size() / 2 + 1);
            twiddleTables(length, cosine, sine);
            amplitudeSpectrumWithTables(x, cosine, sine, ahead);
            ASSERT_EQ(ahead, stepByStepSpectrum(x));
        }
    }
}

TEST(TwiddleTables, AreTheLibrarysCosAndSinRoundedToFloatsForEveryEntryOfEveryLength) {
    for (int length = 2; length <= kMaxFftLength; length *= 2) {
        std::vector<float> cosine(static_cast<std::size_t>(length / 2)), sine(cosine.size());
        twiddleTables(length, cosine, sine);
        for (int k = 0; k < length / 2; ++k) {
            const double a = -6.283185307179586 * k / length;
            ASSERT_EQ(cosine[static_cast<std::size_t>(k)], static_cast<float>(std::cos(a)))
                << length << " " << k;
            ASSERT_EQ(sine[static_cast<std::size_t>(k)], static_cast<float>(-std::sin(a)))
                << length << " " << k;
        }
    }
}

TEST(SpectrumFrequency, ElementKHoldsTheBinOfKPlusOneTimesTheRateOverTheLength) {
    // 1,024 points at 1,000 samples a second: element k is (k + 1) * 1000 / 1024 Hz, which is
    // twice that in half-hertz units; the last element is half the rate, at the range's end.
    EXPECT_FLOAT_EQ(spectrumPlace(0, 1024, 1000), 1.953125f);
    EXPECT_FLOAT_EQ(spectrumPlace(510, 1024, 1000), 998.046875f);
    EXPECT_FLOAT_EQ(spectrumPlace(511, 1024, 1000), 1000.0f);
    for (std::int32_t k = 0; k < 512; ++k) {
        ASSERT_EQ(spectrumElementAt(spectrumPlace(k, 1024, 1000), 1024, 1000), k) << "round trip of " << k;
    }
    // Under half a bin above 0 Hz no element holds the frequency; past the last, none either.
    EXPECT_EQ(spectrumElementAt(0, 1024, 1000), -1);
    EXPECT_EQ(spectrumElementAt(0.9, 1024, 1000), -1);
    EXPECT_EQ(spectrumElementAt(1.0, 1024, 1000), 0);
    EXPECT_GE(spectrumElementAt(1001.0, 1024, 1000), 512);
    EXPECT_EQ(lengthOfSpectrum({}), 0);
    EXPECT_EQ(lengthOfSpectrum(std::vector<float>(513)), 1024);
}

class CalcFreqDataTest : public ::testing::Test, public plot::test::PlotFixture {
protected:
    void SetUp() override {
        outing(0, {0, 20000, 40000}, 1, 0.1f);  // 100 samples a second
        samples(0, 0, 0, ramp(2500));
        folder().TimeZoomRange = {0, 10000};  // samples 0 to 1000
    }
    core::LapChannelRecord& trace() { return folder().Outings[0].Laps[0].Channels[0]; }
    void setSample(std::size_t i, float v) {
        std::vector<float> values(trace().Samples.view().begin(), trace().Samples.view().end());
        values[i] = v;
        trace().Samples = core::SampleArray(std::move(values));
    }
};

TEST_F(CalcFreqDataTest, TakesTheFirstPowerOfTwoSamplesOfTheWindow) {
    CalcFreqData(folder(), 0, 0, 0, folder().TimeZoomRange);
    ASSERT_EQ(trace().SpectrumValid, core::kTrue);
    ASSERT_EQ(trace().Spectrum.size(), 257u) << "a span of 1,000 samples takes 512";
    const std::vector<float> first = trace().Spectrum;
    EXPECT_EQ(first, amplitudeSpectrum(ramp(512)));

    // A sample after the 512 used changes nothing; a new time window computes afresh.
    setSample(600, 1e6f);
    trace().SpectrumValid = core::kFalse;
    CalcFreqData(folder(), 0, 0, 0, folder().TimeZoomRange);
    EXPECT_EQ(trace().Spectrum, first);
    folder().TimeZoomRange = {1000, 11000};
    CalcFreqData(folder(), 0, 0, 0, {0, 10000});
    EXPECT_EQ(trace().SpectrumValid, core::kTrue);
    EXPECT_NE(trace().Spectrum, first);
}

TEST_F(CalcFreqDataTest, KeepsTheSpectrumWhileTheWindowStaysAndIsNotCleared) {
    CalcFreqData(folder(), 0, 0, 0, folder().TimeZoomRange);
    const std::vector<float> first = trace().Spectrum;
    setSample(3, 1e6f);
    CalcFreqData(folder(), 0, 0, 0, folder().TimeZoomRange);
    EXPECT_EQ(trace().Spectrum, first) << "a current spectrum is not computed again";
    CalcFreqData(folder(), 0, 0, 0, {0, 9999});
    EXPECT_NE(trace().Spectrum, first) << "the window of the last redraw differs: computed again";
}

TEST_F(CalcFreqDataTest, AWindowBeyondTheSamplesLeavesZerosAndTheFlagClear) {
    trace().Spectrum = {9, 9, 9};
    folder().TimeZoomRange = {30000, 40000};
    CalcFreqData(folder(), 0, 0, 0, folder().TimeZoomRange);
    EXPECT_EQ(trace().SpectrumValid, core::kFalse);
    EXPECT_EQ(trace().Spectrum, std::vector<float>(2, 0.0f)) << "a negative span gives N = 2, zero-filled";

    // A span of 2 or 3 gives N = 2: half the difference of the first two samples.
    folder().TimeZoomRange = {100, 120};
    CalcFreqData(folder(), 0, 0, 0, {0, 0});
    EXPECT_EQ(trace().SpectrumValid, core::kTrue);
    EXPECT_EQ(trace().Spectrum, (std::vector<float>{0.5f, 0.0f}));

    // No samples at all: the spectrum stays as it was.
    trace().Samples = core::SampleArray();
    trace().Spectrum = {4, 4, 4};
    CalcFreqData(folder(), 0, 0, 0, {0, 0});
    EXPECT_EQ(trace().Spectrum, (std::vector<float>{4, 4, 4}));
}

}  // namespace
}  // namespace analysis::spectrum
