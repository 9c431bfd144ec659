/*
 * Checks lap boundary editing at two levels. The plain tests drive BeaconEdit on a hand-built
 * outing, where deleting or inserting changes only a working list of opening times closed by a
 * final one. The fixture tests write a logger file, open it into the session, apply an edit with
 * ApplyBeaconEdit and then look at the outing in memory, the header read back from disk or the
 * outing opened again. Beacon times are in milliseconds, and the table that an applied edit writes
 * leaves out the opening 0 but includes the closing time.
 */
#include "analysis/laps/beacon_edit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/format_helpers.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "analysis/laps/tests/outing_file_fixture.h"

namespace analysis::laps {
namespace {

// An outing whose lap records open at the given times; the last one closes it.
core::OutingRecord outingWith(const std::vector<std::int32_t>& times, std::int16_t currentLap = 0) {
    core::OutingRecord o;
    // Needs at least one time: {0, 60000} makes one lap and two records, the second serving only
    // as the close.
    o.LapCount = static_cast<std::int16_t>(times.size() - 1);
    o.Laps.resize(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) o.Laps[k].BeaconTime = times[k];
    o.CurrentLap = currentLap;
    return o;
}

TEST(BeaconEdit, DeletesAndInsertsOnTheWorkingLaps) {
    using Times = std::vector<std::int32_t>;
    enum class Op { Delete, Insert };
    struct Case {
        const char* what;
        Times before;
        Op op;
        std::int16_t line;
        // Counted from the opening of the selected lap: 7500 on a lap opening at 20000 puts the
        // boundary at 27500.
        float timeMs;
        // The range test sees the time before rounding: 19999.7 is inside a 20000 ms lap and
        // accepted, yet the boundary rounds to 40000 and leaves a lap of 0.
        bool changed;
        Times after;
        // Expected selection afterwards. Deleting the last of three lines moves it from 2 to 1,
        // while a refused call still leaves the passed line selected, even -1 or 3.
        std::int16_t selected;
    } cases[] = {
        {"one lap is never deleted", {0, 60000}, Op::Delete, 0, 0, false, {0, 60000}, 0},
        {"one lap split in half", {0, 60000}, Op::Insert, 0, 30000, true, {0, 30000, 60000}, 0},
        {"line 0 joins laps 0 and 1", {0, 20000, 40000, 59500}, Op::Delete, 0, 0, true, {0, 40000, 59500}, 0},
        {"line 1 joins laps 1 and 2", {0, 20000, 40000, 59500}, Op::Delete, 1, 0, true, {0, 20000, 59500}, 0},
        {"the last line joins the last two laps up to the closing time",
         {0, 20000, 40000, 59500},
         Op::Delete,
         2,
         0,
         true,
         {0, 20000, 59500},
         1},
        {"no selected line deletes nothing",
         {0, 20000, 40000, 59500},
         Op::Delete,
         -1,
         0,
         false,
         {0, 20000, 40000, 59500},
         -1},
        {"a line past the laps deletes nothing",
         {0, 20000, 40000, 59500},
         Op::Delete,
         3,
         0,
         false,
         {0, 20000, 40000, 59500},
         3},
        {"a time inside the lap splits it",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         7500,
         true,
         {0, 20000, 27500, 40000, 59500},
         1},
        {"halves go to the even ms",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         2500.5f,
         true,
         {0, 20000, 22500, 40000, 59500},
         1},
        {"a time of 0 is refused",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         0,
         false,
         {0, 20000, 40000, 59500},
         1},
        {"a negative time is refused",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         -5,
         false,
         {0, 20000, 40000, 59500},
         1},
        {"the lap's whole time is refused",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         20000,
         false,
         {0, 20000, 40000, 59500},
         1},
        {"more than the lap's time is refused",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         25000,
         false,
         {0, 20000, 40000, 59500},
         1},
        {"a time rounding onto the lap's end makes a lap of 0",
         {0, 20000, 40000, 59500},
         Op::Insert,
         1,
         19999.7f,
         true,
         {0, 20000, 40000, 40000, 59500},
         1},
        {"no selected line inserts nothing",
         {0, 20000, 40000, 59500},
         Op::Insert,
         -1,
         100,
         false,
         {0, 20000, 40000, 59500},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeaconEdit edit(outingWith(c.before));
        const bool changed = c.op == Op::Delete ? edit.deleteLap(c.line) : edit.insertAt(c.line, c.timeMs);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(edit.boundaries(), c.after);
        EXPECT_EQ(edit.lapCount(), static_cast<std::int16_t>(c.after.size() - 1));
        EXPECT_EQ(edit.selectedIndex(), c.selected);
    }
}

TEST(BeaconEdit, AFullListTakesNoFurtherBoundary) {
    std::vector<std::int32_t> times;
    // 256 boundaries, from 0 to 2,550,000 ms, make 255 laps of 10 s.
    for (int k = 0; k <= 255; ++k) times.push_back(k * 10000);
    BeaconEdit edit(outingWith(times));
    ASSERT_EQ(edit.lapCount(), 255);
    EXPECT_EQ(edit.lapLines(1).size(), 255u);
    // 5000 lies inside the 10 s lap, so the full list is the only reason left to refuse it.
    EXPECT_FALSE(edit.insertAt(4, 5000));
    EXPECT_EQ(edit.lapCount(), 255);
    ASSERT_TRUE(edit.deleteLap(4));
    EXPECT_TRUE(edit.insertAt(4, 5000)) << "one lap fewer leaves room again";
}

TEST(BeaconEdit, ListsEachLapWithItsNumberAndTime) {
    BeaconEdit edit(outingWith({0, 83456, 160000, 250000}, 2));
    EXPECT_EQ(edit.selectedIndex(), 2) << "the current lap is selected";
    // The argument is the number of the first lap, so three laps from 12 are numbered 12, 13 and
    // 14.
    const auto lines = edit.lapLines(12);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "012    " + shared::FormatMinutesSeconds(83456));
    EXPECT_EQ(lines[1].substr(0, 7), "013    ");
    EXPECT_EQ(lines[2].substr(0, 7), "014    ");
    EXPECT_EQ(edit.lapLines(1000)[0].substr(0, 8), "1000    ");
    EXPECT_EQ(edit.lapLines(5)[0], "005    " + shared::FormatMinutesSeconds(83456));
}

TEST(BeaconEdit, ADistanceIsMeasuredOnTheLapRecordThatOpensWhereTheLineDoes) {
    // The outing stays const and keeps its original opening times while the edit moves, which lets
    // the test tell a line number from a lap record number.
    const core::OutingRecord o = outingWith({0, 20000, 40000, 59500});
    BeaconEdit edit(o);
    EXPECT_EQ(edit.lapRecordOf(o, 2), 2);
    ASSERT_TRUE(edit.deleteLap(0));  // line 1 is now the lap that lap record 2 opens
    EXPECT_EQ(edit.lapRecordOf(o, 1), 2);
    ASSERT_TRUE(edit.insertAt(0, 1000));  // line 1 now opens at 1 s: no lap record opens there
    EXPECT_EQ(edit.lapRecordOf(o, 1), -1);
    EXPECT_EQ(edit.lapRecordOf(o, 2), 2);
    EXPECT_EQ(edit.lapRecordOf(o, -1), -1);
}

TEST(BeaconEdit, ATypedDistanceBecomesATimeOrNothing) {
    // The text is read for its leading number and rounded, halves to even: 2.5 asks for 2 and 3.5
    // for 4. Text without a number asks for 0, a time of 0 gives no result, and 1e12 never reaches
    // the callback.
    struct Case {
        const char* text;
        float time;                     // what the distance gives
        std::optional<float> distance;  // the distance asked for; none when none is asked
        std::optional<float> result;
    } cases[] = {
        {"1200", 35000, 1200, 35000},    {"  2.5 m", 1234, 2, 1234},
        {"3.5", 1234, 4, 1234},          {"abc", 1234, 0, 1234},
        {"1200", 0, 1200, std::nullopt}, {"1e12", 1234, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Stays empty unless the callback runs, which is how the 1e12 case shows that no distance
        // was asked for.
        std::optional<float> asked;
        const auto t = timeAtTypedDistance(c.text, [&](float d) {
            asked = d;
            return c.time;
        });
        EXPECT_EQ(asked, c.distance);
        EXPECT_EQ(t, c.result);
    }
}

// Applying the working laps to an outing opened from a data file.
class ApplyBeaconEditTest : public test::OutingFileTest {
protected:
    // 60 s of data with beacons at 20 s and 40 s: laps 0 .. 2 and a closing record at 59.5 s.
    core::OutingRecord& open(std::int16_t wrapFlag = 0, std::int32_t wrapTime = 0,
                             std::int32_t loggedTime = 60000,
                             std::vector<std::int32_t> beacons = {20000, 40000}) {
        testdata::LoggerDataWriter w;
        w.channel(0, 3, 2, testdata::samplesI16(std::vector<int>(6000, 1)))
            .loggedTime(loggedTime)
            .beacons(beacons);
        w.edit([&](shared::CarConfig& h) {
            h.WrapCount = wrapFlag;
            h.WrapTime = wrapTime;
        });
        EXPECT_TRUE(w.write(file()).ok());
        return reopen();
    }
    // Reads the header from disk each time, so a check sees what was written and not what the
    // session holds in memory. The file has to exist and parse.
    shared::CarConfig header() const {
        auto bytes = platform::readFile(file());
        return *shared::CarConfig::fromBytes(*bytes);
    }
};

TEST_F(ApplyBeaconEditTest, OkWithoutEditsRebuildsTheLapsAndWritesTheClosingTimeLast) {
    core::OutingRecord& o = open({}, {}, 60000, {15000, 40000});  // laps of 15, 25 and 19.5 s
    // The channels shown by the old current lap are expected to carry over to the new one; the
    // shown and hidden flags and the colour set below must all be reset.
    o.CurrentLap = 0;
    o.Laps[0].Channels[0].Shown = core::kTrue;
    o.Laps[2].Shown = core::kTrue;
    o.Laps[2].Hidden = core::kTrue;
    o.Laps[1].LapColourIndex = 4;
    BeaconEdit edit(o);
    ASSERT_TRUE(ApplyBeaconEdit(session, edit).ok());

    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 15000, 40000, 59500}));
    // The 25 s middle lap is expected although laps of 15 s and 19.5 s lie on either side of it,
    // so the shortest time alone does not decide.
    EXPECT_EQ(o.FastLap, 1);
    EXPECT_EQ(o.CurrentLap, 1) << "the fast lap becomes current";
    for (std::int16_t k = 0; k < o.LapCount; ++k) {
        const auto& lap = o.Laps[static_cast<std::size_t>(k)];
        EXPECT_EQ(lap.Shown, k == 1 ? core::kTrue : core::kFalse) << k;
        EXPECT_EQ(lap.Hidden, core::kFalse) << k;
        EXPECT_EQ(lap.LapColourIndex, core::kOwnChannelColours) << k;
    }
    EXPECT_EQ(o.Laps[1].Channels[0].Shown, core::kTrue) << "the channels the old current lap showed";

    const shared::CarConfig h = header();
    // Four boundaries less the opening 0 leave three table entries.
    EXPECT_EQ(h.BeaconCount, 3);
    EXPECT_EQ(h.BeaconTimes[0], 15000);
    EXPECT_EQ(h.BeaconTimes[1], 40000);
    EXPECT_EQ(h.BeaconTimes[2], 59500);
    // The closing entry in the table must not add a lap when the file is opened again.
    EXPECT_EQ(starts(reopen()), (std::vector<std::int32_t>{0, 15000, 40000, 59500}));
}

// A file whose beacon table is what OK writes (the closing time as its last entry) is left as
// it is by an OK without edits, in its bytes and its modification time; the laps in memory are
// rebuilt all the same.
TEST_F(ApplyBeaconEditTest, OkWithoutEditsOnAFileHoldingItsTableLeavesTheFile) {
    core::OutingRecord& o = open({}, {}, 60000, {15000, 40000, 59500});
    ASSERT_EQ(starts(o), (std::vector<std::int32_t>{0, 15000, 40000, 59500}));
    const auto before = platform::readFile(file());
    ASSERT_TRUE(before.ok());
    // An hour back, so that a write shows whatever the clock's step.
    const auto stamp = std::filesystem::last_write_time(file()) - std::chrono::hours(1);
    std::filesystem::last_write_time(file(), stamp);
    // A colour that the rebuild resets, so the rebuild can be seen although the file stays
    // untouched.
    o.Laps[1].LapColourIndex = 4;
    BeaconEdit edit(o);
    ASSERT_TRUE(ApplyBeaconEdit(session, edit).ok());

    EXPECT_EQ(*platform::readFile(file()), *before);
    EXPECT_EQ(std::filesystem::last_write_time(file()), stamp) << "the file was written";
    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 15000, 40000, 59500}));
    EXPECT_EQ(o.Laps[1].LapColourIndex, core::kOwnChannelColours) << "the laps were not rebuilt";
    EXPECT_EQ(starts(reopen()), (std::vector<std::int32_t>{0, 15000, 40000, 59500}));
}

TEST_F(ApplyBeaconEditTest, AFreshOpenServesTheEditedLaps) {
    core::OutingRecord& o = open();
    // Outside this view the fast lap becomes current; within it lap 0 has to stay current and
    // shown.
    session.Folders[0].LapsDisplayed = core::kEntireOuting;
    BeaconEdit edit(o);
    ASSERT_TRUE(edit.deleteLap(0));        // 0, 40000, 59500
    ASSERT_TRUE(edit.insertAt(0, 10000));  // 0, 10000, 40000, 59500
    ASSERT_TRUE(edit.insertAt(2, 5000.4f));
    ASSERT_TRUE(ApplyBeaconEdit(session, edit).ok());
    const std::vector<std::int32_t> expected{0, 10000, 40000, 45000, 59500};
    EXPECT_EQ(starts(o), expected);
    EXPECT_EQ(o.CurrentLap, 0) << "the Entire Outing view stays on lap 0";
    EXPECT_EQ(o.Laps[0].Shown, core::kTrue);

    const core::OutingRecord& fresh = reopen();
    EXPECT_EQ(starts(fresh), expected);
    EXPECT_EQ(fresh.LapCount, 4);
}

TEST_F(ApplyBeaconEditTest, AWrappedOutingWritesItsBeaconsOnTheLoggersClock) {
    // Wrap flag 1, logged time 100,000 ms, wrap time 60,000 ms: beacon time offset 40,000 ms.
    core::OutingRecord& o = open(1, 60000, 100000, {70000});
    ASSERT_EQ(starts(o), (std::vector<std::int32_t>{0, 30000, 59500}));
    ASSERT_TRUE(ApplyBeaconEdit(session, BeaconEdit(o)).ok());
    const shared::CarConfig h = header();
    EXPECT_EQ(h.BeaconCount, 2);
    // The offset goes back on when writing: 30000 + 40000 for the beacon, 59500 + 40000 for the
    // closing time.
    EXPECT_EQ(h.BeaconTimes[0], 70000);
    EXPECT_EQ(h.BeaconTimes[1], 99500);
    EXPECT_EQ(starts(reopen()), (std::vector<std::int32_t>{0, 30000, 59500}));
}

TEST_F(ApplyBeaconEditTest, AListOf255LapsIsStillWritten) {
    std::vector<std::int32_t> beacons;
    // 254 beacons plus the opening 0 and the closing 59500 are 256 boundaries, or 255 laps.
    for (int k = 1; k <= 254; ++k) beacons.push_back(k * 200);
    core::OutingRecord& o = open({}, {}, 60000, beacons);
    ASSERT_EQ(o.LapCount, 255);
    BeaconEdit edit(o);
    // The last lap runs from 50800 to 59500, so 100 ms would fit; only the full list refuses it.
    EXPECT_FALSE(edit.insertAt(254, 100));
    ASSERT_TRUE(ApplyBeaconEdit(session, edit).ok());
    const shared::CarConfig h = header();
    EXPECT_EQ(h.BeaconCount, 255);
    EXPECT_EQ(h.BeaconTimes[253], 50800);
    EXPECT_EQ(h.BeaconTimes[254], 59500);
    EXPECT_EQ(reopen().LapCount, 255);
}

TEST_F(ApplyBeaconEditTest, LapNumbersHeldElsewhereFollowTheirLaps) {
    core::OutingRecord& o = open({}, {}, 60000, {10000, 20000, 30000, 40000});  // laps 0 .. 4
    core::FolderRecord& folder = session.Folders[0];
    // The folder holds one lap number and the outing the other. Both are bare indexes, so joining
    // laps would leave them on the wrong lap unless they are matched again by opening time.
    folder.DatumOuting = 0;
    folder.DatumLap = 4;
    o.RememberedLap = 2;
    BeaconEdit edit(o);
    ASSERT_TRUE(edit.deleteLap(1));  // laps 1 and 2 become one: 0, 10000, 30000, 40000, 59500
    ASSERT_TRUE(edit.deleteLap(0));  // 0, 30000, 40000, 59500
    ASSERT_TRUE(ApplyBeaconEdit(session, edit).ok());
    ASSERT_EQ(o.LapCount, 3);
    EXPECT_EQ(folder.DatumLap, 2) << "the lap that opened at 40 s";
    EXPECT_EQ(o.RememberedLap, 0) << "the lap that opened at 20 s now lies in lap 0";
}

TEST_F(ApplyBeaconEditTest, AFileThatCannotBeWrittenLeavesTheOutingAndTheFile) {
    core::OutingRecord& o = open();
    o.CurrentLap = 2;
    o.Laps[2].Shown = core::kTrue;
    BeaconEdit edit(o);
    ASSERT_TRUE(edit.insertAt(1, 5000));
    const auto laps = starts(o);

    // Another file in its place.
    testdata::LoggerDataWriter other;
    other.loggedTime(60000).beacons({1000}).edit(
        [](shared::CarConfig& h) { platform::storeText(h.FileMagic, "ZAQ ECU"); });
    ASSERT_TRUE(other.write(file()).ok());
    // Read after the swap, since the comparison is about the file now in place.
    const auto bytes = *platform::readFile(file());
    EXPECT_FALSE(ApplyBeaconEdit(session, edit).ok());
    EXPECT_EQ(*platform::readFile(file()), bytes);
    EXPECT_EQ(starts(o), laps) << "the laps change only after the file took the beacons";
    EXPECT_EQ(o.CurrentLap, 2);
    EXPECT_EQ(o.Laps[2].Shown, core::kTrue);

    // With no file at all the call must fail too, without creating one.
    std::filesystem::remove(file());
    EXPECT_FALSE(ApplyBeaconEdit(session, edit).ok());
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(starts(o), laps);
}

TEST_F(ApplyBeaconEditTest, BeaconsAreEditedOnlyForALoadedOutingWithBeaconProcessing) {
    EXPECT_EQ(beaconEditRefusal(session), std::optional<std::string>(kNoOutingLoadedText));
    open();
    EXPECT_EQ(beaconEditRefusal(session), std::nullopt);
    // The opened outing sits in slot 0, so slot 3 counts as nothing loaded.
    session.CurrentOuting = 3;
    EXPECT_EQ(beaconEditRefusal(session), std::optional<std::string>(kNoOutingLoadedText));
    // Back to the loaded outing, so that the beacon setting is the only cause of the last refusal.
    session.CurrentOuting = 0;
    session.ProcessBeacon = false;
    EXPECT_EQ(beaconEditRefusal(session), std::optional<std::string>(kBeaconsNotProcessedText));
}

}  // namespace
}  // namespace analysis::laps
