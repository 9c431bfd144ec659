#include "analysis/reports/channel_range_statistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace analysis::reports {
namespace {

/// An outing of one lap and two channels: channel 0 at 0.1 samples per ms with the samples
/// given, channel 1 at 0.5 samples per ms with 2 x index.
core::OutingRecord outingWith(std::vector<float> samples) {
    core::OutingRecord outing;
    outing.Channels.resize(2);
    outing.Channels[0].SampleRate = 0.1f;
    outing.Channels[1].SampleRate = 0.5f;
    outing.Laps.resize(1);
    outing.Laps[0].Channels.resize(2);
    outing.Laps[0].Channels[0].Samples = core::SampleArray(std::move(samples));
    std::vector<float> fast(100);
    for (std::size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<float>(i) * 2;
    outing.Laps[0].Channels[1].Samples = core::SampleArray(std::move(fast));
    return outing;
}

TEST(ChannelRangeStatistic, EachKindOverTheWorkedSamplesAndWhereItWasFound) {
    const core::OutingRecord outing = outingWith({3, 7, 7, 1, 5});
    const struct {
        std::int16_t kind;
        float value;
        std::int32_t position;
    } cases[] = {{kStatMax, 7, 1},  {kStatMin, 1, 3},   {kStatAvg, 4.6f, 0}, {kStatEntry, 3, 0},
                 {kStatExit, 5, 4}, {kStatDelta, 2, 0}, {kStatMiddle, 7, 2}, {kStatStdDev, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(StatisticName(c.kind));
        StatisticMemory memory{99, 1};
        const auto value = ChannelRangeStatistic(outing, 0, 0, 0, 4, c.kind, memory);
        ASSERT_TRUE(value.has_value());
        EXPECT_FLOAT_EQ(*value, c.value);
        EXPECT_EQ(memory.LastStatisticSample, c.position);
        EXPECT_EQ(memory.LastStatisticChannel, 0);
    }
    // "At Same" of a channel five times as fast reads its sample at 5 x the recorded index, and
    // leaves the record as it was.
    StatisticMemory memory{12, 0};
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 1, 0, 1, kStatAtSame, memory), 120.0f);
    EXPECT_EQ(memory.LastStatisticSample, 12);
    EXPECT_EQ(memory.LastStatisticChannel, 0);
}

TEST(ChannelRangeStatistic, RefusesWithNoValueAndLeavesTheRecordedPosition) {
    const core::OutingRecord outing = outingWith({3, 7, 7, 1, 5});
    const struct {
        const char* what;
        std::int16_t lap;
        std::int16_t channel;
        std::int32_t first;
        std::int32_t last;
        std::int16_t kind;
    } cases[] = {
        {"one-sample range, Entry", 0, 0, 2, 2, kStatEntry},
        {"one-sample range, Exit", 0, 0, 2, 2, kStatExit},
        {"reversed range", 0, 0, 3, 1, kStatMax},
        {"kind 9", 0, 0, 0, 4, 9},
        {"kind -1", 0, 0, 0, 4, -1},
        {"range beyond the samples, Max", 0, 0, 0, 40, kStatMax},
        {"range beyond the samples, Avg", 0, 0, 0, 5, kStatAvg},
        {"range beyond the samples, Exit", 0, 0, 0, 5, kStatExit},
        {"range beyond the samples, Delta", 0, 0, 0, 5, kStatDelta},
        {"Std Dev past the end", 0, 0, 0, 6, kStatStdDev},
        {"no such lap", 3, 0, 0, 4, kStatMax},
        {"no such channel", 0, 7, 0, 4, kStatMax},
        {"negative first sample", 0, 0, -1, 4, kStatMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticMemory memory{3, 1};
        EXPECT_FALSE(
            ChannelRangeStatistic(outing, c.lap, c.channel, c.first, c.last, c.kind, memory).has_value());
        EXPECT_EQ(memory.LastStatisticSample, 3);
        EXPECT_EQ(memory.LastStatisticChannel, 1);
    }
}

TEST(ChannelRangeStatistic, ReadsWhatLiesInsideTheSamplesAtTheRangesEdges) {
    const core::OutingRecord outing = outingWith({3, 7, 7, 1, 5});
    StatisticMemory memory;
    // "Entry" and "Middle" only read their own index; "Std Dev" stops a sample before the end.
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 1, 9, kStatEntry, memory), 7.0f);
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 0, 8, kStatMiddle, memory), 5.0f);
    EXPECT_EQ(memory.LastStatisticSample, 4);
    EXPECT_TRUE(ChannelRangeStatistic(outing, 0, 0, 0, 5, kStatStdDev, memory).has_value());
    // A two-sample range: "Middle" takes the first, "Avg" halves the sum; a standard deviation
    // of one sample has no value.
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 3, 4, kStatMiddle, memory), 1.0f);
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 3, 4, kStatAvg, memory), 3.0f);
    EXPECT_FALSE(ChannelRangeStatistic(outing, 0, 0, 3, 4, kStatStdDev, memory).has_value());
}

TEST(ChannelRangeStatistic, ExtremesKeepTheEarliestAndTheSeedLimits) {
    StatisticMemory memory{42, 0};
    const core::OutingRecord equal = outingWith({1, 9, 2, 9, 9});
    EXPECT_EQ(ChannelRangeStatistic(equal, 0, 0, 0, 4, kStatMax, memory), 9.0f);
    EXPECT_EQ(memory.LastStatisticSample, 1);

    // Samples that never pass the seed value leave the position where it was.
    memory = {42, 1};
    const core::OutingRecord low = outingWith({-2e7f, -1e7f, -3e7f});
    EXPECT_EQ(ChannelRangeStatistic(low, 0, 0, 0, 2, kStatMax, memory), -1e7f);
    EXPECT_EQ(memory.LastStatisticSample, 42);
    EXPECT_EQ(memory.LastStatisticChannel, 0);
    const core::OutingRecord high = outingWith({2e7f, 1e7f});
    EXPECT_EQ(ChannelRangeStatistic(high, 0, 0, 0, 1, kStatMin, memory), 1e7f);
    EXPECT_EQ(memory.LastStatisticSample, 42);
}

TEST(ChannelRangeStatistic, StdDevUsesTheSamplesBeforeTheLastAndRecordsTheMiddle) {
    std::vector<float> samples(20, 0.0f);
    samples[10] = 3, samples[11] = 7, samples[12] = 7, samples[13] = 1, samples[14] = 1000;
    const core::OutingRecord outing = outingWith(samples);
    StatisticMemory memory;
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 10, 14, kStatStdDev, memory), 3.0f);
    EXPECT_EQ(memory.LastStatisticSample, 12);
    // Equal samples give 0, not a rounding below it under the root.
    const core::OutingRecord flat = outingWith(std::vector<float>(50, 0.1f));
    EXPECT_EQ(ChannelRangeStatistic(flat, 0, 0, 0, 49, kStatStdDev, memory), 0.0f);
}

TEST(ChannelRangeStatistic, AverageAccumulatesInSinglePrecision) {
    // 2^24 + 1 cannot be held in single precision: a float sum drops each added 1.
    std::vector<float> samples(5, 1.0f);
    samples[0] = 16777216.0f;
    const core::OutingRecord outing = outingWith(samples);
    StatisticMemory memory;
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 0, 4, kStatAvg, memory), 16777216.0f / 5);
}

TEST(ChannelRangeStatistic, AtSameBeforeAnyStatisticReadsSampleZero) {
    const core::OutingRecord outing = outingWith({3, 7, 7, 1, 5});
    StatisticMemory memory;
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 1, 0, 4, kStatAtSame, memory), 0.0f);
    EXPECT_EQ(ChannelRangeStatistic(outing, 0, 0, 0, 4, kStatAtSame, memory), 3.0f);
    // A recorded channel with no rate makes the ratio meaningless: no value.
    core::OutingRecord still = outing;
    still.Channels[0].SampleRate = 0;
    memory = {2, 0};
    EXPECT_FALSE(ChannelRangeStatistic(still, 0, 1, 0, 4, kStatAtSame, memory).has_value());
}

}  // namespace
}  // namespace analysis::reports
