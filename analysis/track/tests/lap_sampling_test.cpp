// Resampling one lap on its distance channel's samples into the build samples.

#include "analysis/track/lap_sampling.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis::track {
namespace {

// An outing whose lap 1 runs from 1,000 ms to 1,000 + `spanMs`, with beacon distance 1,000,
// and channels 0 distance, 1 lateral G, 2 gyro, 3 latitude, 4 longitude, 5 altitude at the
// given rates (samples per ms); sample k of channel c in lap 1 is c x 1000 + k, and the
// distance samples count up from 1,000 in steps of 2.5.
struct LapFixture {
    // The rates go by channel position, six at most since `types` below has six entries. A shorter
    // list leaves the later channels out, so three rates give an outing with no GPS channels.
    explicit LapFixture(std::int32_t spanMs,
                        std::vector<float> rates = {0.02f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}) {
        core::OutingRecord& o = folder.Outings[0];
        o.Loaded = core::kTrue;
        o.LoggedChannelCount = static_cast<std::int16_t>(rates.size());
        o.ChannelCount = static_cast<std::int16_t>(rates.size() + 3);
        o.Channels.resize(rates.size() + 4);
        for (std::size_t c = 0; c < rates.size(); ++c) o.Channels[c].SampleRate = rates[c];
        // Every special channel starts as missing (-1) before the loop sets those that have a
        // rate; a test takes one away again by setting it back to -1.
        o.SpecialChannels.fill(-1);
        const core::ChannelType types[] = {core::ChannelType::Distance, core::ChannelType::LateralG,
                                           core::ChannelType::Gyro,     core::ChannelType::GpsLat,
                                           core::ChannelType::GpsLong,  core::ChannelType::GpsAlt};
        for (std::size_t c = 0; c < rates.size(); ++c)
            o.setSpecialChannel(types[c], static_cast<std::int16_t>(c));
        // Lap 1 has no end time of its own: it runs to the beacon time of record 2, which is there
        // just to close it. That is why two laps need three records, and why lap 2 can't be
        // sampled.
        o.LapCount = 2;
        o.Laps.resize(3);
        o.Laps[1].BeaconTime = 1000;
        o.Laps[1].BeaconDistance = 1000.0f;
        o.Laps[2].BeaconTime = 1000 + spanMs;
        for (auto& lap : o.Laps) lap.Channels.resize(o.Channels.size());
        for (std::size_t c = 0; c < rates.size(); ++c) {
            // Ten samples more than the lap holds, so that an index rounded up near its end still
            // finds one: 400 ms at 0.02 a ms gives 8 + 10 = 18.
            std::vector<float> v(static_cast<std::size_t>(spanMs * rates[c]) + 10);
            for (std::size_t k = 0; k < v.size(); ++k)
                v[k] = c == 0 ? 1000.0f + 2.5f * static_cast<float>(k) : static_cast<float>(c * 1000 + k);
            samples(c, std::move(v));
        }
    }
    // Replaces the samples of one channel in lap 1 and marks them valid. Tests call it after the
    // constructor to shorten a channel or put chosen values in it; the rate and the lap times
    // stay.
    void samples(std::size_t channel, std::vector<float> v) {
        auto& r = folder.Outings[0].Laps[1].Channels[channel];
        r.Samples = core::SampleArray(std::move(v));
        r.SamplesValid = core::kTrue;
    }
    core::FolderRecord folder;
    BuildSamples table;
};

// The sample count comes from the lap time and the distance rate (400 x 0.02 = 8). Distance sample
// i then reads sensor index i x sensor rate / distance rate, rounded half to even: at ratio 0.5, i
// = 3 gives 1.5 and reads 2, while i = 5 gives 2.5 and reads 2 as well.
TEST(ProcessTrack, EachDistanceSampleTakesTheSensorSampleOfItsMoment) {
    struct Case {
        const char* name;
        std::int16_t mode;
        std::vector<float> rates;
        std::int32_t spanMs;
        std::vector<float> sensor;  // expected sensor values of the first samples
        std::vector<std::int32_t> times;
    } cases[] = {
        // Distance 20 a second, lateral G 10: ratio 0.5, halves to the even index.
        {"lateral at half the rate",
         0,
         {0.02f, 0.01f, 0.01f},
         400,
         {1000, 1000, 1001, 1002, 1002, 1002, 1003, 1004},
         {0, 50, 100, 150, 200, 250, 300, 350}},
        // Distance 100 a second, gyro 200: sample i takes gyro sample 2i.
        {"gyro at twice the rate",
         1,
         {0.1f, 0.1f, 0.2f},
         50,
         {2000, 2002, 2004, 2006, 2008},
         {0, 10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 0 reads lateral G (values from 1,000) and mode 1 the gyro (values from 2,000), so a
        // wrong channel shows in the thousands of the expected values.
        LapFixture f(c.spanMs, c.rates);
        ASSERT_EQ(ProcessTrack(f.folder, 0, 1, c.mode, false, f.table), SamplingOutcome::Done);
        // LastBuildSample is the index of the last sample, not the count: eight samples give 7.
        ASSERT_EQ(f.table.LastBuildSample, static_cast<std::int16_t>(c.sensor.size() - 1));
        for (std::size_t i = 0; i < c.sensor.size(); ++i) {
            EXPECT_EQ(f.table.Samples[i].SensorValue, c.sensor[i]) << i;
            EXPECT_EQ(f.table.Samples[i].Time, c.times[i]) << i;
            EXPECT_EQ(f.table.Samples[i].Latitude, 0.0f);
        }
    }
}

TEST(ProcessTrack, DistancesRoundHalfToEvenFromTheBeaconDistance) {
    LapFixture f(400);
    // 1,000 + 2.5 k less the beacon's 1,000: 0, 2.5 -> 2, 5, 7.5 -> 8, 10, 12.5 -> 12.
    ASSERT_EQ(ProcessTrack(f.folder, 0, 1, 0, false, f.table), SamplingOutcome::Done);
    const std::int32_t expected[] = {0, 2, 5, 8, 10, 12, 15, 18};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(f.table.Samples[i].Distance, expected[i]) << i;
    // Two halves next to each other tell the rounding apart: 234.5 goes down to 234 and 235.5 up
    // to 236, where rounding halves up would give 235 first. Eight values are just what the 400 ms
    // lap takes.
    f.samples(0, {1234.5f, 1235.5f, 1236.0f, 1237.0f, 1238.0f, 1239.0f, 1240.0f, 1241.0f});
    ASSERT_EQ(ProcessTrack(f.folder, 0, 1, 0, false, f.table), SamplingOutcome::Done);
    EXPECT_EQ(f.table.Samples[0].Distance, 234);
    EXPECT_EQ(f.table.Samples[1].Distance, 236);
}

// Sample 2 lies at 100 ms and reads lateral index 1, so 1,001 turns to -1,001 while its time and
// distance stay positive.
TEST(ProcessTrack, InvertCalibrationNegatesOnlyTheSensor) {
    LapFixture f(400);
    ASSERT_EQ(ProcessTrack(f.folder, 0, 1, 0, true, f.table), SamplingOutcome::Done);
    EXPECT_EQ(f.table.Samples[2].SensorValue, -1001.0f);
    EXPECT_EQ(f.table.Samples[2].Time, 100);
    EXPECT_EQ(f.table.Samples[2].Distance, 5);
}

TEST(ProcessTrack, AtMost4095SamplesAreStored) {
    // 4,095 distance samples at one a ms; one more passes the limit, and the last build's
    // index stays.
    for (std::int32_t span : {4095, 4096}) {
        SCOPED_TRACE(span);
        LapFixture f(span, {1.0f, 1.0f});
        // A value no run here gives, so that an index left alone can be told from one written.
        f.table.LastBuildSample = 77;
        const auto outcome = ProcessTrack(f.folder, 0, 1, 0, false, f.table);
        if (span == 4095) {
            EXPECT_EQ(outcome, SamplingOutcome::Done);
            EXPECT_EQ(f.table.LastBuildSample, 4094);
        } else {
            EXPECT_EQ(outcome, SamplingOutcome::TooManySamples);
            // The samples are overwritten although the index stays, so after TooManySamples the
            // table pairs the old index with samples of the new lap. A caller has to go by the
            // outcome before it uses the table.
            EXPECT_EQ(f.table.LastBuildSample, 77);
            EXPECT_EQ(f.table.Samples[4095].Time, 4095);  // what was stored stays
        }
    }
}

TEST(ProcessTrack, ALapWithoutDistanceSamplesGivesNone) {
    for (std::int32_t span : {0, -50, 20}) {  // 20 ms holds 0.4 of a distance sample
        SCOPED_TRACE(span);
        // The fixture sizes its sample lists from the span, and a negative product can't be
        // converted to a size. It is built with 0 instead, and the next line moves the closing
        // beacon to the real span.
        LapFixture f(std::max(span, 0));
        f.folder.Outings[0].Laps[2].BeaconTime = 1000 + span;
        ASSERT_EQ(ProcessTrack(f.folder, 0, 1, 0, false, f.table), SamplingOutcome::Done);
        // An empty lap is a success with the index at -1, unlike a failure, which leaves the index
        // as it was.
        EXPECT_EQ(f.table.LastBuildSample, -1);
    }
}

// Each case breaks one thing in a lap that would otherwise give Done. Lap 2 fails because the
// outing has no record 3 to close it.
TEST(ProcessTrack, AMissingLapOrChannelFailsAndKeepsTheLastIndex) {
    struct Case {
        const char* name;
        std::int16_t lap;
        std::function<void(LapFixture&)> change;
    } cases[] = {
        {"no closing lap record", 2, [](LapFixture&) {}},
        {"no sensor channel", 1,
         [](LapFixture& f) { f.folder.Outings[0].setSpecialChannel(core::ChannelType::LateralG, -1); }},
        {"sensor samples end early", 1,
         [](LapFixture& f) {
             // Two samples cover indexes 0 and 1, but distance sample 3 needs index 2 (3 x 0.5 =
             // 1.5, rounded to even).
             f.samples(1, {1.0f, 2.0f});
         }},
        {"a distance that is no number", 1,
         [](LapFixture& f) {
             // Twenty values are more than the eight the lap takes, so the failure comes from the
             // values and not from a list that is too short.
             f.samples(0, std::vector<float>(20, std::numeric_limits<float>::quiet_NaN()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LapFixture f(400);
        c.change(f);
        f.table.LastBuildSample = 5;
        EXPECT_EQ(ProcessTrack(f.folder, 0, c.lap, 0, false, f.table), SamplingOutcome::Failed);
        EXPECT_EQ(f.table.LastBuildSample, 5);
    }
}

TEST(ProcessGPSTrack, EachGpsChannelIsReadAtItsOwnRate) {
    LapFixture f(400);  // distance 20 a second, the GPS channels 10
    // Inverting is on here, and as with ProcessTrack it turns the sign of the sensor alone: the
    // three GPS values below stay positive.
    ASSERT_EQ(ProcessGPSTrack(f.folder, 0, 1, true, f.table), SamplingOutcome::Done);
    const float expected[] = {0, 0, 1, 2, 2, 2, 3, 4};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(f.table.Samples[i].Latitude, 3000.0f + expected[i]) << i;
        EXPECT_EQ(f.table.Samples[i].Longitude, 4000.0f + expected[i]) << i;
        EXPECT_EQ(f.table.Samples[i].Altitude, 5000.0f + expected[i]) << i;
        EXPECT_EQ(f.table.Samples[i].SensorValue, -(1000.0f + expected[i])) << i;  // always lateral G
        EXPECT_EQ(f.table.Samples[i].Time, static_cast<std::int32_t>(50 * i));
    }
    // Altitude may be missing: the build still succeeds, with 0 for it, and latitude is read as
    // before.
    f.folder.Outings[0].setSpecialChannel(core::ChannelType::GpsAlt, -1);
    ASSERT_EQ(ProcessGPSTrack(f.folder, 0, 1, false, f.table), SamplingOutcome::Done);
    EXPECT_EQ(f.table.Samples[3].Altitude, 0.0f);
    EXPECT_EQ(f.table.Samples[3].Latitude, 3002.0f);

    // Lateral G may not be missing, even with latitude and longitude at hand. The failed run has
    // already cleared the samples but keeps index 7 from the run before, so that index then points
    // into zeros.
    f.folder.Outings[0].setSpecialChannel(core::ChannelType::LateralG, -1);
    EXPECT_EQ(ProcessGPSTrack(f.folder, 0, 1, false, f.table), SamplingOutcome::Failed);
    EXPECT_EQ(f.table.LastBuildSample, 7);
    EXPECT_EQ(f.table.Samples[0].Latitude, 0.0f);  // the table starts from zeros
}

}  // namespace
}  // namespace analysis::track
