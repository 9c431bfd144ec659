// The filter and calibration loops run several samples side by side (and in an AVX2 build where
// the machine has it). Every value must keep the bits of the plain loop that works one sample at
// a time: same order of additions, no fused multiply-add. Lengths are chosen around the edges of
// the vector widths, the kernel and the filter's output blocks.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "analysis/core/calibration.h"
#include "analysis/core/filters.h"
#include "analysis/core/logger_data_file.h"

namespace analysis::core {
namespace {

std::vector<std::uint32_t> bitsOf(const std::vector<float>& v) {
    std::vector<std::uint32_t> bits(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) bits[i] = std::bit_cast<std::uint32_t>(v[i]);
    return bits;
}

// Samples of mixed sign and size, with signed zeros and values small enough to lose bits.
std::vector<float> awkwardSamples(std::size_t n) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float wave = std::sin(static_cast<float>(i) * 0.61f);
        switch (i % 7) {
        case 0: x[i] = wave * 1.0e6f; break;
        case 3: x[i] = (i % 2) ? -0.0f : 0.0f; break;
        case 5: x[i] = wave * 1.0e-7f; break;
        default: x[i] = wave * 37.0f + 0.125f * static_cast<float>(i % 13); break;
        }
    }
    return x;
}

std::vector<float> awkwardKernel(std::size_t taps) {
    std::vector<float> h(taps);
    for (std::size_t j = 0; j < taps; ++j)
        h[j] = std::cos(static_cast<float>(j) * 0.37f) / static_cast<float>(taps);
    return h;
}

// y(i) = sum over the taps in ascending order of h(j) x(i + j - centre), a tap outside the
// samples left out; the centre is half the kernel's span rounded half to even.
std::vector<float> roundedCentreConvolution(const std::vector<float>& h, const std::vector<float>& x) {
    const long centre = static_cast<long>(std::nearbyint(static_cast<double>(h.size() - 1) / 2.0));
    std::vector<float> y(x.size() - 1);
    for (long i = 0; i < static_cast<long>(y.size()); ++i) {
        float sum = 0.0f;
        for (long j = 0; j < static_cast<long>(h.size()); ++j) {
            const long p = i + j - centre;
            if (p >= 0 && p < static_cast<long>(x.size())) {
                const float term = h[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(p)];
                sum = sum + term;
            }
        }
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

TEST(VectorisedFilter, ConvolutionKeepsThePlainSumsBitForBit) {
    for (std::size_t taps : {1u, 2u, 3u, 8u, 9u, 11u, 12u, 17u, 41u, 200u, 201u}) {
        const auto h = awkwardKernel(taps);
        // Shortest input, odd tails on either side of 4, 8 and 16 outputs, and the 512-output
        // blocks of the kernel's middle run with one output over and one short.
        for (std::size_t extra :
             {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 511u, 512u, 513u, 1025u}) {
            const std::size_t n = taps + extra;
            SCOPED_TRACE(testing::Message() << taps << " taps on " << n << " samples");
            const auto x = awkwardSamples(n);
            const auto y = Convolve(h, x);
            ASSERT_TRUE(y.ok()) << y.message();
            EXPECT_EQ(bitsOf(*y), bitsOf(roundedCentreConvolution(h, x)));
        }
    }
}

TEST(VectorisedFilter, TooFewSamplesForTheKernelFail) {
    for (std::size_t taps : {1u, 2u, 11u, 201u}) {
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, taps - 1}) {
            if (n >= taps) continue;
            SCOPED_TRACE(testing::Message() << taps << " taps on " << n << " samples");
            EXPECT_FALSE(Convolve(awkwardKernel(taps), awkwardSamples(n)).ok());
        }
    }
}

// The float of a double, 0 beyond the float range (NaN included).
float plainFloat(double v) {
    return std::fabs(v) <= static_cast<double>(FLT_MAX) ? static_cast<float>(v) : 0.0f;
}

std::vector<double> awkwardRaw(std::size_t n) {
    const double inf = std::numeric_limits<double>::infinity();
    const double specials[] = {0.0,
                               -0.0,
                               static_cast<double>(FLT_MAX),
                               std::nextafter(static_cast<double>(FLT_MAX), inf),
                               -1.0e39,
                               inf,
                               -inf,
                               std::numeric_limits<double>::quiet_NaN(),
                               1.0e-40};
    std::vector<double> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        raw[i] = i % 5 == 4 ? specials[(i / 5) % std::size(specials)]
                            : std::sin(static_cast<double>(i) * 0.3) * 40000.0 - 1.5 * static_cast<double>(i);
    }
    return raw;
}

TEST(VectorisedCalibration, ConversionsKeepThePlainLoopBitForBit) {
    using Kind = CalibrationPlan::Kind;
    CalibrationPlan base;
    base.a = 1.0e-5f;
    base.b = 0.0123f;
    base.c = -3.7f;
    base.zeroOffset = 0.25f;
    base.correction = 1.0173f;
    base.fraction = 0.375f;
    const double a = base.a, b = base.b, c = base.c, d = base.correction;
    const float zo = base.zeroOffset;
    struct Case {
        Kind kind;
        std::function<float(double, const std::vector<double>&)> plain;
    };
    const Case cases[] = {
        {Kind::Identity, [](double x, auto&) { return plainFloat(x); }},
        {Kind::Divide10, [](double x, auto&) { return plainFloat(x / 10.0); }},
        {Kind::Divide100, [](double x, auto&) { return plainFloat(x / 100.0); }},
        {Kind::Zero, [](double, auto&) { return 0.0f; }},
        {Kind::ScaleOffset, [=](double x, auto&) { return plainFloat(x * b + c); }},
        {Kind::Linear, [=](double x, auto&) { return plainFloat(b * x + c) + zo; }},
        {Kind::Quadratic, [=](double x, auto&) { return plainFloat(a * x * x + b * x + c) + zo; }},
        {Kind::Distance,
         [=](double x, const std::vector<double>& raw) {
             const double x0 = raw[0];
             const double g = static_cast<float>((raw[1] - x0) * base.fraction);
             return plainFloat(x0 + static_cast<double>(static_cast<float>((x - x0) * d)) + g);
         }},
    };
    for (const auto& k : cases) {
        CalibrationPlan plan = base;
        plan.kind = k.kind;
        for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 1003u}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(k.kind) << ", " << n);
            const auto raw = awkwardRaw(n);
            std::vector<float> out(n, 99.0f);
            const auto st = CalibrateInto(plan, raw, out);
            if (k.kind == Kind::Distance && n < 2) {
                EXPECT_FALSE(st.ok());
                continue;
            }
            ASSERT_TRUE(st.ok()) << st.message();
            std::vector<float> expected(n);
            for (std::size_t i = 0; i < n; ++i) expected[i] = k.plain(raw[i], raw);
            EXPECT_EQ(bitsOf(out), bitsOf(expected));
        }
    }
}

TEST(VectorisedCalibration, SixteenBitSamplesInOnePassKeepTheBitsOfTheirDoubles) {
    // Every 16-bit value, at lengths around the vector widths, through linear plans whose sums
    // are ordinary, lose bits, leave the float range (0) or are no number (0), with signed zeros.
    std::vector<std::uint8_t> bytes;
    for (int v = -32768; v <= 32767; ++v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    const struct {
        double b, c;
        float zo;
    } plans[] = {{0.0123, -3.7, 0.25f},
                 {1.0, 0.0, 0.0f},
                 {-1.0e-7, 1.0e-30, -0.0f},
                 {1.0e36, 5.0, 1.5f},
                 {0.0, -0.0, -0.0f},
                 {1.0e-3, std::nan(""), 2.0f},
                 {-1.0e-50, -0.0, 0.0f},
                 {FLT_MAX / 32768.0, 0.0, 0.0f},
                 {FLT_MAX / 65536.0, FLT_MAX / 2.0, 0.0f},
                 {FLT_MAX / 131072.0, -FLT_MAX / 4.0, 0.0f},
                 {1.0, std::numeric_limits<double>::infinity(), 1.0f}};
    for (const auto& p : plans) {
        CalibrationPlan plan;
        plan.kind = CalibrationPlan::Kind::Linear;
        plan.b = p.b;
        plan.c = p.c;
        plan.zeroOffset = p.zo;
        for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 17u, 65536u}) {
            SCOPED_TRACE(testing::Message() << p.b << " " << p.c << ", " << n);
            std::vector<double> raw(n);
            DecodeSamples(SampleEncoding::Int16, std::span(bytes).first(2 * n), raw);
            std::vector<float> expected(n), out(n, 99.0f);
            ASSERT_TRUE(CalibrateInto(plan, raw, expected).ok());
            ASSERT_TRUE(CalibrateLinearInt16Into(plan, std::span(bytes).first(2 * n), out));
            EXPECT_EQ(bitsOf(out), bitsOf(expected));
        }
    }
    CalibrationPlan quadratic;
    quadratic.kind = CalibrationPlan::Kind::Quadratic;
    std::vector<float> untouched(4, 99.0f);
    EXPECT_FALSE(CalibrateLinearInt16Into(quadratic, std::span(bytes).first(8), untouched));
    EXPECT_EQ(untouched, std::vector<float>(4, 99.0f));
}

}  // namespace
}  // namespace analysis::core
