/*
 * Checks the channel filters on small made-up signals whose results can be worked out by hand or
 * by a slower reference. Settings come from lowPass() or are filled in directly, signals from
 * ramp() or a constant, and plainConvolution() gives the values that Convolve() must reproduce.
 * The cases go from smoothing through kernel design and convolution to the low, high and band
 * filters and the choice by FilterType. The length checks rest on one rule: the convolving filters
 * give one value fewer than they take, while smoothing keeps the count.
 */
#include "analysis/core/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace analysis::core {
namespace {

// Sets both cut-offs to the same value, so a test that turns the result into a band filter gets a
// band of no width unless it moves HighCutoff. The rate is in samples a millisecond: 0.5 means 500
// a second.
FilterSettings lowPass(std::int16_t cutoff, std::int16_t kernel, float rate = 1.0f) {
    FilterSettings s;
    s.FilterType = 2;
    s.LowCutoff = cutoff;
    s.HighCutoff = cutoff;
    s.KernelLength = kernel;
    s.SampleRate = rate;
    return s;
}

// A sine of about 17 samples a period on a slow climb, so neighbouring values differ and a shift
// by one sample shows. The scale acts on the sine only, not on the climb of 0.01 a sample.
std::vector<float> ramp(std::size_t n, float scale = 1.0f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::sin(static_cast<float>(i) * 0.37f) * scale + 0.01f * i;
    return v;
}

// The convolution exactly as defined: every position summed tap by tap with a bounds test.
std::vector<float> plainConvolution(const std::vector<float>& h, const std::vector<float>& x) {
    // The middle tap lies over the output position: 11 taps give centre 5, so output i draws on
    // samples i - 5 to i + 5.
    const long centre = static_cast<long>(h.size() - 1) / 2;
    // One value fewer than the input, as Convolve() gives. The input must not be empty, or the
    // unsigned subtraction wraps round.
    std::vector<float> y(x.size() - 1);
    for (long i = 0; i < static_cast<long>(y.size()); ++i) {
        // Summed in float with the taps in rising order. Float addition depends on order, so a
        // double here or another order could break the exact comparison with Convolve().
        float sum = 0.0f;
        for (long j = 0; j < static_cast<long>(h.size()); ++j) {
            const long p = i + j - centre;
            // Positions beyond either end add nothing, which is the same as padding the signal
            // with zeros.
            if (p >= 0 && p < static_cast<long>(x.size()))
                sum = sum + h[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(p)];
        }
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

TEST(SmoothingFilter, ConstantInputStaysConstant) {
    FilterSettings s;
    s.FilterType = 1;
    s.SmoothPoints = 4;
    const std::vector<float> in(50, 2.5f);
    const auto out = ApplySmoothingFilter(s, in);
    ASSERT_EQ(out.size(), in.size());
    for (float v : out) EXPECT_FLOAT_EQ(v, 2.5f);
}

// Seven samples have the last index 6, and SmoothPoints 3 makes the window 6 as well, so there is
// no room for it to move and the input comes back as it is.
TEST(SmoothingFilter, WindowNotBelowLastIndexReturnsInput) {
    FilterSettings s;
    s.SmoothPoints = 3;
    const std::vector<float> seven{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ApplySmoothingFilter(s, seven), seven);

    // Eight samples: W = 6 < L = 7, so the running sum moves each output towards the sample
    // six places ahead: y0 = (0+..+5)/6 = 2.5, y1 = (15 + 7 - 2.5)/6 = 3.25.
    const std::vector<float> eight{0, 1, 2, 3, 4, 5, 6, 7};
    const auto out = ApplySmoothingFilter(s, eight);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_FLOAT_EQ(out[0], 2.5f);
    EXPECT_FLOAT_EQ(out[1], 3.25f);
}

TEST(SmoothingFilter, ZeroSmoothPointsPassesSamples) {
    FilterSettings s;
    s.SmoothPoints = 0;
    const auto in = ramp(30);
    EXPECT_EQ(ApplySmoothingFilter(s, in), in);
}

// The length is first brought into 10 to 200 and then gets one more tap: 5 becomes 10 and gives 11
// taps, 250 becomes 200 and gives 201. The taps add up to 1, which keeps a constant level, and
// mirror about the centre.
TEST(FilterKernel, LengthIsLimitedToTenTo200) {
    struct Case {
        std::int16_t length;
        std::size_t taps;
    } cases[] = {{0, 11}, {5, 11}, {10, 11}, {60, 61}, {250, 201}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const auto h = DesignLowPassKernel(500, 1.0f, c.length, 0);
        EXPECT_EQ(h.size(), c.taps);
        EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 1.0, 1e-5);
        for (std::size_t i = 0; i < h.size(); ++i) EXPECT_FLOAT_EQ(h[i], h[h.size() - 1 - i]);
    }
}

TEST(FilterKernel, CutOffAtHalfTheRateIsAUnitCentreTap) {
    // 500 Hz at 1,000 samples a second: fraction 0.5; sin(pi d)/d vanishes off the centre.
    const auto h = DesignLowPassKernel(32767, 0.5f, 10, 3);
    // Tap 5 is the centre of the 11 taps that length 10 gives.
    EXPECT_NEAR(h[5], 1.0f, 1e-6);
    EXPECT_NEAR(h[0], 0.0f, 1e-6);
    // A cut-off of 0 is used as the fraction 0.0001: a wide, flat kernel.
    const auto flat = DesignLowPassKernel(0, 1.0f, 10, 3);
    // Compares an end tap with the centre tap; in a flat kernel they are nearly equal.
    EXPECT_NEAR(flat[0], flat[5], 1e-4);
}

// Selectors 3 and 9 must give identical taps, while 0 must differ from 3; without the second check
// a design that ignored the window would pass.
TEST(FilterKernel, WindowsOutsideTheThreeShapesApplyNone) {
    EXPECT_EQ(DesignLowPassKernel(700, 0.2f, 40, 3), DesignLowPassKernel(700, 0.2f, 40, 9));
    EXPECT_NE(DesignLowPassKernel(700, 0.2f, 40, 0), DesignLowPassKernel(700, 0.2f, 40, 3));
}

TEST(FirFilter, BlockedConvolutionEqualsTheDefinitionBitForBit) {
    for (std::int16_t kernel : {10, 40, 200}) {
        // The shortest length has just as many samples as the kernel has taps, so nearly every
        // output there loses taps at an end. The longer ones have a long middle part where the
        // whole kernel fits.
        for (std::size_t n : {std::size_t(kernel) + 1, std::size_t(777), std::size_t(5000)}) {
            SCOPED_TRACE(testing::Message() << kernel << " taps on " << n);
            const auto h = DesignLowPassKernel(2000, 1.0f, kernel, 1);
            const auto x = ramp(n, 3.0f);
            const auto y = Convolve(h, x);
            ASSERT_TRUE(y.ok());
            EXPECT_EQ(*y, plainConvolution(h, x));
        }
    }
}

TEST(FirFilter, ConstantInputThroughLowPass) {
    const float c = 7.0f;
    const std::vector<float> x(300, c);
    const auto s = lowPass(1000, 40);
    const auto y = ApplyLowHighPassFilter(s, x);
    ASSERT_TRUE(y.ok());
    ASSERT_EQ(y->size(), x.size() - 1);
    // With 41 taps the centre is 20, so from position 20 on the whole kernel lies over data and
    // its sum of 1 returns the constant. The last 20 outputs are left out for the same reason.
    for (std::size_t i = 20; i < x.size() - 1 - 20; ++i) EXPECT_NEAR((*y)[i], c, 1e-4);
    const auto h = DesignLowPassKernel(1000, 1.0f, 40, 0);
    // At position 0 only taps 20 to 40 meet data. By symmetry they hold half the sum plus half the
    // centre tap, so the output starts well below 7.
    const float edge = c * std::accumulate(h.begin() + 20, h.end(), 0.0f);
    EXPECT_NEAR((*y)[0], edge, 1e-4);
    EXPECT_LT((*y)[0], c * 0.8f);
}

// Kernel length 10 means 11 taps: 11 samples are just enough and 10 are refused.
// ApplyChannelFilter() has to pass the failure on.
TEST(FirFilter, NeedsAtLeastKernelPlusOneSamples) {
    const auto s = lowPass(1000, 10);
    EXPECT_TRUE(ApplyLowHighPassFilter(s, ramp(11)).ok());
    EXPECT_FALSE(ApplyLowHighPassFilter(s, ramp(10)).ok());
    EXPECT_FALSE(ApplyChannelFilter(s, ramp(3)).ok());
}

// With the cut-off held at half the rate, the low-pass kernel is a single centre tap of 1 and
// copies the input. The high pass is what the low pass leaves over, here nothing.
TEST(FirFilter, CutOffAtHalfRatePassesOrRemovesEverything) {
    const auto x = ramp(100);
    auto s = lowPass(32767, 10, 0.5f);  // 327.67 Hz at 500 samples a second: above half
    const auto low = ApplyLowHighPassFilter(s, x);
    ASSERT_TRUE(low.ok());
    for (std::size_t i = 0; i < low->size(); ++i) EXPECT_NEAR((*low)[i], x[i], 1e-5);
    s.FilterType = 3;
    const auto high = ApplyLowHighPassFilter(s, x);
    ASSERT_TRUE(high.ok());
    for (float v : *high) EXPECT_NEAR(v, 0.0f, 1e-5);
}

// Both edges are 1500, so the band has no width: type 5 has nothing to take out and type 4 has
// nothing to let through.
TEST(FirFilter, EqualBandEdgesRejectNothingAndPassNothing) {
    const auto x = ramp(200);
    FilterSettings s = lowPass(1500, 20);
    s.FilterType = 5;
    const auto reject = ApplyBandFilter(s, x);
    ASSERT_TRUE(reject.ok());
    for (std::size_t i = 0; i < reject->size(); ++i) EXPECT_NEAR((*reject)[i], x[i], 1e-4);
    s.FilterType = 4;
    const auto pass = ApplyBandFilter(s, x);
    ASSERT_TRUE(pass.ok());
    for (float v : *pass) EXPECT_NEAR(v, 0.0f, 1e-4);
}

TEST(FilterSelection, TypesPickTheirFilter) {
    const auto x = ramp(64);
    FilterSettings s = lowPass(500, 10);
    s.SmoothPoints = 2;
    struct Case {
        // The flag serves twice: as the expected answer of SelectsFilter() and to say whether the
        // output must equal the input. For filtering types only the length is checked here, 63 out
        // of 64 samples for types 2 to 5.
        std::int16_t type;
        std::size_t length;
        bool changes;
    } cases[] = {{0, 64, false}, {1, 64, true}, {2, 63, true}, {3, 63, true},
                 {4, 63, true},  {5, 63, true}, {6, 64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        s.FilterType = c.type;
        EXPECT_EQ(SelectsFilter(c.type), c.changes);
        const auto y = ApplyChannelFilter(s, x);
        ASSERT_TRUE(y.ok());
        EXPECT_EQ(y->size(), c.length);
        if (!c.changes) {
            EXPECT_EQ(*y, x);
        }
    }
}

TEST(FilterSelection, FiltersWriteEveryValueTheyGiveWhateverTheRoomHeld) {
    // The room a filter writes into is not cleared beforehand: what it held before (here NaNs)
    // must not reach the values, which are those of the filter into cleared room, bit for bit.
    const auto x = ramp(700);
    FilterSettings s = lowPass(500, 40);
    // Moves the upper edge off the lower one, so types 4 and 5 work on a real band.
    s.HighCutoff = 2000;
    s.SmoothPoints = 3;
    for (std::int16_t type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        s.FilterType = type;
        const auto expected = ApplyChannelFilter(s, x);
        ASSERT_TRUE(expected.ok());
        std::vector<float> room(x.size(), std::nanf(""));
        const auto count = ApplyChannelFilterInto(s, x, room);
        ASSERT_TRUE(count.ok());
        ASSERT_EQ(*count, expected->size());
        // Compares bytes because == would call 0 and -0 equal. Only the first *count values are
        // looked at: the room is as long as the input, one more than the convolving filters fill.
        EXPECT_EQ(std::memcmp(room.data(), expected->data(), *count * sizeof(float)), 0);
    }
    s.FilterType = 2;
    std::vector<float> room(3);
    EXPECT_FALSE(ApplyChannelFilterInto(s, ramp(3), room).ok());
}

}  // namespace
}  // namespace analysis::core
