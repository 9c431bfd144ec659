// What the lap pick dialog lists of an outing, what it selects first and what its OK writes.

#include <gtest/gtest.h>

#include "analysis/dialogs/lap_pick.h"

namespace analysis::dialogs {
namespace {

// An outing whose laps open at the given beacon times; the last time closes the last lap.
core::OutingRecord outingOf(std::vector<std::int32_t> beacons, std::int16_t fastLap = 0,
                            std::int16_t firstLap = 0) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    o.LapCount = static_cast<std::int16_t>(beacons.size() - 1);
    o.FastLap = fastLap;
    o.CountedLaps = firstLap;
    for (std::int32_t t : beacons) {
        core::LapRecord lap;
        lap.BeaconTime = t;
        lap.LapColourIndex = core::kOwnChannelColours;
        o.Laps.push_back(lap);
    }
    return o;
}

std::vector<std::string> column(const std::vector<LapPickRow>& rows, std::size_t c) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Texts[c]);
    return out;
}

const shared::Palette& palette() { return shared::DefaultPalette(); }

TEST(LapPick, LapNumbersHaveThreeDigitsAndABlankInFrontWhenNotNegative) {
    const std::pair<int, const char*> cases[] = {
        {7, " 007"}, {-2, "-002"}, {1234, " 1234"}, {0, " 000"}, {-15, "-015"}};
    for (const auto& [n, text] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(lapNumberText(n), text);
    }
    // A lap number offset that makes the first laps negative.
    const auto o = outingOf({0, 1000, 2000, 3000}, 0, -1);
    const auto rows = lapPickRows(o, {}, openLapPick(o, {}, false).LapColors, palette());
    EXPECT_EQ(column(rows, 0), (std::vector<std::string>{"-001", " 000", " 001"}));
}

TEST(LapPick, InfoNamesTheOutFastAndInLaps) {
    struct Case {
        std::vector<std::int32_t> beacons;
        std::int16_t fast;
        std::vector<std::string> info;
    };
    const Case cases[] = {
        {{0, 90000}, 0, {"Out"}},
        {{0, 90000, 170000, 255000, 300000}, 2, {"Out", "", "Fast", "In"}},
        // No lap qualified: no row reads "Fast".
        {{0, 90000, 170000, 255000, 300000}, 0, {"Out", "", "", "In"}},
        // The fast lap is tested before the in lap.
        {{0, 90000, 170000, 255000}, 2, {"Out", "", "Fast"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.size());
        const auto o = outingOf(c.beacons, c.fast);
        EXPECT_EQ(column(lapPickRows(o, {}, {}, palette()), 2), c.info);
    }
}

TEST(LapPick, TheSecondColumnShowsTimesOrAverageSpeedsByTheTrack) {
    const auto o = outingOf({0, 100000, 100000, 183456});
    struct Case {
        plot::LapDisplay display;
        const char* heading;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{}, "Time", {"1:40.000", "0:00.000", "1:23.456"}},
        // By speed with no length: the heading says so, the texts stay times.
        {{0.0f, true}, "Speed", {"1:40.000", "0:00.000", "1:23.456"}},
        // 4.5 over 100 s is 162 an hour; a lap shorter than 1 ms has no speed.
        {{4.5f, true}, "Speed", {"162.0", "", "194.1"}},
        {{4.5f, false}, "Time", {"1:40.000", "0:00.000", "1:23.456"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(openLapPick(o, c.display, false).TimeHeading, c.heading);
        EXPECT_EQ(column(lapPickRows(o, c.display, {}, palette()), 1), c.texts);
    }
}

TEST(LapPick, OpensOnTheCurrentLapOrTheFastLapAndTakesTheLapColours) {
    auto o = outingOf({0, 90000, 170000, 255000, 300000}, 2);
    o.CurrentLap = 3;
    o.Laps[1].LapColourIndex = 5;
    EXPECT_EQ(openLapPick(o, {}, false).SelectedLap, 3);
    const LapPickState s = openLapPick(o, {}, true);
    EXPECT_EQ(s.SelectedLap, 2);
    // One colour per lap and a spare entry behind the last lap.
    EXPECT_EQ(s.LapColors, (std::vector<std::int16_t>{-1, 5, -1, -1, -1}));
    const auto rows = lapPickRows(o, {}, s.LapColors, palette());
    EXPECT_EQ(rows[0].Texts[3], "");
    EXPECT_EQ(rows[1].Texts[3], shared::GetColorName(palette()[5]));
    EXPECT_FALSE(rows[1].Texts[3].empty());
}

TEST(LapPick, OkWritesEveryLapsColourFromTheDialog) {
    auto o = outingOf({0, 90000, 170000, 255000}, 1);
    o.Laps[0].LapColourIndex = 7;
    auto s = openLapPick(o, {}, false);
    s.LapColors[2] = 11;
    storeLapColors(o, s.LapColors);
    EXPECT_EQ(o.Laps[0].LapColourIndex, 7);
    EXPECT_EQ(o.Laps[1].LapColourIndex, core::kOwnChannelColours);
    EXPECT_EQ(o.Laps[2].LapColourIndex, 11);
    // The record closing the last lap is no lap.
    EXPECT_EQ(o.Laps[3].LapColourIndex, core::kOwnChannelColours);
}

TEST(LapPick, AnOutingWithoutLapRecordsListsNothing) {
    core::OutingRecord o;
    o.LapCount = 4;  // an unloaded slot keeps its counts but not its laps
    const auto s = openLapPick(o, {}, false);
    EXPECT_TRUE(lapPickRows(o, {}, s.LapColors, palette()).empty());
    storeLapColors(o, s.LapColors);
    EXPECT_TRUE(o.Laps.empty());
}

}  // namespace
}  // namespace analysis::dialogs
