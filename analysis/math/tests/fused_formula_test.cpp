// The one pass over element-wise formulas against the operator-by-operator evaluation, bit for
// bit: every operator and function, quotients by +0 and -0, NaN and infinite samples, values
// beyond the whole numbers, spilled operands, folded constants and resampled channels, at
// sample counts on and around the pass's group and vector edges.
#include "analysis/math/fused_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/math/evaluation.h"
#include "math_fixture.h"

namespace analysis::math {
namespace {

using test::LoggedChannel;
using test::MemoryOuting;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kLongest = 2100;

// Samples that cycle through the awkward values, each channel at its own phase.
std::vector<float> awkward(int count, int phase) {
    static constexpr float kValues[] = {0.0f,   -0.0f, 1.0f, -1.0f, 2.5f,  -2.5f, kNaN,  kInf,  -kInf, 3e9f,
                                        1e-40f, 0.5f,  7.0f, -7.0f, 1e38f, 3.0f,  -3.5f, 1e-3f, 100.0f};
    constexpr int kCount = static_cast<int>(std::size(kValues));
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A slow drift on top, so neighbouring groups do not repeat each other.
        const float value = kValues[(i * 7 + phase) % kCount];
        v[static_cast<std::size_t>(i)] = i % 5 == 4 ? value + static_cast<float>(i) * 0.25f : value;
    }
    return v;
}

// 1 to 6, never 0.
std::vector<float> gears(int count) {
    std::vector<float> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(1 + i % 6);
    return v;
}

struct Formula {
    const char* expression;
    bool fused;  // whether the one pass takes it; otherwise the evaluation does
};

constexpr Formula kFormulas[] = {
    {"A + B", true},
    {"A - B", true},
    {"A * B", true},
    {"A / B", true},
    {"B / A", true},
    {"(A - B + C) * 2.5 / B", true},
    {"A / (B + C)", true},
    {"2 / A", true},
    {"A / 0", true},
    {"A ^ B", true},
    {"2 ^ A", true},
    {"A > B", true},
    {"A >= B", true},
    {"A < B", true},
    {"A <= B", true},
    {"A = B", true},
    {"A != B", true},
    {"1 - A > B", true},
    {"A & B", true},
    {"A | B", true},
    {"A # C", true},
    {"A % 3", true},
    {"A % Gear", true},  // past the samples' end no lane may stop it
    {"A % C", false},    // C rounds to 0 at the first sample: the evaluation stops there
    {" ABS (A)", true},
    {" Sqrt (A) +  Ln (B)", true},
    {" Log (A) *  Exp (B)", true},
    {" Sin (A) +  Cos (B) -  Tan (C)", true},
    {" ACos (A) +  ASin (B) +  ATan (C)", true},
    {" Not (A)", true},
    {"(A + B) * (C - A)", true},
    {"A * B + C * A - B / C", true},
    {"(A + B) / (C - A) > (B * C) / (A - 1)", true},
    {"2 * 3 + A", true},
    {"5 / 0 + A", true},
    {"7", true},
    {"A", true},
    {" abs (A) + B", true},  // an unrecognised word gives 0
    {"Slow + A", true},      // read at 2.5 samples a sample
    {"Slow * Slow / A", true},
};

class FusedFormulaTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> expressions;
        for (const Formula& f : kFormulas) expressions.emplace_back(f.expression);
        m.build(folder, 0,
                {{"A", 0.1f, {awkward(kLongest + 1, 0)}},
                 {"B", 0.1f, {awkward(kLongest + 1, 5)}},
                 {"C", 0.1f, {awkward(kLongest + 1, 11)}},
                 {"Slow", 0.25f, {awkward(3 * kLongest, 3)}},
                 {"Gear", 0.1f, {gears(kLongest + 1)}}},
                expressions, 1, 200000);
        // Every formula at the rate of A, so Slow is read at 2.5 samples a sample.
        for (std::size_t k = 0; k < std::size(kFormulas); ++k) channelRecord(k).SampleRate = 0.1f;
    }

    core::ChannelRecord& channelRecord(std::size_t k) {
        core::OutingRecord& o = folder.Outings[0];
        return o.Channels[static_cast<std::size_t>(o.LoggedChannelCount) + 3 + k];
    }
    std::int16_t channelOf(std::size_t k) {
        return static_cast<std::int16_t>(folder.Outings[0].LoggedChannelCount + 3 + static_cast<int>(k));
    }

    // Token by token, one operator over all samples at a time: samples 0 .. n.
    std::vector<float> operatorByOperator(std::size_t k, std::int32_t n) {
        core::MathEvaluationStack stack;
        Evaluation e(folder, 0, 0, channelOf(k), n, stack, m.math, options);
        if (e.runLevel(channelOf(k), 1) < 0 || e.slots.empty()) return {};
        const float* values = e.materialize(e.slots.back());
        return {values, values + n + 1};
    }

    core::FolderRecord folder;
    MemoryOuting m;
    MathOptions options;
};

// The same bits, sample by sample, where a NaN matches any NaN: an operator given two NaNs
// gives one of them, and which one follows the order the compiler put the operands of an
// addition or a product in, in either way of computing.
bool sameSample(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameSample(a[i], b[i])) return false;
    }
    return true;
}

// The first sample that differs, for the message.
std::string firstDifference(const std::vector<float>& fused, const std::vector<float>& expected) {
    for (std::size_t i = 0; i < std::min(fused.size(), expected.size()); ++i) {
        if (!sameSample(fused[i], expected[i])) {
            return "sample " + std::to_string(i) + ": " + std::to_string(fused[i]) + " against " +
                   std::to_string(expected[i]);
        }
    }
    return "sizes " + std::to_string(fused.size()) + " and " + std::to_string(expected.size());
}

TEST_F(FusedFormulaTest, OnePassGivesTheBitsOfTheOperatorByOperatorEvaluation) {
    // One sample, short of a vector, a vector, around the steps' width and the group, and long.
    const std::int32_t counts[] = {1,   7,   8,   9,   31,   63,   64,   65,
                                   255, 256, 257, 513, 1023, 1024, 1025, kLongest};
    for (std::size_t k = 0; k < std::size(kFormulas); ++k) {
        for (const std::int32_t n : counts) {
            SCOPED_TRACE(testing::Message() << kFormulas[k].expression << " over " << n << " samples");
            const std::vector<float> expected = operatorByOperator(k, n);
            ASSERT_FALSE(expected.empty());
            std::vector<float> fused(static_cast<std::size_t>(n) + 1, 0.0f);
            ASSERT_EQ(computeFused(folder, 0, 0, channelOf(k), n, m.math, fused), kFormulas[k].fused);
            if (kFormulas[k].fused) {
                EXPECT_TRUE(sameBits(fused, expected)) << firstDifference(fused, expected);
            }
            // The computation the outing data core asks for gives the same, whichever way it went.
            const std::vector<float> served = m.compute(folder, k, n);
            const std::vector<float> head(expected.begin(), expected.begin() + n);
            EXPECT_TRUE(sameBits(served, head)) << firstDifference(served, head);
        }
    }
}

TEST_F(FusedFormulaTest, WholeLapFunctionsAndNestedChannelsAreLeftToTheEvaluation) {
    const std::pair<std::vector<core::PostfixToken>, bool> cases[] = {
        {{{"000", core::kTokenChannel}, {"001", core::kTokenChannel}, {"/", core::kTokenOperator}}, true},
        {{{"000", core::kTokenChannel}, {"Avg", core::kTokenOperator}}, false},
        {{{"000", core::kTokenChannel}, {"Delta", core::kTokenOperator}}, false},
        {{{"000", core::kTokenChannel}, {"Deriv", core::kTokenOperator}}, false},
        {{{"007", core::kTokenMathChannel}, {"2", core::kTokenNumber}, {"*", core::kTokenOperator}}, false},
    };
    for (const auto& [tokens, elementWise] : cases) {
        SCOPED_TRACE(tokens.back().Text);
        EXPECT_EQ(isElementWise(tokens), elementWise);
    }
}

TEST_F(FusedFormulaTest, AChannelShorterThanTheLapEndsTheComputation) {
    // A has kLongest + 1 samples: one more sample than that is refused by both ways.
    const std::int32_t n = kLongest + 2;
    std::vector<float> fused(static_cast<std::size_t>(n) + 1, 0.0f);
    EXPECT_FALSE(computeFused(folder, 0, 0, channelOf(0), n, m.math, fused));
    EXPECT_TRUE(operatorByOperator(0, n).empty());
    EXPECT_TRUE(m.compute(folder, 0, n).empty());
}

}  // namespace
}  // namespace analysis::math
