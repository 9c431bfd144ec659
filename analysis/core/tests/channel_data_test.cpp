#include "analysis/core/channel_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "analysis/core/channel_caches.h"
#include "analysis/core/data_file_copy.h"
#include "analysis/core/outing_sample_store.h"
#include "outing_fixture.h"

namespace analysis::core {
namespace {

using test::OutingFixture;
using testdata::LoggerDataWriter;

std::vector<int> counting(int n, int from = 0) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(LapSampleWindow, CountIsRoundedHalfToEvenAndEndsAtTheClosingLap) {
    // Beacons at 0, 5 and 12 ms, closing record at 1,000 ms. Halves go to the even count:
    // (5 + 5,000) x 0.5 = 2,502.5 gives 2,502; (7 + 5,000) x 0.5 = 2,503.5 gives 2,504.
    // Lap 1 with 255 laps shown ends at the closing record: (995 + 5,000) x 0.5 = 2,997.5,
    // 2,998. A window that ends 6,000 ms before it starts has no sample count.
    OutingRecord o;
    o.LapCount = 3;
    o.Laps.resize(4);
    const std::int32_t beacons[] = {0, 5, 12, 1000};
    for (std::size_t k = 0; k < 4; ++k) o.Laps[k].BeaconTime = beacons[k];
    struct Case {
        std::int16_t lap;
        std::int16_t shown;
        float rate;
        std::int32_t count;
    } cases[] = {
        {0, 1, 0.5f, 2502}, {1, 1, 0.5f, 2504}, {1, kEntireOuting, 0.5f, 2998},
        {0, 3, 0.5f, 3000}, {2, 1, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lap " << c.lap << " shown " << c.shown);
        auto w = LapSampleWindow(o, c.shown, c.lap, c.rate);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w->Count, c.count);
    }
    o.Laps[3].BeaconTime = -6000;
    EXPECT_FALSE(LapSampleWindow(o, 1, 2, 0.5f).ok());
}

TEST(LapSampleWindow, NoWindowSpansMoreThanTheOuting) {
    // The closing record at 1,000 ms; a garbled beacon time must not size a request by itself.
    struct Case {
        const char* name;
        std::int32_t lap1;
        std::int16_t lap;
    } cases[] = {
        {"beacon far past the end", 2000000000, 0},
        {"beacon far before the start", -2000000000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutingRecord o;
        o.LapCount = 2;
        o.Laps.resize(3);
        o.Laps[1].BeaconTime = c.lap1;
        o.Laps[2].BeaconTime = 1000;
        EXPECT_FALSE(LapSampleWindow(o, 1, c.lap, 0.5f).ok());
    }
}

// System channels 300+ are read as they stand (no calibration), so raw values show through.
class ChannelDataTest : public OutingFixture {
protected:
    // One logged channel, a beacon at 2,000 ms and the math channels Alpha, Beta and Gamma.
    bool openWithMath(MathChannelEvaluator& math) {
        session->MathDefinitionNames = {"Alpha", "Beta", "Gamma"};
        LoggerDataWriter w;
        w.channel(300, 3, 2, testdata::samplesI16(counting(100))).loggedTime(5000).beacons({2000});
        services.Math = &math;
        return open(w).Opened;
    }
};

TEST_F(ChannelDataTest, WindowPastTheSamplesHeldReadsOnlyTheSamplesItCovers) {
    // Ten samples at 1,000 a second. A window over samples 8 .. 11 reads the two it covers and
    // repeats the last; one wholly past the end reads the last sample alone; one before the
    // start repeats the first.
    LoggerDataWriter w;
    w.channel(300, 0, 1, testdata::samplesU8(counting(10, 1))).loggedTime(10);
    ASSERT_TRUE(open(w).Opened);
    OutingSampleStore& store = *outing().SampleStore;
    struct Case {
        std::int64_t s0;
        std::vector<float> values;
        std::uint64_t bytes;
    } cases[] = {
        {8, {9, 10, 10, 10}, 2},
        {40, {10, 10, 10, 10}, 1},
        {-2, {1, 1, 1, 2}, 2},
        {-6, {1, 1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s0);
        const auto before = store.BytesRead();
        auto window = store.Window(outing(), 0, 0, c.s0, 4);
        ASSERT_TRUE(window.ok());
        EXPECT_EQ(std::vector<float>(window->view().begin(), window->view().end()), c.values);
        EXPECT_EQ(store.BytesRead() - before, c.bytes);
    }
}

TEST_F(ChannelDataTest, LapWindowCountsAndStartSample) {
    LoggerDataWriter w;
    w.channel(300, 2, 2, testdata::samplesI16(counting(20000)))        // 200 a second
        .channel(301, 3, 2, testdata::samplesI16(counting(10000, 5)))  // 100 a second
        .loggedTime(100000)
        .beacons({1234, 61234});
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 1, 0);
    const auto& lap1 = lapChannel(1, 0);
    EXPECT_EQ(lap1.SamplesValid, kTrue);
    ASSERT_EQ(lap1.Samples.size(), 13001u);  // (60,000 + 5,000) x 0.2 + 1
    GetChannelData(folder(), 0, 1, 1);
    // Beacon at 1,234 ms at 100 a second: element 0 is raw sample 123 (the one at 1,230 ms).
    EXPECT_FLOAT_EQ(lapChannel(1, 1).Samples[0], 123 + 5);

    outing().Channels[0].FilterType = 2;
    outing().Channels[0].KernelLength = 10;
    ClearChannelCache(folder(), 0, 0);
    GetChannelData(folder(), 0, 1, 0);
    EXPECT_EQ(lapChannel(1, 0).Samples.size(), 13000u);
}

TEST_F(ChannelDataTest, WindowPastTheBlockHoldsItsLastSampleNotTheNextChannel) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(1000, 7)))
        .channel(301, 3, 2, testdata::samplesI16(std::vector<int>(1000, -999)))
        .loggedTime(10000);
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, 0);
    const auto& rec = lapChannel(0, 0);
    ASSERT_EQ(rec.SamplesValid, kTrue);
    ASSERT_EQ(rec.Samples.size(), 1451u);  // (9,500 + 5,000) x 0.1 + 1
    for (float v : rec.Samples.view()) ASSERT_EQ(v, 7.0f);
}

TEST_F(ChannelDataTest, SecondRequestReadsNothingUntilCleared) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(1000))).loggedTime(10000);
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, 0);
    const auto reads = outing().SampleStore->Reads();
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(outing().SampleStore->Reads(), reads);
    EXPECT_EQ(lapChannel(0, 0).SamplesValid, kTrue);
    ClearChannelCache(folder(), 0, 0);
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(outing().SampleStore->Reads(), reads + 1);
}

TEST_F(ChannelDataTest, SamplesComeFromTheFileTheOutingWasLoadedFromUntilItIsLoadedAgain) {
    // The samples are read from the file the load opened, never through its name again: a file
    // removed, or another renamed into its place as a rewrite through a temporary file does, is
    // seen by the next load; until then the outing's records and samples are of the same bytes.
    struct Case {
        const char* name;
        bool replaced;
    } cases[] = {{"removed", false}, {"replaced", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggerDataWriter w;
        w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(1000, 7))).loggedTime(10000);
        ASSERT_TRUE(open(w).Opened);
        GetChannelData(folder(), 0, 0, 0);
        ASSERT_EQ(lapChannel(0, 0).Samples[5], 7.0f);

        LoggerDataWriter other;
        other.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(1000, 9))).loggedTime(10000);
        if (c.replaced) {
            ASSERT_TRUE(other.write(path("RUN.DAT.new")).ok());
            std::filesystem::rename(path("RUN.DAT.new"), path("RUN.DAT"));
        } else {
            std::filesystem::remove(path("RUN.DAT"));
        }
        ClearChannelCache(folder(), 0, 0);
        GetChannelData(folder(), 0, 0, 0);
        EXPECT_EQ(lapChannel(0, 0).SamplesValid, kTrue);
        EXPECT_EQ(lapChannel(0, 0).Samples[5], 7.0f);

        ASSERT_TRUE(open(other).Opened);
        GetChannelData(folder(), 0, 0, 0);
        EXPECT_EQ(lapChannel(0, 0).SamplesValid, kTrue);
        EXPECT_EQ(lapChannel(0, 0).Samples[5], 9.0f);
    }
}

// A load from the copy a window's load reads off its thread (DataFileCopy) leaves the outing reading
// that copy: bytes written over the file since, in place, are not read until the next load.
TEST_F(ChannelDataTest, AnOutingLoadedFromACopyReadsItsSamplesFromTheCopy) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(1000, 7))).loggedTime(10000);
    ASSERT_TRUE(descriptors.write(path("CHANNEL.DSC")).ok());
    ASSERT_TRUE(w.write(path("RUN.DAT")).ok());
    DataFileCopy copy(path("RUN.DAT"));
    while (copy.waitFor(std::chrono::milliseconds(20)) == DataFileCopy::State::Reading) {}
    const DataFileOpening opened = copy.take();
    ASSERT_FALSE(opened.Refusal.has_value());
    {
        const OpenedDataFileScope readFrom(path("RUN.DAT"), opened);
        ASSERT_TRUE(OpenOutingFile(*session, path("RUN.DAT"), services).Opened);
    }

    LoggerDataWriter other;
    other.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(1000, 9))).loggedTime(10000);
    ASSERT_TRUE(other.write(path("OTHER.DAT")).ok());
    const auto otherBytes = platform::readFile(path("OTHER.DAT"));
    ASSERT_TRUE(otherBytes.ok());
    ASSERT_EQ(otherBytes->size(), std::filesystem::file_size(path("RUN.DAT")));
    std::fstream(path("RUN.DAT"), std::ios::in | std::ios::out | std::ios::binary)
        .write(reinterpret_cast<const char*>(otherBytes->data()),
               static_cast<std::streamsize>(otherBytes->size()));

    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(lapChannel(0, 0).SamplesValid, kTrue);
    EXPECT_EQ(lapChannel(0, 0).Samples[5], 7.0f);
}

TEST_F(ChannelDataTest, EachLapReadsItsOwnWindowAndNoMore) {
    LoggerDataWriter w;
    w.channel(300, 0, 2, testdata::samplesI16(counting(30000))).loggedTime(30000).beacons({10000, 20000});
    ASSERT_TRUE(open(w).Opened);
    const OutingSampleStore& store = *outing().SampleStore;
    const auto reads = store.Reads();
    const auto bytes = store.BytesRead();
    for (std::int16_t lap = 0; lap < 3; ++lap) GetChannelData(folder(), 0, lap, 0);
    EXPECT_EQ(store.Reads() - reads, 3u);
    // Laps 0 and 1 cover 15,001 samples each; lap 2 runs from 20,000 past the block's end at
    // 30,000, so only its 10,000 held samples are read.
    EXPECT_EQ(store.BytesRead() - bytes, 2u * (15001u + 15001u + 10000u));
    EXPECT_FLOAT_EQ(lapChannel(1, 0).Samples[0], 10000.0f);
    EXPECT_FLOAT_EQ(lapChannel(1, 0).Samples[15000], 25000.0f);
    // The last lap's tail runs past the block: it holds the last sample.
    EXPECT_FLOAT_EQ(lapChannel(2, 0).Samples[9999], 29999.0f);
    EXPECT_FLOAT_EQ(lapChannel(2, 0).Samples[14000], 29999.0f);
}

TEST_F(ChannelDataTest, EntireOutingWindowEndsAtTheClosingLap) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(3000))).loggedTime(30000).beacons({10000, 20000});
    ASSERT_TRUE(open(w).Opened);
    folder().LapsDisplayed = kEntireOuting;
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(lapChannel(0, 0).Samples.size(), 3451u);  // (29,500 + 5,000) x 0.1 + 1
    folder().LapsDisplayed = 1;
    ClearAllChannelCaches(folder());
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(lapChannel(0, 0).Samples.size(), 1501u);
}

TEST_F(ChannelDataTest, RateZeroGivesTheFirstSampleAlone) {
    LoggerDataWriter w;
    w.channel(300, 255, 2, testdata::samplesI16({42, 43})).loggedTime(4000);
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, 0);
    ASSERT_EQ(lapChannel(0, 0).Samples.size(), 1u);
    EXPECT_EQ(lapChannel(0, 0).Samples[0], 42.0f);
}

TEST_F(ChannelDataTest, UnreadableSampleSizeGivesZerosAndNoFlag) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(100))).loggedTime(1000);
    w.edit([](shared::CarConfig& c) { c.LoggingTable[0].SampleBytes = 3; });
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(lapChannel(0, 0).SamplesValid, kFalse);
    EXPECT_EQ(lapChannel(0, 0).Samples.size(), 551u);
}

TEST_F(ChannelDataTest, ConvertedFileFloatsAreUsedAsTheyStand) {
    LoggerDataWriter w;
    w.converted().channel(5, 3, 4, testdata::samplesF32({1.25f, 2.5f})).loggedTime(1000);
    w.edit([](shared::CarConfig& c) {
        c.AnalogCalibrations[5].CalMethod = 1;
        c.AnalogCalibrations[5].CoeffB = 100.0f;
    });
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, 0);
    EXPECT_EQ(lapChannel(0, 0).Samples[0], 1.25f);
    EXPECT_EQ(lapChannel(0, 0).Samples[1], 2.5f);
}

TEST_F(ChannelDataTest, DispatchByChannelIndex) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(100))).loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    GetChannelData(folder(), 0, 0, -1);
    GetChannelData(folder(), 0, 0, 3);  // L + 2: calculated longitudinal G
    EXPECT_EQ(lapChannel(0, 3).SamplesValid, kTrue);
    GetChannelData(folder(), 0, 0, outing().ChannelCount);  // the channel count itself: a math request
    EXPECT_EQ(lapChannel(0, outing().ChannelCount).SamplesValid, kTrue);
    GetChannelData(folder(), 0, 9, 0);  // no such lap: nothing happens
}

TEST_F(ChannelDataTest, CalculatedTimeAndDistance) {
    LoggerDataWriter w;
    // Distance at 50 a second rising 10 a sample; tagged so it is the Distance channel.
    w.channel(3, 4, 2, testdata::samplesI16(counting(1000, 0))).tagId(3, "Distance").loggedTime(2000);
    w.edit([](shared::CarConfig& c) {
        c.AnalogCalibrations[3].CalMethod = 1;
        c.AnalogCalibrations[3].CoeffB = 10.0f;
    });
    ASSERT_TRUE(open(w).Opened);
    ASSERT_EQ(outing().specialChannel(ChannelType::Distance), 0);
    const std::int16_t time = outing().calculatedTimeChannel();
    GetChannelData(folder(), 0, 0, time);
    const auto& t = lapChannel(0, time).Samples;
    ASSERT_EQ(t.size(), 66u);  // (1,500 + 5,000) x 0.01 + 1
    EXPECT_FLOAT_EQ(t[0], 0.1f);
    EXPECT_FLOAT_EQ(t[2], 0.3f);
    EXPECT_EQ(t[65], 0.0f);

    const std::int16_t dist = outing().calculatedDistanceChannel();
    GetChannelData(folder(), 0, 0, dist);
    const auto& d = lapChannel(0, dist).Samples;
    ASSERT_EQ(d.size(), 651u);
    EXPECT_FLOAT_EQ(d[0], 0.0f);
    EXPECT_FLOAT_EQ(d[1], 5.0f);  // midway between two distance samples
    EXPECT_FLOAT_EQ(d[2], 10.0f);
    EXPECT_EQ(d[650], 0.0f);
}

TEST_F(ChannelDataTest, LongitudinalGDividesByTheThreeIntervalsItDifferences) {
    LoggerDataWriter w;
    // System Speed at channel index 0, 20 a second, rising 1 mile an hour a sample.
    w.channel(3, 5, 2, testdata::samplesI16(counting(400))).tagId(3, "System Speed").loggedTime(10000);
    w.edit([](shared::CarConfig& c) {
        c.AnalogCalibrations[3].CalMethod = 1;
        c.AnalogCalibrations[3].CoeffB = 1.0f;
    });
    ASSERT_TRUE(open(w).Opened);
    ASSERT_EQ(outing().specialChannel(ChannelType::SystemSpeed), 0);
    const std::int16_t g = outing().calculatedLongGChannel();
    EXPECT_FLOAT_EQ(outing().Channels[static_cast<std::size_t>(g)].SampleRate, 0.02f);
    GetChannelData(folder(), 0, 0, g);
    const auto& s = lapChannel(0, g).Samples;
    ASSERT_EQ(s.size(), 291u);  // (9,500 + 5,000) x 0.02 + 1
    // 20 samples a second / 3 intervals x 3 mph x 0.447 / 9.8065 = 0.9116 g.
    EXPECT_NEAR(s[0], 20.0 * 0.447 / 9.8065, 1e-5);
    for (std::size_t i = 287; i <= 290; ++i) EXPECT_EQ(s[i], 0.0f);
}

TEST_F(ChannelDataTest, CalculatedChannelsWithoutSourcesAreZero) {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(100))).loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    const std::int16_t dist = outing().calculatedDistanceChannel();
    GetChannelData(folder(), 0, 0, dist);
    EXPECT_EQ(lapChannel(0, dist).SamplesValid, kTrue);
    for (float v : lapChannel(0, dist).Samples.view()) EXPECT_EQ(v, 0.0f);
    const std::int16_t g = outing().calculatedLongGChannel();
    GetChannelData(folder(), 0, 0, g);
    ASSERT_EQ(lapChannel(0, g).Samples.size(), 1u);
}

// Math channel evaluation: channel A looks up math channel B of another lap in the middle of
// its own evaluation, as a datum-lap reference does.
class NestingEvaluator : public MathChannelEvaluator {
public:
    std::int16_t ComputeMathChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                    std::int16_t channel, std::int32_t n,
                                    MathEvaluationStack& stack) override {
        const std::int16_t a = static_cast<std::int16_t>(folder.Outings[0].LoggedChannelCount + 3);
        stack.Columns.emplace_back(static_cast<std::size_t>(n) + 1, channel == a ? 1.0f : 2.0f);
        if (channel == a) GetChannelData(folder, slot, static_cast<std::int16_t>(lap + 1), a + 1, this);
        ++calls;
        return channel == a + 2 ? -1 : static_cast<std::int16_t>(stack.Depth() - 1);
    }
    int calls = 0;
};

TEST_F(ChannelDataTest, MathChannelsEvaluateOnTheirOwnStack) {
    NestingEvaluator math;
    ASSERT_TRUE(openWithMath(math));
    const std::int16_t a = static_cast<std::int16_t>(outing().LoggedChannelCount + 3);
    EXPECT_EQ(outing().Channels[static_cast<std::size_t>(a)].ChannelId, 1027);
    GetChannelData(folder(), 0, 0, a, &math);
    const auto& alpha = lapChannel(0, a).Samples;
    ASSERT_EQ(alpha.size(), 7001u);  // rate 1.0: (2,000 + 5,000) + 1
    for (float v : alpha.view()) ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(lapChannel(1, a + 1).Samples[0], 2.0f);

    // An expression that cannot be evaluated reads as zeros and is not evaluated again.
    GetChannelData(folder(), 0, 0, a + 2, &math);
    const int calls = math.calls;
    GetChannelData(folder(), 0, 0, a + 2, &math);
    EXPECT_EQ(math.calls, calls);
    EXPECT_EQ(lapChannel(0, a + 2).SamplesValid, kTrue);
    EXPECT_EQ(lapChannel(0, a + 2).Samples[3], 0.0f);
}

TEST_F(ChannelDataTest, MathChannelWithoutAResultKeepsItsZerosUnfiltered) {
    // Gamma's expression gives no column. At 0.01 samples per ms lap 0 (2,000 ms) has
    // n = (2,000 + 5,000) x 0.01 = 70: every filter leaves the 71 zeros as they are and the
    // flag is set, also a kernel of 200 that 71 samples could not feed.
    struct Case {
        std::int16_t type;
        std::int16_t kernel;
    } cases[] = {{0, 0}, {1, 0}, {2, 10}, {3, 200}, {4, 10}};
    NestingEvaluator math;
    ASSERT_TRUE(openWithMath(math));
    const auto gamma = static_cast<std::int16_t>(outing().LoggedChannelCount + 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.type << " kernel " << c.kernel);
        auto& rec = outing().Channels[static_cast<std::size_t>(gamma)];
        rec.SampleRate = 0.01f;
        rec.FilterType = c.type;
        rec.SmoothPoints = 2;
        rec.KernelLength = c.kernel;
        ClearChannelCache(folder(), 0, gamma);
        GetChannelData(folder(), 0, 0, gamma, &math);
        const auto& lap = lapChannel(0, gamma);
        EXPECT_EQ(lap.SamplesValid, kTrue);
        ASSERT_EQ(lap.Samples.size(), 71u);
        for (float v : lap.Samples.view()) ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(ChannelDataTest, MathChannelTooShortForItsFilterFailsQuietly) {
    session->MathDefinitionNames = {"Alpha"};
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(counting(100))).loggedTime(1000);
    NestingEvaluator math;
    services.Math = &math;
    ASSERT_TRUE(open(w).Opened);
    const std::int16_t a = static_cast<std::int16_t>(outing().LoggedChannelCount + 3);
    auto& rec = outing().Channels[static_cast<std::size_t>(a)];
    rec.SampleRate = 0.01f;  // 56 samples
    rec.FilterType = 2;
    rec.KernelLength = 200;
    GetChannelData(folder(), 0, 0, a, &math);
    EXPECT_EQ(lapChannel(0, a).SamplesValid, kFalse);
    EXPECT_EQ(lapChannel(0, a).Samples.size(), 56u);
}

TEST_F(ChannelDataTest, TimeAtDistanceInterpolatesTheDistanceChannel) {
    LoggerDataWriter w;
    w.channel(3, 3, 2, testdata::samplesI16(counting(1000)))
        .tagId(3, "DISTANCE")
        .loggedTime(10000)
        .beacons({2000});
    w.edit([](shared::CarConfig& c) {
        c.AnalogCalibrations[3].CalMethod = 1;
        c.AnalogCalibrations[3].CoeffB = 2.0f;  // 2 units a sample, 100 samples a second
    });
    ASSERT_TRUE(open(w).Opened);
    EXPECT_FLOAT_EQ(outing().Laps[1].BeaconDistance, 400.0f);
    // 25 units past the beacon: 12.5 samples, 125 ms.
    EXPECT_NEAR(GetTimeAtDistance(folder(), 0, 1, 25.0f), 125.0f, 1e-3);
    EXPECT_FLOAT_EQ(GetTimeAtDistance(folder(), 0, 1, 1.0e6f), GetLapTimeSpan(folder(), 0, 1));
}

}  // namespace
}  // namespace analysis::core
