/*
 * Tests the choice of the reference lap and the conversion between time and distance within a lap.
 * The reference is the longest shown span across the loaded outings, and its length also bounds
 * the search that turns a distance into a time. The opposite conversion interpolates the distance
 * channel of the outing's current lap. The tests fill the records by hand, so outings must be set
 * up before their samples.
 */
#include "analysis/core/reference_lap.h"

#include <gtest/gtest.h>

#include "analysis/core/channel_data.h"

namespace analysis::core {
namespace {

// Folder with outings built by hand: lap starts then the closing time; a Distance channel
// (index 0) whose samples of each lap are set directly.
struct LapFolder {
    FolderRecord folder;

    // Builds one lap fewer than there are beacons, since the last record only closes the final
    // lap. Calling it again for a slot replaces its laps and drops their samples. The default rate
    // is one sample per 10 ms.
    OutingRecord& outing(std::int16_t slot, std::vector<std::int32_t> beacons, float rate = 0.1f) {
        OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
        o.Loaded = kTrue;
        o.LapCount = static_cast<std::int16_t>(beacons.size() - 1);
        o.ChannelCount = 1;
        o.LoggedChannelCount = 1;
        // -1 means that no channel has the role; only Distance is then given one.
        o.SpecialChannels.fill(-1);
        o.setSpecialChannel(ChannelType::Distance, 0);
        o.Channels.assign(1, ChannelRecord{});
        o.Channels[0].SampleRate = rate;
        o.Laps.assign(beacons.size(), LapRecord{});
        for (std::size_t k = 0; k < beacons.size(); ++k) {
            o.Laps[k].BeaconTime = beacons[k];
            o.Laps[k].Shown = kTrue;
            o.Laps[k].Channels.assign(1, LapChannelRecord{});
        }
        return o;
    }
    // Needs outing() to have run for the slot, as it indexes the lap and channel records made
    // there.
    void distances(std::int16_t slot, std::int16_t lap, std::vector<float> values) {
        auto& record =
            folder.Outings[static_cast<std::size_t>(slot)].Laps[static_cast<std::size_t>(lap)].Channels[0];
        record.Samples = SampleArray(std::move(values));
        record.SamplesValid = kTrue;
    }
};

TEST(ReferenceLap, LongestShownSpanOverTheLapsDisplayedFirstFoundOnTies) {
    LapFolder f;
    f.outing(0, {0, 1000, 3000, 4000, 9000});
    f.outing(1, {0, 2000, 7000});
    f.folder.Outings[0].Laps[3].Shown = kFalse;
    // With three laps shown, outing 0's lap 1 runs from 1,000 to 9,000, which beats its lap 0
    // (4,000) and all of outing 1 (7,000).
    const struct {
        std::int16_t laps;
        std::int16_t outing, lap;
        float span;
    } cases[] = {
        {1, 1, 1, 5000},  // outing 0's lap 3 (5,000 ms) is hidden
        {3, 0, 1, 8000},  // lap 1 over three laps runs to the closing record
        {kEntireOuting, 0, 0, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.laps);
        f.folder.LapsDisplayed = c.laps;
        ChooseReferenceLap(f.folder);
        EXPECT_EQ(f.folder.ReferenceOuting, c.outing);
        EXPECT_EQ(f.folder.ReferenceLap, c.lap);
        EXPECT_EQ(GetReferenceLapTime(f.folder), c.span);
    }
    f.folder.LapsDisplayed = 1;
    f.folder.Outings[0].Laps[3].Shown = kTrue;  // 5,000 ms, as long as outing 1's lap 1
    ChooseReferenceLap(f.folder);
    EXPECT_EQ(f.folder.ReferenceOuting, 0) << "equal spans: the lower slot wins";
    EXPECT_EQ(f.folder.ReferenceLap, 3);

    // The previous choice was lap 3, so this shows that the choice is reset when no outing is
    // loaded.
    for (auto& o : f.folder.Outings) o.Loaded = kFalse;
    ChooseReferenceLap(f.folder);
    EXPECT_EQ(f.folder.ReferenceOuting, 0);
    EXPECT_EQ(f.folder.ReferenceLap, 0);
    // The reference now points at a lap without a record, and both getters answer 0.
    f.folder.Outings[0].Laps.clear();
    EXPECT_EQ(GetReferenceLapTime(f.folder), 0);
    EXPECT_EQ(GetReferenceLapDistance(f.folder), 0);
}

TEST(DistanceAtTime, InterpolatesOnTheCurrentLapFromItsBeacon) {
    LapFolder f;
    auto& o = f.outing(0, {0, 1000, 2000});
    o.CurrentLap = 1;
    o.Laps[1].BeaconDistance = 100;
    f.distances(0, 1, {100, 104, 110, 120});
    // Time 25 is position 2.5, halfway from 110 to 120; 115 less the beacon's 100 gives 15. Time
    // 30 falls on the last sample, which has no successor to interpolate towards, so it gives 0
    // like times outside the lap.
    const std::pair<float, float> cases[] = {
        {0, 0}, {10, 4}, {25, 15}, {5, 2}, {29.9f, 19.9f}, {30, 0}, {45, 0}, {-1, 0},
    };
    for (const auto& [time, distance] : cases)
        EXPECT_NEAR(GetDistanceAtTime(f.folder, 0, time), distance, 1e-4) << time;
    o.Channels[0].SampleRate = 0;
    EXPECT_EQ(GetDistanceAtTime(f.folder, 0, 25), 0)
        << "every time at sample 0: s[0] - the beacon's distance";
    o.setSpecialChannel(ChannelType::Distance, -1);
    EXPECT_EQ(GetDistanceAtTime(f.folder, 0, 10), 0);
    EXPECT_EQ(GetDistanceAtTime(f.folder, 16, 10), 0);
}

TEST(TimeAtDistance, CoarseProbesOverTheReferenceSpanThenTheFirstSampleThatReachesIt) {
    LapFolder f;
    auto& o = f.outing(0, {0, 200, 400});
    // Both laps last 200 ms, so lap 0 becomes the reference and gives the search its span.
    ChooseReferenceLap(f.folder);
    std::vector<float> rising(25);
    for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = 10.0f * static_cast<float>(i);
    // The uneven step makes time and distance differ: 102 lies halfway between 100 and 104, hence
    // 105 ms.
    rising[11] = 104;
    rising[10] = 100;
    f.distances(0, 0, rising);
    const std::pair<float, float> cases[] = {
        {102, 105},   // halfway between samples 10 and 11
        {100, 100},   // exactly sample 10
        {-50, 0},     // extrapolated from samples 0 and 1 below 0
        {5, 5},       // found at sample 1
        {1000, 200},  // never reached: the lap's span
        {195, 195},
    };
    for (const auto& [distance, time] : cases)
        EXPECT_NEAR(GetTimeAtDistance(f.folder, 0, 0, distance), time, 1e-3) << distance;

    // A strictly rising channel: the distance at a time gives that time back.
    o.CurrentLap = 0;
    // GetDistanceAtTime reads the current lap while GetTimeAtDistance is handed one, so both must
    // mean lap 0 for the round trip to hold.
    for (const float t : {12.0f, 57.5f, 130.25f}) {
        EXPECT_NEAR(GetTimeAtDistance(f.folder, 0, 0, GetDistanceAtTime(f.folder, 0, t)), t, 1e-3) << t;
    }
    o.Channels[0].SampleRate = 0;
    EXPECT_EQ(GetTimeAtDistance(f.folder, 0, 0, 50), 200) << "rate 0: the lap's span, no division";
    EXPECT_EQ(GetTimeAtDistance(f.folder, 0, 9, 50), 0) << "no such lap";
}

}  // namespace
}  // namespace analysis::core
