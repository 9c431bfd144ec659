/*
 * Checks what each cache-clearing function resets and what it leaves alone, and that values made
 * afterwards are fresh. The fixture opens a small logged outing and fills the samples and time
 * statistics of every lap. Each test then clears one scope, namely the statistics, a channel, an
 * outing or all loaded outings, and looks at the validity flags. The last test follows the sample
 * memory itself through a clear and a refill.
 */
#include "analysis/core/channel_caches.h"

#include <gtest/gtest.h>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_sample_store.h"
#include "analysis/core/range_statistics.h"
#include "outing_fixture.h"

namespace analysis::core {
namespace {

using testdata::LoggerDataWriter;

class ChannelCachesTest : public test::OutingFixture {
protected:
    // Two channels over three laps with samples and time statistics made.
    void openAndFill(std::int16_t slot = 0) {
        LoggerDataWriter w;
        // Each channel holds one constant, 4 or 6, so a maximum or a single sample shows which
        // channel it came from and how it was converted.
        w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(3000, 4)))
            .channel(301, 3, 2, testdata::samplesI16(std::vector<int>(3000, 6)))
            .loggedTime(30000)
            .beacons({10000, 20000});
        ASSERT_TRUE(open(w, slot).Opened);
        folder().TimeZoomRange = {0, 1000};
        for (std::int16_t lap = 0; lap < 3; ++lap) {
            for (std::int16_t c = 0; c < 2; ++c) {
                GetChannelData(folder(), slot, lap, c);
                CalcTimeRangeStatistics(folder(), slot, lap, c);
                // Only the flags are set, with no spectrum or distance statistics worked out; that
                // is enough to see which clear resets them.
                lapChannel(lap, c, slot).SpectrumValid = kTrue;
                lapChannel(lap, c, slot).DistanceStatistics.Valid = kTrue;
            }
        }
        // The closing lap record is never visited.
        outing(slot).Laps[3].Channels.resize(outing(slot).Channels.size());
        // Serves as a marker: the flag must still be set after the whole outing has been cleared.
        outing(slot).Laps[3].Channels[0].SamplesValid = kTrue;
    }
};

TEST_F(ChannelCachesTest, RangeStatisticsClearKeepsTheSamples) {
    openAndFill();
    // The store's read count is noted before the clear; finding it unchanged later proves that the
    // statistics were rebuilt from samples already in memory.
    const auto reads = outing().SampleStore->Reads();
    ClearRangeStatistics(folder());
    const auto& r = lapChannel(1, 1);
    EXPECT_EQ(r.SamplesValid, kTrue);
    EXPECT_EQ(r.SpectrumValid, kTrue);
    EXPECT_EQ(r.TimeStatistics.Valid, kFalse);
    EXPECT_EQ(r.DistanceStatistics.Valid, kFalse);
    GetChannelData(folder(), 0, 1, 1);
    CalcTimeRangeStatistics(folder(), 0, 1, 1);
    EXPECT_EQ(outing().SampleStore->Reads(), reads);
    EXPECT_FLOAT_EQ(r.TimeStatistics.Maximum, 6.0f);
}

TEST_F(ChannelCachesTest, ChannelCacheClearsOneChannelInEveryLap) {
    openAndFill();
    ClearChannelCache(folder(), 0, 1);
    for (std::int16_t lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(lap);
        EXPECT_EQ(lapChannel(lap, 1).SamplesValid, kFalse);
        EXPECT_EQ(lapChannel(lap, 1).SpectrumValid, kFalse);
        EXPECT_EQ(lapChannel(lap, 1).TimeStatistics.Valid, kFalse);
        EXPECT_EQ(lapChannel(lap, 0).SamplesValid, kTrue);
        // Clearing never frees the value it guards.
        EXPECT_FALSE(lapChannel(lap, 1).Samples.empty());
    }
    ClearOutingCache(folder(), 0);
    EXPECT_EQ(lapChannel(2, 0).SamplesValid, kFalse);
    EXPECT_EQ(outing().Laps[3].Channels[0].SamplesValid, kTrue);
}

TEST_F(ChannelCachesTest, AllChannelCachesSkipSlotsThatAreNotLoaded) {
    openAndFill(0);
    openAndFill(1);
    // The slot keeps its filled records and only its loaded flag is dropped, so flags that stay
    // set show that the clear skipped it.
    outing(1).Loaded = kFalse;
    ClearAllChannelCaches(folder());
    EXPECT_EQ(lapChannel(0, 0, 0).SamplesValid, kFalse);
    EXPECT_EQ(lapChannel(0, 0, 1).SamplesValid, kTrue);
    // A newly made outing has had no laps or channels set up; the two clears below must simply
    // return, and there is nothing to compare.
    OutingRecord empty;
    folder().Outings[2] = empty;
    ClearChannelCache(folder(), 2, 0);
    ClearOutingCache(folder(), 2);
}

TEST_F(ChannelCachesTest, StatisticsAfterAClearUseTheNewSamples) {
    openAndFill();
    outing().Channels[0].ChannelId = 82;  // now read as tenths
    ClearChannelCache(folder(), 0, 0);
    // Called on purpose before the samples are made again: the statistics must stay invalid rather
    // than use the old values, which are still in the record. Afterwards the maximum is 4 / 10 =
    // 0.4.
    CalcTimeRangeStatistics(folder(), 0, 1, 0);
    EXPECT_EQ(lapChannel(1, 0).TimeStatistics.Valid, kFalse);  // samples not made yet
    GetChannelData(folder(), 0, 1, 0);
    CalcTimeRangeStatistics(folder(), 0, 1, 0);
    EXPECT_FLOAT_EQ(lapChannel(1, 0).TimeStatistics.Maximum, 0.4f);
}

TEST_F(ChannelCachesTest, ValuesMadeAgainGoWhereTheOldOnesWereUnlessAReaderKeepsThem) {
    openAndFill();
    // Nothing else holds lap 1's first channel: its new values are written where the old were.
    const float* before = lapChannel(1, 0).Samples.data();
    ASSERT_NE(before, nullptr);
    outing().Channels[0].ChannelId = 82;  // now read as tenths
    // The clear leaves the old array in the record as its sole owner, which is what lets the next
    // GetChannelData write into the same memory.
    ClearChannelCache(folder(), 0, 0);
    GetChannelData(folder(), 0, 1, 0);
    EXPECT_EQ(lapChannel(1, 0).Samples.data(), before);
    EXPECT_FLOAT_EQ(lapChannel(1, 0).Samples[5], 0.4f);

    // A reader keeps the second channel's values: they stay as they were, the new go elsewhere.
    const SampleArray kept = lapChannel(1, 1).Samples;
    outing().Channels[1].ChannelId = 82;
    ClearChannelCache(folder(), 0, 1);
    GetChannelData(folder(), 0, 1, 1);
    EXPECT_NE(lapChannel(1, 1).Samples.data(), kept.data());
    EXPECT_FLOAT_EQ(kept[5], 6.0f);
    EXPECT_FLOAT_EQ(lapChannel(1, 1).Samples[5], 0.6f);
}

}  // namespace
}  // namespace analysis::core
