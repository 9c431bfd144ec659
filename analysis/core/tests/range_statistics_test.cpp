/*
 * Tests the minimum, maximum, average and deviation that are kept with a lap's channel for a zoom
 * window, once with the window given in time and once in distance. Each test builds a small folder
 * in memory, sets the window, runs the calculation and reads the result from the lap's channel
 * record. A result marked valid is kept, so a test that wants a second calculation must clear that
 * flag first.
 */
#include "analysis/core/range_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace analysis::core {
namespace {

// A folder whose outing 0 has one channel at 1 sample per ms and one lap with the samples.
std::unique_ptr<FolderRecord> folderWith(std::vector<float> samples) {
    auto folder = std::make_unique<FolderRecord>();
    OutingRecord& o = folder->Outings[0];
    o.Channels.resize(2);
    // At this rate a time in ms equals a sample index, so the windows below read directly as index
    // ranges.
    o.Channels[0].SampleRate = 1.0f;
    o.Laps.resize(2);
    o.Laps[0].Channels.resize(2);
    auto& rec = o.Laps[0].Channels[0];
    rec.Samples = SampleArray(std::move(samples));
    rec.SamplesValid = kTrue;
    return folder;
}

// The reference points into the folder, so it shows later recalculations and must not outlive the
// folder.
const RangeStatistics& timeStats(FolderRecord& f) { return f.Outings[0].Laps[0].Channels[0].TimeStatistics; }

TEST(TimeRangeStatistics, EqualExtremesTakeTheFirstIndex) {
    // The 100s around the window would win the maximum if a sample outside 10 to 14 were read.
    std::vector<float> s(20, 100.0f);
    const float window[] = {3, 5, 5, 1, 3};
    for (int i = 0; i < 5; ++i) s[static_cast<std::size_t>(10 + i)] = window[i];
    auto f = folderWith(s);
    f->TimeZoomRange = {10, 14};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    const auto& st = timeStats(*f);
    EXPECT_EQ(st.Valid, kTrue);
    EXPECT_EQ(st.Empty, kFalse);
    EXPECT_FLOAT_EQ(st.Maximum, 5.0f);
    EXPECT_EQ(st.MaximumIndex, 11);
    EXPECT_FLOAT_EQ(st.Minimum, 1.0f);
    EXPECT_EQ(st.MinimumIndex, 13);
    EXPECT_FLOAT_EQ(st.Average, 3.4f);
    // The squared deviations from 3.4 sum to 11.2; divided by n - 1 = 4 they give 2.8.
    EXPECT_NEAR(st.StandardDeviation, std::sqrt(2.8), 1e-6);
}

TEST(TimeRangeStatistics, OneSampleKeepsTheDeviationAndEqualSamplesGiveMinusZero) {
    auto f = folderWith({4, 4, 4, 9});
    auto& st = f->Outings[0].Laps[0].Channels[0].TimeStatistics;
    // A marker value: one sample has no n - 1 divisor, so the field must come back untouched.
    st.StandardDeviation = 42.0f;
    f->TimeZoomRange = {3, 3};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    EXPECT_FLOAT_EQ(st.Minimum, 9.0f);
    EXPECT_EQ(st.MinimumIndex, 3);
    EXPECT_EQ(st.MaximumIndex, 3);
    EXPECT_FLOAT_EQ(st.StandardDeviation, 42.0f);

    // Without this the result for {3, 3} would be kept and the new window ignored.
    st.Valid = kFalse;
    f->TimeZoomRange = {0, 2};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    EXPECT_EQ(st.StandardDeviation, 0.0f);
    // 0.0f and -0.0f compare equal, so only the sign bit tells them apart.
    EXPECT_TRUE(std::signbit(st.StandardDeviation));
}

TEST(TimeRangeStatistics, WindowIsCutToTheSamplesAndAWindowBeforeTheLapStartsAtZero) {
    auto f = folderWith({1, 2, 3, 4});
    f->TimeZoomRange = {-5, 100};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    const auto& st = timeStats(*f);
    ASSERT_EQ(st.Valid, kTrue);
    EXPECT_FLOAT_EQ(st.Minimum, 1.0f);
    EXPECT_FLOAT_EQ(st.Maximum, 4.0f);
    EXPECT_EQ(st.MaximumIndex, 3);
    EXPECT_FLOAT_EQ(st.Average, 2.5f);
}

TEST(TimeRangeStatistics, WindowBeyondTheSamplesIsMarkedEmpty) {
    auto f = folderWith({1, 2, 3});
    f->TimeZoomRange = {10, 20};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    const auto& st = timeStats(*f);
    // An empty window still counts as a finished result; Empty is what tells it from a usable one.
    EXPECT_EQ(st.Valid, kTrue);
    EXPECT_EQ(st.Empty, kTrue);
    EXPECT_NE(st.Maximum, -4294967296.0f);
    EXPECT_FALSE(std::isnan(st.Average));
}

TEST(TimeRangeStatistics, NeedsReadySamplesAndKeepsValidResults) {
    auto f = folderWith({1, 2, 3});
    auto& rec = f->Outings[0].Laps[0].Channels[0];
    rec.SamplesValid = kFalse;
    f->TimeZoomRange = {0, 2};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    EXPECT_EQ(rec.TimeStatistics.Valid, kFalse);

    rec.SamplesValid = kTrue;
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    EXPECT_FLOAT_EQ(rec.TimeStatistics.Maximum, 3.0f);
    // A fresh calculation over sample 0 alone would give a maximum of 1.
    f->TimeZoomRange = {0, 0};
    CalcTimeRangeStatistics(*f, 0, 0, 0);
    EXPECT_FLOAT_EQ(rec.TimeStatistics.Maximum, 3.0f);  // cached until cleared
}

TEST(TimeRangeStatistics, RequestsOutsideTheRecordsChangeNothing) {
    auto f = folderWith({1, 2, 3});
    f->TimeZoomRange = {0, 2};
    CalcTimeRangeStatistics(*f, 0, 5, 0);
    CalcTimeRangeStatistics(*f, 0, 0, 7);
    CalcTimeRangeStatistics(*f, 16, 0, 0);
    EXPECT_EQ(timeStats(*f).Valid, kFalse);
}

TEST(DistanceRangeStatistics, UsesTheTimesOfTheDistanceWindow) {
    auto f = folderWith({5, 1, 7, 3, 2});
    f->DistanceZoomRange = {100.0f, 300.0f};
    int calls = 0;
    // Distances 100 and 300 become 1 and 3 ms, so samples 1 to 3 (1, 7, 3) are used, with one call
    // for each end.
    auto timeAt = [&calls](std::int16_t, std::int16_t, float d) {
        ++calls;
        return d / 100.0f;
    };
    CalcDistanceRangeStatistics(*f, 0, 0, 0, timeAt);
    const auto& st = f->Outings[0].Laps[0].Channels[0].DistanceStatistics;
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(st.Maximum, 7.0f);
    EXPECT_FLOAT_EQ(st.Minimum, 1.0f);
    EXPECT_EQ(timeStats(*f).Valid, kFalse);
    CalcDistanceRangeStatistics(*f, 0, 0, 0, timeAt);
    EXPECT_EQ(calls, 2);  // cached: the distance look-up is not made again
}

}  // namespace
}  // namespace analysis::core
