// The histogram's counting against samples with known spreads: which samples the stepped walk
// reads, which bin takes each value, what the counts stand for, and the folder's largest
// fraction.

#include "analysis/histogram/histogram_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "analysis/plot/tests/plot_fixture.h"
#include "platform/core/number_rules.h"

namespace analysis::histogram {
namespace {

// The indices a window reads: samples k = k counted into one bin per index.
std::vector<std::int32_t> indicesRead(float rate, std::int32_t startMs, std::int32_t endMs, int sampleCount) {
    const std::vector<float> samples = plot::test::PlotFixture::ramp(sampleCount);
    const SampleSteps steps = stepsOf(rate, startMs, endMs, sampleCount - 1);
    auto bins = makeBins(0, static_cast<float>(sampleCount), static_cast<std::int16_t>(sampleCount));
    countSamples(samples, steps, std::span(bins.data(), bins.size() - 1));
    std::vector<std::int32_t> read;
    for (std::size_t i = 0; i + 1 < bins.size(); ++i) {
        for (std::int32_t n = 0; n < bins[i].Count; ++n) read.push_back(static_cast<std::int32_t>(i));
    }
    return read;
}

TEST(HistogramSteps, AWindowIsReadSampleBySampleUpTo2000StepsThenIn2000EqualSteps) {
    const struct {
        const char* what;
        std::int32_t endMs;
        int samples;
        std::int32_t stepCount;
        double step;
        std::size_t reads;
        std::vector<std::int32_t> firstRead;
        std::int32_t lastRead;
    } cases[] = {
        {"a second at 1 a ms", 1000, 1500, 1000, 1.0, 1001, {0, 1, 2, 3}, 1000},
        {"2000 ms: still one sample a step", 2000, 2500, 2000, 1.0, 2001, {0, 1, 2}, 2000},
        {"4000 ms: every second sample", 4000, 5000, 2000, 2.0, 2001, {0, 2, 4, 6}, 4000},
        {"3000 ms: steps of 1.5 rounded halves to even",
         3000,
         3500,
         2000,
         1.5,
         2001,
         {0, 2, 3, 4, 6, 8, 9, 10},
         3000},
        {"a lap shorter than the window", 1000, 600, 1000, 1.0, 600, {0, 1}, 599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SampleSteps steps = stepsOf(1.0f, 0, c.endMs, c.samples - 1);
        EXPECT_EQ(steps.StepCount, c.stepCount);
        EXPECT_DOUBLE_EQ(steps.Step, c.step);
        const auto read = indicesRead(1.0f, 0, c.endMs, c.samples);
        ASSERT_EQ(read.size(), c.reads);
        EXPECT_TRUE(std::equal(c.firstRead.begin(), c.firstRead.end(), read.begin()));
        EXPECT_EQ(read.back(), c.lastRead);
    }
}

TEST(HistogramSteps, AWindowAfterTheLapOrShorterThanASampleReadsNothing) {
    // After the lap's last sample: nothing read, the counts still stand for the whole window.
    EXPECT_TRUE(indicesRead(1.0f, 5000, 9000, 1000).empty());
    EXPECT_EQ(stepsOf(1.0f, 5000, 9000, 999).StepCount, 2000);
    // One sample a second and a 400 ms window: no sample step at all, so nothing is read rather
    // than one sample counted against none.
    const SampleSteps none = stepsOf(0.001f, 0, 400, 100);
    EXPECT_EQ(none.StepCount, 0);
    EXPECT_TRUE(indicesRead(0.001f, 0, 400, 100).empty());
    EXPECT_TRUE(indicesRead(1.0f, 500, 100, 1000).empty()) << "a window that ends before it starts";
}

TEST(HistogramBins, EachValueGoesIntoTheFirstBinWhoseLowItReachesAndWhoseHighItStaysBelow) {
    auto bins = makeBins(0, 100, 4);
    ASSERT_EQ(bins.size(), 5u);
    const float lows[] = {0, 25, 50, 75};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bins[i].Low, lows[i]);
        EXPECT_EQ(bins[i].High, lows[i] + 25);
    }
    EXPECT_EQ(bins[4].Low, 0.0f);
    EXPECT_EQ(bins[4].High, 0.0f);
    const std::vector<float> samples{25.0f, 100.0f, -0.5f, 0.0f, 99.99f, 49.999f, 50.0f};
    SampleSteps all{0, 6, 1.0, 6};
    countSamples(samples, all, std::span(bins.data(), 4));
    EXPECT_EQ(bins[0].Count, 1);  // 0
    EXPECT_EQ(bins[1].Count, 2);  // 25, 49.999
    EXPECT_EQ(bins[2].Count, 1);  // 50
    EXPECT_EQ(bins[3].Count, 1);  // 99.99; 100 and -0.5 go nowhere

    // A range whose maximum is not above its minimum takes no value.
    for (const auto& [min, max] : {std::pair{10.0f, 10.0f}, std::pair{10.0f, 0.0f}}) {
        auto flat = makeBins(min, max, 4);
        countSamples(samples, all, std::span(flat.data(), 4));
        for (const auto& b : flat) EXPECT_EQ(b.Count, 0);
    }
}

TEST(HistogramBins, TheBinFoundByPositionIsTheOneALinearSearchFinds) {
    // Ranges whose separately rounded edges differ in the last bit, and values on and around
    // every edge, beyond the range and no numbers at all.
    const struct {
        float min, max;
        std::int16_t bins;
    } ranges[] = {{0, 100, 4},          {-50, 8000, 20},     {0.1f, 0.7f, 7},
                  {1e6f, 1e6f + 3, 32}, {-1e-3f, 3e-3f, 31}, {-273.15f, 1370.0f, 13}};
    std::mt19937 random(7);
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.max);
        auto bins = makeBins(r.min, r.max, r.bins);
        std::vector<float> values{std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()};
        for (std::int16_t b = 0; b < r.bins; ++b) {
            for (float edge :
                 {bins[static_cast<std::size_t>(b)].Low, bins[static_cast<std::size_t>(b)].High}) {
                values.push_back(edge);
                values.push_back(std::nextafter(edge, -INFINITY));
                values.push_back(std::nextafter(edge, INFINITY));
            }
        }
        std::uniform_real_distribution<float> spread(r.min - (r.max - r.min) / 4,
                                                     r.max + (r.max - r.min) / 4);
        for (int i = 0; i < 2000; ++i) values.push_back(spread(random));
        std::vector<std::int32_t> expected(static_cast<std::size_t>(r.bins));
        for (float v : values) {
            for (std::int16_t b = 0; b < r.bins; ++b) {
                if (bins[static_cast<std::size_t>(b)].Low <= v &&
                    v < bins[static_cast<std::size_t>(b)].High) {
                    ++expected[static_cast<std::size_t>(b)];
                    break;
                }
            }
        }
        const SampleSteps all{0, static_cast<std::int32_t>(values.size()) - 1, 1.0,
                              static_cast<std::int32_t>(values.size()) - 1};
        countSamples(values, all, std::span(bins.data(), bins.size() - 1));
        for (std::int16_t b = 0; b < r.bins; ++b)
            EXPECT_EQ(bins[static_cast<std::size_t>(b)].Count, expected[static_cast<std::size_t>(b)]) << b;
    }
}

// The counting as first written, step by step: each step's index rounded halves to even by the
// number rules, and the first bin whose Low <= v < High found by a search from the first bin.
std::vector<std::int32_t> countsByTheFirstRule(std::span<const float> samples, const SampleSteps& steps,
                                               std::span<const core::HistogramBin> bins) {
    std::vector<std::int32_t> counts(bins.size());
    if (steps.StepCount <= 0 || bins.empty() || steps.First < 0) return counts;
    if (!(static_cast<double>(bins.back().High) - bins.front().Low > 0)) return counts;
    const std::int64_t last =
        std::min<std::int64_t>(steps.Last, static_cast<std::int64_t>(samples.size()) - 1);
    for (double j = steps.First; j <= static_cast<double>(steps.Last); j += steps.Step) {
        const auto index = static_cast<std::int64_t>(platform::roundHalfEven(j));
        if (index > last) break;
        const float v = samples[static_cast<std::size_t>(index)];
        for (std::size_t b = 0; b < bins.size(); ++b) {
            if (bins[b].Low <= v && v < bins[b].High) {
                ++counts[b];
                break;
            }
        }
    }
    return counts;
}

TEST(HistogramBins, SteppedCountsAreTheFirstRulesOverEdgesBeyondTheRangeNoNumbersAndManyBins) {
    // Ranges (negative, tiny, far from zero, many bins) whose separately rounded edges differ in
    // the last bit; samples on, just below and just above every edge, beyond the range, no
    // numbers; windows read sample by sample and in fractional steps (halves among them), from
    // the start, from within, and past the samples held.
    const struct {
        float min, max;
        std::int16_t bins;
    } ranges[] = {{0, 100, 4},          {-50, 8000, 20},     {-1e-3f, 3e-3f, 31}, {-273.15f, 1370.0f, 13},
                  {1e6f, 1e6f + 3, 32}, {-5000, -1000, 997}, {0, 1, 10000},       {-1.5f, 2.5f, 32767},
                  {0.1f, 0.7f, 1}};
    const SampleSteps windows[] = {
        {0, 1999, 1.0, 1999}, {0, 124999, 62.5, 2000},     {13, 90013, 45.0, 2000}, {7, 5007, 2.5, 2000},
        {0, 3000, 1.5, 2000}, {100, 250000, 124.95, 2000}, {0, 130000, 65.0, 2000}};
    std::mt19937 random(11);
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.bins);
        auto bins = makeBins(r.min, r.max, r.bins);
        const std::span<core::HistogramBin> counted(bins.data(), bins.size() - 1);
        std::vector<float> special{std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   r.min - 1,
                                   r.max + 1,
                                   -0.0f,
                                   0.0f};
        for (const auto& bin : counted) {
            for (float edge : {bin.Low, bin.High})
                special.insert(special.end(),
                               {edge, std::nextafter(edge, -INFINITY), std::nextafter(edge, INFINITY)});
        }
        std::uniform_real_distribution<float> spread(r.min - (r.max - r.min) / 4,
                                                     r.max + (r.max - r.min) / 4);
        std::vector<float> samples(200000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = i % 3 == 0 ? special[(i / 3) % special.size()] : spread(random);
        for (const auto& steps : windows) {
            SCOPED_TRACE(steps.Step);
            for (auto& bin : counted) bin.Count = 0;
            const auto expected = countsByTheFirstRule(samples, steps, counted);
            countSamples(samples, steps, counted);
            for (std::size_t b = 0; b < counted.size(); ++b) ASSERT_EQ(counted[b].Count, expected[b]) << b;
        }
    }
}

struct CalcHistogramTest : plot::test::PlotFixture, ::testing::Test {
    CalcHistogramTest() {
        outing(0, {0, 10000, 20000}, 2);
        folder().Options.HistoBins = 4;
        folder().TimeZoomRange = {0, 1000};
    }
    core::LapChannelRecord& record(std::int16_t lap, std::int16_t channel) {
        return folder().Outings[0].Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(
            channel)];
    }
};

TEST_F(CalcHistogramTest, KnownSpreadsGiveTheirCountsTheirDivisorAndTheLargestFraction) {
    // 1001 samples: 0..999 in the lower half of 0..100 by value, the last one at 75.
    std::vector<float> values(1500, 10.0f);
    for (std::size_t i = 250; i < 750; ++i) values[i] = 30.0f;
    values[1000] = 75.0f;
    samples(0, 0, 0, values);
    samples(0, 1, 0, std::vector<float>(1500, 60.0f));
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 0));
    const auto& r = record(0, 0);
    EXPECT_EQ(r.HistoSampleCount, 1000);
    ASSERT_EQ(r.Bins.size(), 5u);
    EXPECT_EQ(r.Bins[0].Count, 500);
    EXPECT_EQ(r.Bins[1].Count, 500);
    EXPECT_EQ(r.Bins[2].Count, 0);
    EXPECT_EQ(r.Bins[3].Count, 1);
    EXPECT_FLOAT_EQ(folder().HistoMaxFraction, 0.5f);
    // A fraction equal to the largest leaves it; a greater one raises it.
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 0));
    EXPECT_FLOAT_EQ(folder().HistoMaxFraction, 0.5f);
    ASSERT_TRUE(CalcHistogram(context, 0, 1, 0));
    EXPECT_EQ(record(0 + 1, 0).Bins[2].Count, 1001);
    EXPECT_FLOAT_EQ(folder().HistoMaxFraction, 1001.0f / 1000.0f);

    // Counted again with another bin count, only the new bins remain.
    folder().Options.HistoBins = 2;
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 0));
    ASSERT_EQ(r.Bins.size(), 3u);
    EXPECT_EQ(r.Bins[0].Count, 1000);
    EXPECT_EQ(r.Bins[1].Count, 1);

    EXPECT_FALSE(CalcHistogram(context, 0, 5, 0));
    EXPECT_FALSE(CalcHistogram(context, 3, 0, 0));
}

TEST_F(CalcHistogramTest, AWindowShorterThanOneSampleCountsNothingAndKeepsTheLargestFractionFinite) {
    // One sample a second: a 400 ms window holds no sample step. Counting the sample at its start
    // against no steps would make the fraction infinite.
    folder().Outings[0].Channels[0].SampleRate = 0.001f;
    samples(0, 0, 0, std::vector<float>(30, 10.0f));
    folder().TimeZoomRange = {0, 400};
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 0));
    EXPECT_EQ(record(0, 0).HistoSampleCount, 0);
    for (const auto& bin : record(0, 0).Bins) EXPECT_EQ(bin.Count, 0);
    EXPECT_EQ(folder().HistoMaxFraction, 0.0f);
}

TEST_F(CalcHistogramTest, ALapChannelWithoutSamplesStandsForNoStepsRatherThanItsLastCount) {
    samples(0, 0, 1, std::vector<float>(1500, 10.0f));
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 1));
    EXPECT_EQ(record(0, 1).HistoSampleCount, 1000);
    record(0, 1).Samples = core::SampleArray();
    ASSERT_TRUE(CalcHistogram(context, 0, 0, 1));
    EXPECT_EQ(record(0, 1).HistoSampleCount, 0);
    for (const auto& bin : record(0, 1).Bins) EXPECT_EQ(bin.Count, 0);
}

TEST_F(CalcHistogramTest, ShownLapChannelsAreCountedInHiddenOutingsAndLapsToo) {
    EXPECT_EQ(countShownLapChannels(folder()), 4);
    outing(2, {0, 5000}, 3).Hidden = core::kTrue;
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    record(0, 1).Shown = core::kFalse;
    EXPECT_EQ(countShownLapChannels(folder()), 6);
}

}  // namespace
}  // namespace analysis::histogram
