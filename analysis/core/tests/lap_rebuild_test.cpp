// Rebuilding an outing's lap records from new lap starts: what the beacon editor, the beacon
// inserted at the cursor and the beacons restored from the file all rely on.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/core/laps.h"
#include "outing_fixture.h"

namespace analysis::core {
namespace {

using Times = std::vector<std::int32_t>;

// 20 s of data with a Distance channel at 100 samples a second that advances 0.15 a ms
// (raw 3 a sample, calibrated x 0.5), and beacons at 5 s and 10 s: laps 0 .. 2 and a closing
// record at 19.5 s.
class LapRebuildTest : public test::OutingFixture {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on an opened
    // outing.
    void SetUp() override {
        OutingFixture::SetUp();
        std::vector<int> raw(2000);
        // Sample i holds 3 i. At 10 ms a sample, 2000 samples fill the 20 s, and x 0.5 makes 1.5 a
        // sample or 0.15 a ms.
        for (int i = 0; i < 2000; ++i) raw[static_cast<std::size_t>(i)] = i * 3;
        testdata::LoggerDataWriter w;
        w.channel(6, 3, 2, testdata::samplesI16(raw))
            .tagId(6, "Distance")
            .loggedTime(20000)
            .beacons({5000, 10000});
        w.edit([](shared::CarConfig& c) {
            c.AnalogCalibrations[6].CalMethod = 1;
            c.AnalogCalibrations[6].CoeffB = 0.5f;
        });
        ASSERT_TRUE(open(w).Opened);
        // Without a minimum, the laps of a few seconds used here can still become the fast lap.
        folder().MinimumLapTime = 0;
    }

    // Laps that open at `times` (the last one closes the outing) with the given lap current.
    void layLaps(const Times& times, std::int16_t current = 0) {
        OutingRecord& o = outing();
        o.LapCount = static_cast<std::int16_t>(times.size() - 1);
        o.Laps.assign(times.size(), LapRecord{});
        for (std::size_t k = 0; k < times.size(); ++k) {
            o.Laps[k].BeaconTime = times[k];
            // Each lap record carries ChannelCount + 1 channel records, the size the rebuilt laps
            // are checked for too.
            o.Laps[k].Channels.assign(static_cast<std::size_t>(o.ChannelCount) + 1, LapChannelRecord{});
        }
        o.CurrentLap = current;
    }

    void rebuild(const Times& starts, LapRebuild how = {}) {
        RebuildLaps(folder(), 0, starts, session->Track, how);
    }

    Times starts() {
        Times s;
        // Runs up to and including LapCount, because the record after the last lap holds the
        // closing time.
        for (int k = 0; k <= outing().LapCount; ++k)
            s.push_back(outing().Laps[static_cast<std::size_t>(k)].BeaconTime);
        return s;
    }
};

// Gives the old laps distinct marks, rebuilds, and checks which marks carry over. What the current
// lap showed goes to the new current lap and channel colours come from the outing's channels,
// while hidden flags, lap colours and loaded samples start afresh.
TEST_F(LapRebuildTest, FreshLapsTakeTheDistancesColoursAndTheChannelsTheCurrentLapShowed) {
    OutingRecord& o = outing();
    const std::int16_t distance = o.specialChannel(ChannelType::Distance);
    ASSERT_GE(distance, 0);
    o.CurrentLap = 2;
    o.Laps[2].Channels[static_cast<std::size_t>(distance)].Shown = kTrue;
    o.Laps[2].Channels[static_cast<std::size_t>(distance)].SamplesValid = kTrue;
    // Lap 0 shown, lap 1 hidden and its colour 4 are marks that must be gone after the rebuild.
    o.Laps[0].Shown = kTrue;
    o.Laps[1].Hidden = kTrue;
    o.Laps[1].LapColourIndex = 4;
    o.Channels[static_cast<std::size_t>(distance)].ColourIndex = 7;
    session->Track.Loaded = kTrue;
    session->Track.TrackLength = 760;
    folder().TrackCorrectionPercent = 5;
    GetChannelData(folder(), 0, 2, distance);
    // The samples must count as valid before the rebuild, or finding kFalse afterwards would prove
    // nothing.
    ASSERT_EQ(o.Laps[2].Channels[static_cast<std::size_t>(distance)].SamplesValid, kTrue);

    rebuild({0, 4000, 10000, 15000, 19500});

    EXPECT_EQ(starts(), (Times{0, 4000, 10000, 15000, 19500}));
    ASSERT_EQ(o.Laps.size(), 5u);
    // The laps last 4, 6, 5 and 4.5 s. The first and last are shorter but are the out and in laps,
    // so 5 s wins over 6 s.
    EXPECT_EQ(o.FastLap, 2) << "the shortest lap between the out and the in lap";
    EXPECT_EQ(o.CurrentLap, 2) << "the fast lap becomes current";
    for (std::size_t k = 0; k < o.Laps.size(); ++k) {
        SCOPED_TRACE(k);
        const LapRecord& lap = o.Laps[k];
        ASSERT_EQ(lap.Channels.size(), static_cast<std::size_t>(o.ChannelCount) + 1);
        // The distance is read from the channel at the lap's opening: 4000 ms gives 600.
        EXPECT_FLOAT_EQ(lap.BeaconDistance, 0.15f * static_cast<float>(lap.BeaconTime));
        EXPECT_EQ(lap.Hidden, kFalse);
        EXPECT_EQ(lap.Shown, k == 2 ? kTrue : kFalse);
        for (const LapChannelRecord& r : lap.Channels) EXPECT_EQ(r.SamplesValid, kFalse);
        // Record 4 only closes the outing, so its colours are not checked.
        if (k < 4) {
            EXPECT_EQ(lap.LapColourIndex, kOwnChannelColours);
            EXPECT_EQ(lap.Channels[static_cast<std::size_t>(distance)].ColourIndex, 7);
        }
    }
    // From 10 s to 15 s the channel covers 750, and 760 / 750 is about 1.013, inside the 5 %. Lap
    // 1 covers 900, and 760 / 900 is about 0.84, so its factor stays 1.
    EXPECT_NEAR(o.Laps[2].DistanceCorrection, 760.0f / 750.0f, 1e-6) << "5 s of 0.15 a ms, within 5 %";
    EXPECT_FLOAT_EQ(o.Laps[1].DistanceCorrection, 1.0f) << "900 measured: far off the track";
    EXPECT_EQ(o.Laps[2].Channels[static_cast<std::size_t>(distance)].Shown, kTrue);
}

// The new starts make laps 0 to 3 with lap 2 the fastest. A request outside that range falls back
// to the fast lap, and the Entire Outing view overrides both the request and the fast lap.
TEST_F(LapRebuildTest, TheCurrentLapIsTheOneAskedForTheFastLapOrLap0InTheEntireOutingView) {
    struct Case {
        const char* what;
        std::int16_t lapsDisplayed;
        std::optional<std::int16_t> asked;
        std::int16_t current;
    } cases[] = {
        {"none asked: the fast lap", 1, std::nullopt, 2},
        {"the lap asked for", 1, 3, 3},
        {"lap 0 asked for", 1, 0, 0},
        {"the Entire Outing view stays on lap 0", kEntireOuting, 3, 0},
        {"the Entire Outing view without a lap asked for", kEntireOuting, std::nullopt, 0},
        {"a lap past the laps: the fast lap", 1, 4, 2},
        {"a negative lap: the fast lap", 1, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Laid afresh for each case, since the rebuild before it replaced the laps. Lap 1 is
        // current and shows channel 0, which the new current lap has to take over.
        layLaps({0, 5000, 10000, 19500}, 1);
        outing().Laps[1].Channels[0].Shown = kTrue;
        folder().LapsDisplayed = c.lapsDisplayed;
        // Fills in only the lap asked for; the way held laps are treated keeps its default.
        rebuild({0, 4000, 10000, 15000, 19500}, {c.asked});
        ASSERT_EQ(outing().CurrentLap, c.current);
        for (std::int16_t k = 0; k < outing().LapCount; ++k) {
            const LapRecord& lap = outing().Laps[static_cast<std::size_t>(k)];
            EXPECT_EQ(lap.Shown, k == c.current ? kTrue : kFalse) << k;
            // Channel 0 must show on the new current lap and on no other, so what was shown moves
            // and is not copied to every lap.
            EXPECT_EQ(lap.Channels[0].Shown, k == c.current ? kTrue : kFalse) << k;
        }
    }
}

// Two numbers name a lap from outside the lap records, the folder's DatumLap and the outing's
// RememberedLap, and both must follow the same rule. FollowTime looks for the lap that now holds
// the old opening time: lap 2 opened at 10000, and after a split at 7500 that time opens lap 3.
// Among laps with the same opening the place in the group is kept. KeepNumber leaves the number
// alone while it still names a lap. In both modes a number that names none becomes the fast lap.
TEST_F(LapRebuildTest, HeldLapNumbersGoOnNamingALap) {
    struct Case {
        const char* what;
        Times before;
        Times after;
        HeldLaps held;
        std::int16_t lap;       // held before
        std::int16_t followed;  // held after
    } cases[] = {
        {"a lap after a split moves on",
         {0, 5000, 10000, 19500},
         {0, 5000, 7500, 10000, 19500},
         HeldLaps::FollowTime,
         2,
         3},
        {"a lap before a split stays",
         {0, 5000, 10000, 19500},
         {0, 5000, 7500, 10000, 19500},
         HeldLaps::FollowTime,
         1,
         1},
        {"a lap whose opening went lies in the lap before",
         {0, 5000, 10000, 15000, 19500},
         {0, 10000, 15000, 19500},
         HeldLaps::FollowTime,
         1,
         0},
        {"a lap after a join moves back",
         {0, 5000, 10000, 15000, 19500},
         {0, 10000, 15000, 19500},
         HeldLaps::FollowTime,
         3,
         2},
        {"a beacon on another's time splits after it",
         {0, 5000, 10000, 19500},
         {0, 5000, 5000, 10000, 19500},
         HeldLaps::FollowTime,
         1,
         1},
        {"the second of two laps opening together stays second",
         {0, 5000, 5000, 10000, 19500},
         {0, 5000, 5000, 5000, 10000, 19500},
         HeldLaps::FollowTime,
         2,
         2},
        {"a number that named no lap: the fast lap",
         {0, 5000, 10000, 19500},
         {0, 4000, 10000, 15000, 19500},
         HeldLaps::FollowTime,
         7,
         2},
        {"laps read again keep their numbers",
         {0, 5500, 10500, 19500},
         {0, 5000, 10000, 19500},
         HeldLaps::KeepNumber,
         2,
         2},
        {"a number past the laps read again: the fast lap",
         {0, 2000, 4000, 6000, 8000, 19500},
         {0, 4000, 10000, 15000, 19500},
         HeldLaps::KeepNumber,
         4,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layLaps(c.before);
        // The datum belongs to the outing being rebuilt, outing 0, so its lap number has to be
        // followed.
        folder().DatumOuting = 0;
        folder().DatumLap = c.lap;
        outing().RememberedLap = c.lap;
        rebuild(c.after, {std::nullopt, c.held});
        EXPECT_EQ(folder().DatumLap, c.followed);
        EXPECT_EQ(outing().RememberedLap, c.followed);
    }

    // The datum lap of another outing is not this outing's lap.
    layLaps({0, 5000, 10000, 19500});
    // Lap 2 opened at 10000, which opens lap 3 after the rebuild. A datum of outing 3 must still
    // read 2, so following it by mistake would show.
    folder().DatumOuting = 3;
    folder().DatumLap = 2;
    rebuild({0, 2500, 5000, 10000, 19500});
    EXPECT_EQ(folder().DatumLap, 2);
}

// A single start closes the outing at once, so there is no lap. Record 0 must still exist and be
// shown, because CurrentLap goes on pointing at it. BuildLapList() reaches the same state from 400
// ms of data, which closes at -100.
TEST_F(LapRebuildTest, OneStartMakesAnOutingOfNoLapThatStillHasACurrentRecord) {
    rebuild({-100});
    EXPECT_EQ(outing().LapCount, 0);
    EXPECT_EQ(outing().CurrentLap, 0);
    EXPECT_EQ(outing().Laps[0].Shown, kTrue);
}

}  // namespace
}  // namespace analysis::core
