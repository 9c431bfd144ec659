/*
 * Builds small outings in memory, computes math channels from text expressions and compares the
 * values, exactly unless rounding forces a tolerance. The tests share one path: build() fills a
 * folder slot with logged channels and expressions, then compute() returns the first values of one
 * expression, counted from 0. An empty result means that the computation gave up. The Delta tests
 * fill two slots and name one as the datum before computing. Rates are in samples per millisecond,
 * so 0.1 is 100 samples a second.
 */
#include "analysis/math/math_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "math_fixture.h"

namespace analysis::math {
namespace {

using test::LoggedChannel;
using test::MemoryOuting;

// Each value is computed from its index instead of by adding up steps, so rounding does not
// accumulate: ramp(30, 0, 10) ends at exactly 290.
std::vector<float> ramp(int n, float from = 0.0f, float step = 1.0f) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = from + step * static_cast<float>(i);
    return v;
}

// One expression over channels A and B of one sample each.
float evaluate(const std::string& expression, float a, float b = 0.0f) {
    // Both channels carry a spare zero behind the sample under test, and one value is asked for.
    // An empty result becomes NAN, which equals nothing, so a computation that fails cannot pass
    // for an expected 0.
    core::FolderRecord folder;
    MemoryOuting m;
    m.build(folder, 0, {{"A", 0.1f, {{a, 0.0f}}}, {"B", 0.1f, {{b, 0.0f}}}}, {expression});
    const auto values = m.compute(folder, 0, 1);
    return values.empty() ? NAN : values[0];
}

TEST(MathOperators, TwoOperandOperators) {
    // The rows pin precedence and rounding. "A > 5 + 1" with 6 gives 0, since the sum comes first;
    // left to right it would be 2. Powers group from the left: (2 ^ 2) ^ 3 is 64, not 256. Bitwise
    // operators and % round their operands first, halves to even: 2.5 & 3 is 2 & 3 = 2, and 7.5 %
    // 2 is 8 % 2 = 0. A divisor of zero gives 0 for "/", while for % the left operand stays, as
    // with 5 % 0.4.
    struct Case {
        const char* expression;
        float a, b, result;
    } cases[] = {
        {"A - B + 1", 5, 3, 3}, {"A / B * 2", 8, 2, 8}, {"A / B", 5, 0, 0},      {"A / B", 6, 3, 2},
        {"A ^ B", 2, 10, 1024}, {"A > B", 2, 1, 1},     {"A >= B", 1, 1, 1},     {"A < B", 2, 1, 0},
        {"A <= B", 2, 2, 1},    {"A = B", 1, 1, 1},     {"A != B", 1, 1, 0},     {"A & B", 2.5f, 3, 2},
        {"A & B", 6, 3, 2},     {"A | B", 1, 0, 1},     {"A # B", 1, 1, 0},      {"A % B", -7, 3, -1},
        {"A % B", 7, -3, 1},    {"A % B", 7.5f, 2, 0},  {"A % B", 5, 0.4f, 5},   {"A & B", 3e9f, 1, 0},
        {"A > 5 + 1", 6, 0, 0}, {"A + B > 5", 3, 3, 1}, {"A - 2 - 1", 10, 0, 7}, {"A ^ 2 ^ 3", 2, 0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expression << " with " << c.a << ", " << c.b);
        EXPECT_EQ(evaluate(c.expression, c.a, c.b), c.result);
    }
}

TEST(MathOperators, OneOperandFunctionsAndUnknownWords) {
    const float pi2 = static_cast<float>(std::acos(0.0));
    // Arguments outside a function's domain give 0, as Ln of -5 and Sqrt of -4 do. Not is a
    // bitwise complement of the rounded value, so 2.5 becomes 2 and then -3. Exp of 100 exceeds
    // the float range and becomes infinity. Names are case sensitive: " abs (A)" is an unknown
    // word and yields 0, where " ABS (A)" would yield 2.
    struct Case {
        const char* expression;
        float a, result;
    } cases[] = {
        {" ABS (A)", -2, 2},         {" Ln (A)", 0, 0},    {" Ln (A)", -5, 0},     {" Log (A)", 1000, 3},
        {" Log (A)", 0, 0},          {" Sqrt (A)", -4, 0}, {" Sqrt (A)", 0, 0},    {" Sqrt (A)", 9, 3},
        {" ACos (A)", 0, pi2},       {" ACos (A)", 1, 0},  {" ASin (A)", 1, pi2},  {" ASin (A)", -1, -pi2},
        {" Not (A)", 1, -2},         {" Not (A)", 0, -1},  {" Not (A)", 2.5f, -3}, {" Not (A)", -1, 0},
        {" Exp (A)", 100, INFINITY}, {" abs (A)", -2, 0},  {" Cos (A)", 0, 1},     {" Sin (A) * 2", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expression << " of " << c.a);
        EXPECT_EQ(evaluate(c.expression, c.a), c.result);
    }
    // The expected angles are written to four decimals, hence the tolerance.
    EXPECT_NEAR(evaluate(" ACos (A)", 0.5f), 1.0472f, 1e-4);
    EXPECT_NEAR(evaluate(" ACos (A)", -0.5f), -1.0472f, 1e-4);
    EXPECT_NEAR(evaluate(" ASin (A)", -0.5f), -0.5236f, 1e-4);
}

TEST(MathOperators, MinusWithNothingUnderItNegatesAndShortStacksDropASlot) {
    core::FolderRecord folder;
    MemoryOuting m;
    // The four expressions only create records to work on; their tokens are replaced below, which
    // allows operand and operator sequences chosen by hand.
    m.build(folder, 0, {{"A", 0.1f, {{4.0f, 0.0f}}}}, {"A", "A", "A", "5"});
    auto& records = folder.Outings[0].CompiledMath;
    records[0].Tokens = {{"000", core::kTokenChannel}, {"-", core::kTokenOperator}};
    records[1].Tokens = {{"000", core::kTokenChannel}, {"+", core::kTokenOperator}};
    // With A at 4, the first minus leaves 5 - 4 = 1 on the stack; the second finds nothing under
    // it and negates that to -1.
    records[2].Tokens = {{"5", core::kTokenNumber},
                         {"000", core::kTokenChannel},
                         {"-", core::kTokenOperator},
                         {"-", core::kTokenOperator}};
    records[3].Tokens = {{"5", core::kTokenNumber}, {"-", core::kTokenOperator}};
    EXPECT_EQ(m.compute(folder, 0, 1), std::vector<float>{-4.0f});
    EXPECT_TRUE(m.compute(folder, 1, 1).empty());  // "+" on one slot leaves none
    EXPECT_EQ(m.compute(folder, 2, 1), std::vector<float>{-1.0f});
    EXPECT_EQ(m.compute(folder, 3, 1), std::vector<float>{-5.0f});
}

TEST(MathFunctions, LapWideAndWindowFunctions) {
    // Min and Max run along the lap, so 5, 3, 4, 1 gives the minima 5, 3, 3, 1, while Floor and
    // Ceil put the lap's lowest or highest value at every sample. Gate_Avg leaves zeros out of
    // both sum and count: 0, 2, 0, 4 averages to 6 / 2 = 3, and a lap of zeros gives 0. The row
    // with 5e9 shows that the running minimum starts at 2^32, which caps larger samples.
    struct Case {
        const char* expression;
        std::vector<float> x;
        std::vector<float> result;
    } cases[] = {
        {" Min (A)", {5, 3, 4, 1}, {5, 3, 3, 1}},
        {" Max (A)", {5, 3, 4, 1}, {5, 5, 5, 5}},
        {" Floor (A)", {5, 3, 4, 1}, {1, 1, 1, 1}},
        {" Ceil (A)", {5, 3, 4, 1}, {5, 5, 5, 5}},
        {" Avg (A)", {1, 2, 3, 4}, {2.5f, 2.5f, 2.5f, 2.5f}},
        {" Gate_Avg (A)", {0, 2, 0, 4}, {3, 3, 3, 3}},
        {" Gate_Avg (A)", {0, 0, 0}, {0, 0, 0}},
        {" Start (A)", {7, 8, 9}, {7, 7, 7}},
        {" End (A)", {7, 8, 9}, {9, 9, 9}},
        {" Min (A)", {5e9f, 6e9f}, {4294967296.0f, 4294967296.0f}},
        {" Avg (A) + A", {1, 3}, {3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        core::FolderRecord folder;
        MemoryOuting m;
        // The appended zero lies behind the samples asked for and must not count: the average of 1
        // to 4 stays 2.5 instead of 2, and End gives 9 instead of 0.
        std::vector<float> samples = c.x;
        samples.push_back(0.0f);
        m.build(folder, 0, {{"A", 0.1f, {samples}}}, {c.expression});
        EXPECT_EQ(m.compute(folder, 0, static_cast<std::int32_t>(c.x.size())), c.result);
    }
}

TEST(MathFunctions, DerivAndIntegOverFourSamplesAtThePushedChannelsRate) {
    const int n = 10;
    core::FolderRecord folder;
    MemoryOuting m;
    m.build(folder, 0, {{"A", 0.1f, {ramp(n + 1)}}, {"One", 0.01f, {std::vector<float>(n + 1, 1.0f)}}},
            {" Deriv (A)", " Integ (One)"});
    const auto deriv = m.compute(folder, 0, n);
    ASSERT_EQ(deriv.size(), static_cast<std::size_t>(n));
    // The difference spans three sample intervals, so the factor is 333 times the rate: 3 * 333 *
    // 0.1 is about 99.9 a second for a ramp rising by 1 at 100 samples a second. The product is
    // formed in double with the float rate, because the comparison is exact.
    const auto expected = [](float d) { return static_cast<float>(static_cast<double>(d) * 333.0 * 0.1f); };
    // Up to i = 6 the sample three places ahead is inside the 10 computed ones, and the ramp
    // differs by 3.
    for (int i = 0; i <= n - 4; ++i) EXPECT_EQ(deriv[static_cast<std::size_t>(i)], expected(3.0f)) << i;
    EXPECT_EQ(deriv[n - 3], expected(0.0f - static_cast<float>(n - 3)));  // index n of a push holds 0
    // For the last two samples the index three ahead is 11 or 12, beyond the pushed values, so the
    // operand itself stays.
    EXPECT_EQ(deriv[n - 2], n - 2);
    EXPECT_EQ(deriv[n - 1], n - 1);

    folder.Outings[0].Channels[6 - 1 + 2].SampleRate = 0.01f;  // the Integ channel runs at One's rate
    const auto integ = m.compute(folder, 1, n);
    // At 0.01, or 10 samples a second, each sample of 1 adds 0.1, so the total is 0.1 at index 0
    // and 0.7 at index 6.
    for (int i = 0; i <= n - 4; ++i)
        EXPECT_NEAR(integ[static_cast<std::size_t>(i)], 0.1f * (i + 1), 1e-6) << i;
}

TEST(MathEvaluation, OperandsAreResampledToTheMathChannelsRate) {
    // 500 samples a second feeding a math channel at 200: inputs 0, 2, 5, 8, 10, 12, 15.
    core::FolderRecord folder;
    MemoryOuting m;
    m.build(folder, 0, {{"Fast", 0.5f, {ramp(40)}}, {"Slow", 0.2f, {std::vector<float>(20, 0.0f)}}},
            {"Fast + Slow", "2.500000", "Fast"});
    // Math sample i reads Fast at 2.5 * i, rounded with halves to even: 2.5 becomes 2, 7.5 becomes
    // 8 and 12.5 becomes 12.
    EXPECT_EQ(m.compute(folder, 0, 7), (std::vector<float>{0, 2, 5, 8, 10, 12, 15}));
    EXPECT_EQ(m.compute(folder, 1, 3), (std::vector<float>{2.5f, 2.5f, 2.5f}));
    // An index past the channel's samples ends the computation.
    EXPECT_TRUE(m.compute(folder, 0, 17).empty());

    // Long laps are computed block by block with the same indexes.
    core::FolderRecord longer;
    // The last value reads Fast at 4999 * 2.5, rounded to 12498, so 13000 samples are enough for
    // the whole lap.
    m.build(longer, 0, {{"Fast", 0.5f, {ramp(13000)}}, {"Slow", 0.2f, {std::vector<float>(5001, 1.0f)}}},
            {"Fast + Slow * 2"});
    const auto values = m.compute(longer, 0, 5000);
    ASSERT_EQ(values.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        // nearbyint rounds halves to even in the default rounding mode, matching the evaluator's
        // index; the 2 is Slow's 1 times 2.
        ASSERT_EQ(values[static_cast<std::size_t>(i)], std::nearbyint(2.5 * i) + 2) << i;
    }
}

TEST(MathEvaluation, NestedMathChannelsNineLevelsDeepAndFilteredOnTheWay) {
    core::FolderRecord folder;
    MemoryOuting m;
    std::vector<std::string> chain;
    // M0 to M7 each add 1 to the next channel and M8 is A itself, so M0 comes to 2 + 8 = 10.
    for (int k = 0; k < 8; ++k) chain.push_back("M" + std::to_string(k + 1) + " + 1");
    chain.push_back("A");
    chain.push_back("M9 + 1");  // refers to itself
    m.build(folder, 0, {{"A", 0.1f, {std::vector<float>(6, 2.0f)}}}, chain);
    EXPECT_EQ(m.compute(folder, 0, 4), std::vector<float>(4, 10.0f));
    // The self reference is followed for nine levels, each adding 1, and the innermost one counts
    // as 0, which gives 9 instead of endless recursion.
    EXPECT_EQ(m.compute(folder, 9, 4), std::vector<float>(4, 9.0f));
    // A referenced channel with a filter enters the outer expression filtered.
    auto& inner = folder.Outings[0].Channels[1 + 3 + 8];
    inner.FilterType = 1;
    inner.SmoothPoints = 1;
    // The samples now rise, because smoothing a constant lap would leave its values unchanged and
    // prove nothing.
    folder.Outings[0].Laps[0].Channels[0].Samples = core::SampleArray({2, 4, 6, 8, 10, 0});
    const auto smoothed = m.compute(folder, 7, 4);
    ASSERT_EQ(smoothed.size(), 4u);
    EXPECT_NE(smoothed[0], 3.0f);  // unfiltered 2 + 1
}

// Holds a current outing and a datum outing in one folder. Channel A has different values and half
// the rate in the datum, so a Delta must both pick the right outing and convert the sample index.
class DeltaTest : public ::testing::Test {
protected:
    // Slot 0 is computed against slot 1, lap 0; distance samples every 0.1 s.
    void build(const std::vector<float>& current, const std::vector<float>& datum,
               std::vector<std::string> math) {
        m.build(folder, 1, {{"Distance", 0.01f, {datum}}, {"A", 0.05f, {ramp(30, 0, 10)}}}, math);
        m.build(folder, 0, {{"Distance", 0.01f, {current}}, {"A", 0.1f, {ramp(100, 100)}}}, math);
        folder.DatumOuting = 1;
        folder.DatumLap = 0;
    }
    core::FolderRecord folder;
    MemoryOuting m;
};

TEST_F(DeltaTest, ElapsedTimeGivesTheTimeLostAtEqualDistance) {
    build({0, 5, 10, 15, 20, 0, 0}, {0, 10, 20, 30}, {" Delta (Elapsed Time)"});
    const auto delta = m.compute(folder, 0, 5);
    // The operand's time at sample i is (i + 1) * 0.1 s. At i = 1 the distance 5 lies halfway
    // between the datum's first two samples, at 0.15 s, so the loss is 0.2 - 0.15 = 0.05.
    const std::vector<float> expected = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f};
    ASSERT_EQ(delta.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(delta[i], expected[i]) << i;
    EXPECT_EQ(folder.Outings[0].Channels[5].FilterType, 0);

    // Beyond the datum lap's distance the operand's seconds stay; with the option on the
    // math channel is smoothed.
    build({0, 5, 10, 40, 50, 0, 0}, {0, 10, 20, 30}, {" Delta (Elapsed Time)"});
    m.math.Options.AutoFilterET = true;
    const auto beyond = m.compute(folder, 0, 5);
    ASSERT_EQ(beyond.size(), 5u);
    // Distance 40 is past the datum's last 30, so the fourth sample keeps its own 0.4 s.
    EXPECT_FLOAT_EQ(beyond[3], 0.4f);
    EXPECT_FLOAT_EQ(beyond[4], 0.5f);
    EXPECT_EQ(folder.Outings[0].Channels[5].FilterType, 1);
    EXPECT_EQ(folder.Outings[0].Channels[5].SmoothPoints, 5);

    // Served to the program's session, its "Auto Filter Compare ET" option decides as it
    // stands at each computation.
    core::AnalysisSession session;
    m.math.Serve(session);
    // With 0 the filter must stay off although the evaluator's own option was set to true above:
    // once served, the session's value decides. An option of -1 counts as on.
    for (const std::int16_t option : {std::int16_t{0}, std::int16_t{-1}}) {
        SCOPED_TRACE(option);
        session.Options.AutoFilterET = option;
        build({0, 5, 10, 40, 50, 0, 0}, {0, 10, 20, 30}, {" Delta (Elapsed Time)"});
        (void)m.compute(folder, 0, 5);
        EXPECT_EQ(folder.Outings[0].Channels[5].FilterType, option != 0 ? 1 : 0);
    }

    // A distance that falls back within the datum lap after one beyond it is matched again.
    build({0, 5, 40, 15, 20, 0, 0}, {0, 10, 20, 30}, {" Delta (Elapsed Time)"});
    const auto back = m.compute(folder, 0, 5);
    ASSERT_EQ(back.size(), 5u);
    // Distance 40 has no match and keeps 0.3 s. The next, 15, lies at datum position 1.5, or 0.25
    // s, giving 0.4 - 0.25 = 0.15, so one miss must not end the matching.
    EXPECT_FLOAT_EQ(back[2], 0.3f);
    EXPECT_FLOAT_EQ(back[3], 0.15f);
    EXPECT_FLOAT_EQ(back[4], 0.2f);
}

TEST_F(DeltaTest, ElapsedTimeStaysWhereNoDistanceGivesADatumPosition) {
    // The datum outing has no distance channel: every sample keeps the operand's seconds.
    m.build(folder, 1, {{"Odometer", 0.01f, {{0, 10, 20, 30}}}}, {" Delta (Elapsed Time)"});
    m.build(folder, 0, {{"Distance", 0.01f, {{0, 5, 10, 15, 20, 0, 0}}}}, {" Delta (Elapsed Time)"});
    folder.DatumOuting = 1;
    folder.DatumLap = 0;
    const auto kept = m.compute(folder, 0, 5);
    const std::vector<float> seconds = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    ASSERT_EQ(kept.size(), seconds.size());
    for (std::size_t i = 0; i < seconds.size(); ++i) EXPECT_FLOAT_EQ(kept[i], seconds[i]) << i;
}

TEST_F(DeltaTest, OtherChannelsSubtractTheDatumLapsSamplesOfTheSameName) {
    build({0, 0}, {0, 0}, {" Delta (A)", " Delta (A)"});
    // Current A at 100 a second, datum A at 50: j = 0, 0, 1, 2, 2, 2, 3, 4, 4.
    const auto delta = m.compute(folder, 0, 9);
    // The datum index is i * 50 / 100 with halves rounded to even, so 1.5 and 2.5 both become 2.
    // For i = 3 the delta is 103 - 10 * 2 = 83.
    const int js[] = {0, 0, 1, 2, 2, 2, 3, 4, 4};
    ASSERT_EQ(delta.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(delta[static_cast<std::size_t>(i)], 100 + i - 10 * js[i]) << i;
    // Past the datum lap's samples the operand's values stay.
    const auto longer = m.compute(folder, 0, 70);
    ASSERT_EQ(longer.size(), 70u);
    // Index 58 meets datum sample 29, the last one, whose value is 290.
    EXPECT_EQ(longer[58], 158 - 290);
    EXPECT_EQ(longer[59], 159);  // 29.5 rounds to 30, past the datum's 30 samples
    EXPECT_EQ(longer[69], 169);
    // Without a datum outing the delta is 0 throughout, unlike samples past the datum's end, which
    // keep the operand.
    folder.DatumOuting = -1;
    EXPECT_EQ(m.compute(folder, 0, 3), std::vector<float>(3, 0.0f));
}

TEST_F(DeltaTest, DeltaOfAMathChannelWhoseDatumIsNotReadyMatchesTheReadyResult) {
    // The datum lap's M0 is computed inside the computation of M1: with its own stack it
    // cannot disturb the running one.
    build({0, 0}, {0, 0}, {"A * 2", " Delta (M0)"});
    auto& current = folder.Outings[0];
    // Math channels sit behind the logged ones from LoggedChannelCount + 3 on, so M0 is at + 3 and
    // M1 at + 4.
    const auto m1 = static_cast<std::int16_t>(current.LoggedChannelCount + 4);
    const auto m0 = static_cast<std::int16_t>(current.LoggedChannelCount + 3);
    current.Laps[0].Channels[1].Samples = core::SampleArray(ramp(700, 100));
    folder.Outings[1].Laps[0].Channels[1].Samples = core::SampleArray(ramp(700, 0, 10));
    core::GetChannelData(folder, 0, 0, m1, &m.math);
    // A copy is taken because the channel's samples are cleared and computed again below, while
    // this first result is still needed for the comparison.
    const std::vector<float> unready(current.Laps[0].Channels[m1].Samples.view().begin(),
                                     current.Laps[0].Channels[m1].Samples.view().end());
    ASSERT_GT(unready.size(), 10u);
    // M0 runs at 100 a second here and at 50 in the datum outing: sample 3 meets datum sample 2.
    EXPECT_EQ(unready[3], 2.0f * 103 - 2.0f * 20);

    // Only M1 is cleared, so that it is computed a second time, now with the datum's M0 requested
    // beforehand.
    core::ClearChannelCache(folder, 0, m1);
    core::GetChannelData(folder, 1, 0, m0, &m.math);
    core::GetChannelData(folder, 0, 0, m1, &m.math);
    const auto ready = current.Laps[0].Channels[m1].Samples.view();
    // The form with both end iterators also fails when the two results differ in length.
    EXPECT_TRUE(std::equal(ready.begin(), ready.end(), unready.begin(), unready.end()));
}

}  // namespace
}  // namespace analysis::math
