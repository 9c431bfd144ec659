/*
 * Checks how a lap is cut into sections in three ways: at the track's splits, at distances the
 * user typed, and where the split time channel changes value. It then checks the text made from a
 * section table and the repair of typed distances. The section tests fill an outing's laps and
 * samples by hand, calculate into the fixture's table and compare its first SplitCount entries.
 * That table is reused within a test, so each calculation has to replace what the one before it
 * left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <numeric>

#include "analysis/laps/qualifying_file.h"
#include "analysis/laps/qualifying_sections.h"
#include "analysis/laps/user_distances.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::laps {
namespace {

// An outing in memory: channel 0 its Distance channel, channel 1 its split time channel, each
// lap's samples made ready as a request would leave them.
class SectionsTest : public ::testing::Test {
protected:
    // Rates are in samples per millisecond, so 0.01f means 10 samples a second. The last time
    // belongs to the closing record, which is why LapCount is one less than the number of times.
    void make(const std::vector<std::int32_t>& times, float distanceRate, float splitRate = 0.01f) {
        o().Loaded = core::kTrue;
        o().LapCount = static_cast<std::int16_t>(times.size() - 1);
        o().LoggedChannelCount = 2;
        o().ChannelCount = 2;
        o().Channels.resize(3);
        o().Channels[0].SampleRate = distanceRate;
        o().Channels[1].SampleRate = splitRate;
        // An index of -1 stands for a channel the outing doesn't have; the two calls below then
        // name the ones it does have.
        o().SpecialChannels.fill(-1);
        o().setSpecialChannel(core::ChannelType::Distance, 0);
        o().setSpecialChannel(core::ChannelType::SplitTime, 1);
        o().Laps.resize(times.size());
        for (std::size_t k = 0; k < times.size(); ++k) {
            o().Laps[k].BeaconTime = times[k];
            o().Laps[k].Channels.resize(3);
        }
    }
    void samples(std::int16_t lap, std::int16_t channel, std::vector<float> values) {
        auto& record = o().Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(channel)];
        record.Samples = core::SampleArray(std::move(values));
        // Without this mark the samples would not count as ready for the calculations to read.
        record.SamplesValid = core::kTrue;
    }
    // Lap 0 of 10 s at 10 samples a second, 10 distance units a sample from 0.
    void tenSecondLap() {
        make({0, 10000}, 0.01f);
        // The lap is 10,000 * 0.01 = 100 samples long and its last one, sample 99, reads 990. The
        // 50 samples after it go on rising, so a search that ran past the lap's end would find
        // 1,000 and give a wrong time.
        std::vector<float> d(150);
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = 10.0f * static_cast<float>(i);
        samples(0, 0, d);
    }
    // Entry 0 is the start of the track and not a split, so {0, 300, 600, 1000} counts as three
    // splits. At least that one entry is needed.
    void softSplits(std::vector<std::int32_t> entries) {
        track.TrackSplitCount = static_cast<std::int16_t>(entries.size() - 1);
        track.TrackSplits = std::move(entries);
    }
    core::OutingRecord& o() { return folder.Outings[0]; }
    static std::vector<float> times(const SectionTable& t) {
        std::vector<float> v;
        for (int k = 0; k < t.SplitCount; ++k)
            v.push_back(t.SplitData[static_cast<std::size_t>(k)].SectionTime);
        return v;
    }
    static std::vector<float> ends(const SectionTable& t) {
        std::vector<float> v;
        for (int k = 0; k < t.SplitCount; ++k)
            v.push_back(t.SplitData[static_cast<std::size_t>(k)].EndDistance);
        return v;
    }
    // `unscaled` holds the section times as counted in samples. They fall a little short of the
    // lap, so the expected times are stretched to fill it: 3.0, 3.0 and 3.9 add up to 9.9, and
    // over a 10 s lap the first becomes 3.0 * 10 / 9.9 = 3.0303.
    static void expectTimes(const SectionTable& t, const std::vector<double>& unscaled, float lapTime) {
        const double total = std::accumulate(unscaled.begin(), unscaled.end(), 0.0);
        // The count is asserted first because the loop indexes the table by the expected number of
        // sections.
        ASSERT_EQ(t.SplitCount, static_cast<std::int16_t>(unscaled.size()));
        float sum = 0;
        for (std::size_t k = 0; k < unscaled.size(); ++k) {
            EXPECT_NEAR(t.SplitData[k].SectionTime, unscaled[k] * lapTime / total, 1e-4) << k;
            sum += t.SplitData[k].SectionTime;
        }
        EXPECT_NEAR(sum, lapTime, 1e-4) << "the sections add up to the lap";
    }

    core::FolderRecord folder;
    core::TrackState track;
    SectionTable table;
};

TEST_F(SectionsTest, SoftSplitsEndAtTheTracksSplits) {
    tenSecondLap();
    softSplits({0, 300, 600, 1000});  // the lap reaches 990 of the 1,000
    // 300 and 600 are reached at samples 30 and 60. The last split is never reached, so its
    // section stops at sample 99, 3.9 s later, but still reports the split's own 1,000 as its end.
    CalcSoftSplits(table, folder, 0, 0, track);
    expectTimes(table, {3.0, 3.0, 3.9}, 10.0f);
    EXPECT_EQ(ends(table), (std::vector<float>{300, 600, 1000}));
}

TEST_F(SectionsTest, ALapLongerThanTheTrackEndsWithTheSectionsReached) {
    tenSecondLap();
    softSplits({0, 300, 600, 980});  // passed at sample 98 of 99
    CalcSoftSplits(table, folder, 0, 0, track);
    // Stopping at sample 98 would give the last section 3.8 s; 3.9 shows that it takes in the rest
    // of the lap.
    expectTimes(table, {3.0, 3.0, 3.9}, 10.0f);
    EXPECT_EQ(ends(table), (std::vector<float>{300, 600, 980})) << "the last section runs to the lap's end";
}

TEST_F(SectionsTest, SoftSplitsBeyondSevenUseTheFirstSeven) {
    tenSecondLap();
    softSplits({0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    CalcSoftSplits(table, folder, 0, 0, track);
    // Seven splits close a section of 1 s each, and the eighth section takes what is left: 9.9 - 7
    // = 2.9.
    expectTimes(table, {1, 1, 1, 1, 1, 1, 1, 2.9}, 10.0f);
    EXPECT_EQ(table.SplitData[7].EndDistance, 800) << "entry 8, whatever the lap reached";
}

TEST_F(SectionsTest, UserDistancesEndTheListAtTheFirstZero) {
    // The section that runs to the lap's end reports the distance in its own slot. That is 0 after
    // the last typed distance, as in {250, 500, 0}, and 5000 where the lap never gets that far;
    // the 6000 after it then makes no section. With eight distances there is no ninth section, so
    // the eighth runs on past 800 to the lap's end.
    struct Case {
        const char* what;
        UserDistances distances;
        std::vector<double> unscaled;
        std::vector<float> ends;
    } cases[] = {
        {"eight zeros: the whole lap", {}, {9.9}, {0}},
        {"two distances", {250, 500}, {2.5, 2.5, 4.9}, {250, 500, 0}},
        {"a boundary between samples", {255}, {2.65, 7.3}, {255, 0}},
        {"eight distances",
         {100, 200, 300, 400, 500, 600, 700, 800},
         {1, 1, 1, 1, 1, 1, 1, 2.9},
         {100, 200, 300, 400, 500, 600, 700, 800}},
        {"a distance the lap never reaches", {400, 5000, 6000}, {4.0, 5.9}, {400, 5000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case so that all of them cut the same lap.
        tenSecondLap();
        CalcUserSplits(table, folder, 0, 0, c.distances);
        expectTimes(table, c.unscaled, 10.0f);
        EXPECT_EQ(ends(table), c.ends);
    }
}

TEST_F(SectionsTest, NoSectionsWithoutDistanceChannelFollowingLapOrSplits) {
    tenSecondLap();
    softSplits({0});
    CalcSoftSplits(table, folder, 0, 0, track);
    EXPECT_EQ(table.SplitCount, 0) << "a split table without splits";
    // Lap 1 is the closing record here: no opening time follows it, so it has no length to divide.
    CalcUserSplits(table, folder, 0, 1, {100});
    EXPECT_EQ(table.SplitCount, 0) << "the closing record has no following lap";
    o().setSpecialChannel(core::ChannelType::Distance, -1);
    CalcUserSplits(table, folder, 0, 0, {100});
    EXPECT_EQ(table.SplitCount, 0);
    EXPECT_EQ(table.SplitData[0].SectionTime, 0.0f);
}

// Split time channel at 10 a second, distance at 100 a second; lap 1 from 10 s to 40 s.
class SplitBeaconTest : public SectionsTest {
protected:
    // Lap 1 lasts 30 s, which is 300 split samples and 3,000 distance samples; both arrays are
    // longer than that.
    void SetUp() override {
        make({0, 10000, 40000, 70000}, 0.1f);
        std::vector<float> split(400, 55.0f);  // the value the lap brings in
        // Each loop overwrites the tail left by the one before, giving steps at samples 50, 120
        // and 200. The value after a step is the time of the section that has just ended, so 55
        // never appears in the results.
        for (std::size_t i = 50; i < split.size(); ++i) split[i] = 9.5f;
        for (std::size_t i = 120; i < split.size(); ++i) split[i] = 10.25f;
        for (std::size_t i = 200; i < split.size(); ++i) split[i] = 8.0f;
        samples(1, 1, split);
        std::vector<float> next(400, 8.0f);
        // The time of lap 1's last section only arrives here, 0.5 s into lap 2. The distance then
        // reads 4050, which is 3050 from lap 1's start at 1000.
        for (std::size_t i = 5; i < next.size(); ++i) next[i] = 7.75f;
        samples(2, 1, next);
        std::vector<float> d(4000), d2(4000);
        for (std::size_t i = 0; i < d.size(); ++i) {
            d[i] = 1000.0f + static_cast<float>(i);
            d2[i] = 4000.0f + static_cast<float>(i);
        }
        samples(1, 0, d);
        samples(2, 0, d2);
    }
};

TEST_F(SplitBeaconTest, EachChangeClosesASectionAndTheNextLapClosesTheLast) {
    CalcSplitData(table, folder, 0, 1);
    EXPECT_EQ(times(table), (std::vector<float>{9.5f, 10.25f, 8.0f, 7.75f}));
    // Ends are measured from the lap's first distance: the step at split sample 50 comes 5 s in,
    // at distance sample 500, which reads 1500, less 1000.
    EXPECT_EQ(ends(table), (std::vector<float>{500, 1200, 2000, 3050}));
}

TEST_F(SplitBeaconTest, ALastSectionThatNothingClosesIsLeftOut) {
    // Lap 2 becomes the closing record, so the 7.75 in its samples is no longer looked for.
    o().LapCount = 2;  // lap 1 is the last lap
    CalcSplitData(table, folder, 0, 1);
    EXPECT_EQ(times(table), (std::vector<float>{9.5f, 10.25f, 8.0f}));
    EXPECT_EQ(table.SplitData[3].SectionTime, 0.0f);
}

TEST_F(SplitBeaconTest, NoChangeTooManyOrNoDistanceGiveNoSections) {
    samples(1, 1, std::vector<float>(400, 0.0f));
    CalcSplitData(table, folder, 0, 1);
    EXPECT_EQ(table.SplitCount, 0) << "a channel at 0 throughout";
    std::vector<float> many(400);
    // The value steps every 20 samples, which makes 14 changes within the lap's 300 samples.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<float>(1 + i / 20);
    samples(1, 1, many);
    CalcSplitData(table, folder, 0, 1);
    EXPECT_EQ(table.SplitCount, 0) << "more than eight sections";
    // Brings back the good split samples, so that the missing distance channel is the only reason
    // left for an empty table.
    SetUp();
    o().setSpecialChannel(core::ChannelType::Distance, -1);
    CalcSplitData(table, folder, 0, 1);
    EXPECT_EQ(table.SplitCount, 0);
}

TEST(QualifyingModeFile, ListsAndWritesTheSectionsWithAPointWhateverTheLocale) {
    SectionTable t;
    t.SplitCount = 3;
    t.SplitData[0] = {23.4561f, 412.34f};
    t.SplitData[1] = {31.05f, 1033.5f};
    t.SplitData[2] = {28.9f, 1507.0f};
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the new facet and frees it. The global locale is put back
    // before the checks so that a failure can't leave the comma in force for later tests.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = qualifyingModeText("Dry track", t);
    std::locale::global(before);
    EXPECT_EQ(
        text,
        "[Export Qualifying Mode V2]\r\nDry track\r\n23.456, 412.3\r\n31.050, 1033.5\r\n28.900, 1507.0\r\n");
    SectionTable one;
    one.SplitCount = 2;
    one.SplitData[0] = {5.0f, 1234.56f};
    one.SplitData[1] = {123.4567f, 0.0f};
    // Lines for the list pad the seconds to two digits and round the distance to a whole number,
    // while the file keeps "5.000" and "1234.6".
    EXPECT_EQ(sectionLines(one), (std::vector<std::string>{"05.000\t1235", "123.457\t0"}));
    EXPECT_EQ(qualifyingModeText("", one),
              "[Export Qualifying Mode V2]\r\n\r\n5.000, 1234.6\r\n123.457, 0.0\r\n");
}

TEST(QualifyingModeFile, ReplacesAFileWholeOrLeavesIt) {
    test_support::ScratchDir dir;
    SectionTable t;
    t.SplitCount = 1;
    t.SplitData[0] = {60.0f, 4500.0f};
    const std::string path = dir.file("LAP.QMT");
    // The old file is longer than the new text, so any of its bytes left at the end would show in
    // the comparison.
    ASSERT_TRUE(platform::writeFileAtomically(path, std::vector<std::uint8_t>(100, 'x')).ok());
    ASSERT_TRUE(WriteQualifyingModeFile(path, "Fast", t).ok());
    const auto bytes = *platform::readFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "[Export Qualifying Mode V2]\r\nFast\r\n60.000, 4500.0\r\n");
    // The write fails where the folder doesn't exist, and it must not create that folder.
    EXPECT_FALSE(WriteQualifyingModeFile(dir.file("missing/LAP.QMT"), "Fast", t).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(UserDistances, LeavingABoxKeepsItWithinTheLap) {
    // No `result` means the typed text stands. Only the first box refuses zero: 0.4 rounds to 0
    // and becomes 10, while 0.6 rounds to 1 and stays.
    struct Case {
        int index;
        const char* text;
        std::optional<std::string> result;
        bool zero;
    } cases[] = {{1, "1600", "1500", false}, {1, "700", std::nullopt, false},
                 {0, "0", "10", true},       {0, "0.4", "10", true},
                 {0, "-5", "10", true},      {0, "0.6", std::nullopt, false},
                 {0, "abc", "10", true},     {3, "1500.4", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Box 3 gets a lap of 1500.3, so that 1500.4 is over it by a fraction only and is still
        // left alone.
        const DistanceBoxCheck check = checkDistanceBox(c.index, c.text, c.index == 3 ? 1500.3f : 1500.0f);
        EXPECT_EQ(check.Text, c.result);
        EXPECT_EQ(check.ZeroD1, c.zero);
    }
}

TEST(UserDistances, OkRepairsTheFirstFallingDistance) {
    using Texts = std::array<std::string, kMaxSections>;
    // The first distance lower than the one before it becomes the lap distance, and the rest
    // become 0. In the first case 650 falls below 700 and turns into 1500. Equal distances don't
    // count as falling, so in the second it is the 0 after 900 that is replaced. Once a distance
    // already stands at the lap's end, to the nearest whole number, the zeros after it stay.
    struct Case {
        Texts typed;
        UserDistances stored;
    } cases[] = {
        {{"300", "700", "650", "0", "0", "0", "0", "0"}, {300, 700, 1500, 0, 0, 0, 0, 0}},
        {{"300", "300", "900", "0", "0", "0", "0", "0"}, {300, 300, 900, 1500, 0, 0, 0, 0}},
        {{"300", "1500", "0", "0", "0", "0", "0", "0"}, {300, 1500, 0, 0, 0, 0, 0, 0}},
        {{"0.6", "1500.4", "0", "0", "0", "0", "0", "0"}, {0.6f, 1500.4f, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed[1]);
        EXPECT_EQ(userDistancesFromBoxes(c.typed, 1500.0f), c.stored);
    }
    // The flag changes only the unit's name; the number is rounded but not converted.
    EXPECT_EQ(lapDistanceLine(1523.7f, true), "Lap Distance :  1524  (mtrs)");
    EXPECT_EQ(lapDistanceLine(1523.7f, false), "Lap Distance :  1524  (feet)");
}

}  // namespace
}  // namespace analysis::laps
