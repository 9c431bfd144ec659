/*
 * Checks the list of laps to hide, the marks its OK sets, and the grouping of laps, all on outings
 * built in memory. The hiding and number tests are plain functions over one outing or one text.
 * The grouping tests share a fixture whose context refers to a session, so a call to
 * ApplyLapGrouping is judged by what it leaves in that session's folder and outing. Where a test
 * groups more than once, the later call starts from the state the earlier one left, so their order
 * matters.
 */
#include "analysis/laps/lap_hiding.h"

#include <gtest/gtest.h>

#include "shared/format_helpers.h"
#include "shared/palette.h"

namespace analysis::laps {
namespace {

// `times` holds the opening time of each lap plus a closing record, so four times make three laps
// and lap k lasts times[k + 1] - times[k]. The list must not be empty, or LapCount becomes -1.
core::OutingRecord lapsOpeningAt(const std::vector<std::int32_t>& times, std::int16_t firstLap = 1) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    o.CountedLaps = firstLap;
    o.LapCount = static_cast<std::int16_t>(times.size() - 1);
    o.ChannelCount = 2;
    o.Channels.resize(3);
    o.Laps.resize(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        o.Laps[k].BeaconTime = times[k];
        o.Laps[k].Channels.resize(3);
    }
    return o;
}

TEST(LapHiding, ListsEachLapByNumberWithItsTimeOrAverageSpeed) {
    core::OutingRecord o = lapsOpeningAt({0, 90000, 90000, 181000}, 7);
    core::TrackState track;
    EXPECT_EQ(hiddenLapLines(o, track),
              (std::vector<std::string>{"007    " + shared::FormatMinutesSeconds(90000),
                                        "008    " + shared::FormatMinutesSeconds(0),
                                        "009    " + shared::FormatMinutesSeconds(91000)}));
    track.TrackLapTimeOption = core::kTrue;
    // A length of 4.5 covered in 90,000 ms is 4.5 * 3600 / 90 = 180 an hour.
    track.TrackLengthDisplay = 4.5f;
    const auto speeds = hiddenLapLines(o, track);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_EQ(speeds[0], "007    " + shared::FormatValue(180.0f));
    EXPECT_EQ(speeds[1], "008     --- ") << "a lap of no time has no speed";
}

TEST(LapHiding, OkMarksExactlyTheTickedLaps) {
    core::OutingRecord o = lapsOpeningAt({0, 1000, 2000, 3000, 4000, 5000});
    // Lap 0 starts hidden but unticked, which shows that OK also clears marks and doesn't just add
    // them.
    o.Laps[0].Hidden = core::kTrue;
    SetHiddenLaps(o, {false, false, true, false, true});
    EXPECT_EQ(hiddenLaps(o), (std::vector<bool>{false, false, true, false, true}));
}

TEST(LapGrouping, TheNumberOfLapsIsAWholeNumberFrom1To255) {
    // Text that is no number counts as 1, and halves go to the even neighbour: 2.5 gives 2 but 3.5
    // gives 4.
    const std::pair<const char*, std::int16_t> cases[] = {{"0", 1},   {"-3", 1},  {"abc", 1},  {"300", 255},
                                                          {"2.5", 2}, {"3.5", 4}, {" 12", 12}, {"255", 255}};
    for (const auto& [text, laps] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(groupLapsFromText(text), laps);
    }
}

class LapGroupingTest : public ::testing::Test {
protected:
    LapGroupingTest() : context(session, globals, palette) {
        session.Folders[0].Outings[0] = lapsOpeningAt({0, 1000, 2000, 3000, 4000});
        outing().CurrentLap = 2;
        outing().Laps[2].Shown = core::kTrue;
        outing().Laps[2].Channels[1].Shown = core::kTrue;
        folder().TimeZoomRange = {500, 900};
    }
    core::FolderRecord& folder() { return session.Folders[0]; }
    core::OutingRecord& outing() { return folder().Outings[0]; }

    // `context` is built from the three members above it, so it has to stay declared after them.
    core::AnalysisSession session;
    plot::PlotGlobals globals;
    shared::Palette palette;
    plot::PlotContext context;
};

TEST_F(LapGroupingTest, EnteringAndLeavingEntireOutingFollowsTheBox) {
    ApplyLapGrouping(context, {3, true, false});
    EXPECT_EQ(folder().Options.GroupLaps, 3);
    EXPECT_EQ(folder().LapsDisplayed, core::kEntireOuting);
    EXPECT_EQ(outing().CurrentLap, 0);
    EXPECT_EQ(outing().Laps[0].Channels[1].Shown, core::kTrue) << "lap 0 shows the current lap's channels";
    EXPECT_EQ(folder().TimeZoomRange.Start, 0);

    // The box was set when the dialog opened and is clear now, which is what makes this call a
    // leaving.
    ApplyLapGrouping(context, {2, false, true});
    EXPECT_EQ(folder().LapsDisplayed, 2) << "the new number of laps";
    EXPECT_EQ(outing().CurrentLap, 2) << "the lap current before Entire Outing comes back";
    EXPECT_EQ(outing().Laps[2].Shown, core::kTrue);
}

TEST_F(LapGroupingTest, ABoxLeftClearOnlyStoresTheNumbers) {
    outing().Laps[1].Channels[0].SamplesValid = core::kTrue;
    ApplyLapGrouping(context, {4, false, false});
    EXPECT_EQ(folder().Options.GroupLaps, 4);
    EXPECT_EQ(folder().LapsDisplayed, 4);
    EXPECT_EQ(outing().CurrentLap, 2);
    EXPECT_EQ(folder().TimeZoomRange.Start, 500) << "the zoom stays";
    EXPECT_EQ(outing().Laps[1].Channels[0].SamplesValid, core::kFalse) << "the laps' spans changed";
}

TEST_F(LapGroupingTest, OkStillInEntireOutingEntersItAgain) {
    // This first entry remembers lap 2 and moves to lap 0; the second entry then overwrites the
    // remembered 2 with 0.
    ApplyLapGrouping(context, {1, true, false});
    ApplyLapGrouping(context, {1, true, true});
    EXPECT_EQ(outing().RememberedLap, 0) << "entering again remembers lap 0";
    ApplyLapGrouping(context, {1, false, true});
    EXPECT_EQ(outing().CurrentLap, 0) << "leaving then shows lap 0";
}

}  // namespace
}  // namespace analysis::laps
