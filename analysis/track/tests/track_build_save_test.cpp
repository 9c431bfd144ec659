// Saving a built track as a new track map file: the name, the replace question, the write
// through a temporary file, the header and split table it carries.

#include "analysis/track/track_build_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

// The text is cut at the full stop first and then judged: "Oval.old" leaves "Oval", while
// ".hidden" leaves nothing and is refused just like a name of blanks. A path separator, a drive
// colon, a wildcard or a control character such as a tab refuses the whole name; it is not
// stripped out.
TEST(TrackFileName, IsCutAtAFullStopTrimmedAndRefusedWhenItCannotNameAFile) {
    struct Case {
        const char* typed;
        const char* name;  // nullptr: refused
    } cases[] = {
        {"Oval.old", "Oval"},   {"  Sample Circuit  ", "Sample Circuit"},
        {"   ", nullptr},       {".hidden", nullptr},
        {"a/b", nullptr},       {"a\\b", nullptr},
        {"x:y", nullptr},       {"q?", nullptr},
        {"c*", nullptr},        {"\"q\"", nullptr},
        {"<a>", nullptr},       {"a|b", nullptr},
        {"tab\there", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto name = trackFileName(c.typed);
        if (c.name) {
            // An ASSERT, because the next check dereferences the optional.
            ASSERT_TRUE(name);
            EXPECT_EQ(*name, c.name);
        } else {
            EXPECT_FALSE(name);
        }
    }
}

// Holds a session with one loaded outing and a built track of 45 points. The callbacks in steps
// stand in for the dialogs: they note what they were asked and answer from typedName and replace,
// so a test steers a save by setting those two members before it calls save().
class SaveNewTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::OutingRecord& o = session.currentFolder().Outings[0];
        o.Loaded = core::kTrue;
        o.UnitsFlag = 1;
        session.CurrentOuting = 0;
        core::TrackState& t = session.Track;
        t.TrackLength = 3712;
        t.TrackRotation = -3.1415927f;
        t.TrackMaxX = 300.0f;
        t.TrackMaxY = 200.0f;
        t.TrackSegmentCount = 3;
        t.TrackSegmentBounds = {0, 100, 900, 3712};
        // This length and the old comment differ from what a save stores, so a test can tell
        // whether they were overwritten or put back.
        t.TrackLengthDisplay = 9.0f;
        platform::storeText(t.TrackComment, "old comment");
        t.TrackPointCount = 45;
        // One entry more than the point count, the same layout the track construction produces.
        t.TrackPoints.resize(46);
        // Each distance equals the point's index, so a point read back from the file shows which
        // one it was.
        for (std::size_t k = 0; k < 45; ++k) t.TrackPoints[k].PointDistance = static_cast<std::int32_t>(k);
        session.ProgramVersion = "8.1.0";
    }
    std::string dir() const { return m_dir.path().string(); }
    // Thins the session's points afresh on each call, so changes a test makes to the track
    // beforehand are included. The 1 is the create mode expected back in the file's header.
    SaveOutcome save(std::string* path = nullptr) {
        const auto points = thinnedPoints(session.Track);
        return SaveNewTrack(session, dir(), points, 1, steps, path);
    }

    test_support::ScratchDir m_dir;
    core::AnalysisSession session;
    std::string typedName = "Oval.old";
    bool replace = false;
    std::vector<TrackDataValues> asked;
    std::vector<std::string> replaceAsked;
    std::vector<core::UserMessage> shown;
    // The callbacks capture the fixture itself and read its members when they run, so an answer
    // changed between two saves takes effect.
    SaveTrackSteps steps{
        [this](TrackDataValues& v) {
            // Copied before the fields are overwritten, so asked holds the values the save
            // proposed and not the user's answers.
            asked.push_back(v);
            v.Name = typedName;
            v.Comment = "Dry";
            v.LapSpeedFlag = -1;
            // An empty name plays the part of a cancelled dialog.
            return !typedName.empty();
        },
        [this](const std::string& path) {
            replaceAsked.push_back(path);
            return replace;
        },
        [this](const core::UserMessage& m) { shown.push_back(m); },
    };
};

TEST_F(SaveNewTrackTest, WritesTheMapUnderItsNameWithTheBuildsHeader) {
    std::string path;
    ASSERT_EQ(save(&path), SaveOutcome::Saved);
    EXPECT_EQ(path, dir() + "/Oval.MAP");
    ASSERT_EQ(asked.size(), 1u);
    // 3712 / 1000 = 3.712; the 9.0 held in the session is not what is offered.
    EXPECT_FLOAT_EQ(asked[0].TrackLength, 3.712f);  // the lap length in km proposed
    auto t = ReadTrackFile(path, {});
    ASSERT_TRUE(t.ok());
    // Points 0, 20 and 40 are kept, so the last one has distance 40 and the tail up to 44 is
    // dropped.
    EXPECT_EQ(t->TrackPointCount, 3);  // every 20th of 45
    EXPECT_EQ(t->TrackPoints[2].PointDistance, 40);
    EXPECT_EQ(t->TrackLength, 3712);
    EXPECT_EQ(t->TrackRotation, -3.1415927f);
    EXPECT_EQ(platform::trimRight(platform::fetchText(t->TrackName)), "Oval");
    EXPECT_EQ(platform::trimRight(platform::fetchText(t->TrackComment)), "Dry");
    EXPECT_EQ(t->TrackLapTimeOption, -1);
    EXPECT_FLOAT_EQ(t->TrackLengthDisplay, 3.712f);
    // Without split beacons the splits are the segment boundaries.
    EXPECT_EQ(t->TrackSplits, (std::vector<std::int32_t>{0, 100, 900, 3712}));
    const auto header = TrackHeaderRecord::fromBytes(t->TrackHeader);
    EXPECT_EQ(header.CreateMode, 1);
    EXPECT_EQ(platform::trimRight(platform::fetchText(header.TrackVersion)), "8.1.0");
    // After a save the session works on the new map: the folder names its file and the track holds
    // the same header bytes as the file.
    EXPECT_EQ(session.currentFolder().TrackFile, path);
    EXPECT_EQ(session.Track.TrackHeader, t->TrackHeader);
}

TEST_F(SaveNewTrackTest, AnExistingMapIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string path = dir() + "/Oval.MAP";
    // Longer than the map that replaces it, so a write that left the old tail in place would show
    // in the size checked at the end.
    const std::vector<std::uint8_t> before(5000, 0xAB);
    ASSERT_TRUE(platform::writeFileAtomically(path, before).ok());
    // replace is still false here: the question is asked once, and the answer no must leave the
    // file, the folder and the track as they were.
    EXPECT_EQ(save(), SaveOutcome::Cancelled);
    ASSERT_EQ(replaceAsked.size(), 1u);
    EXPECT_EQ(*platform::readFile(path), before);
    EXPECT_TRUE(session.currentFolder().TrackFile.empty());
    EXPECT_EQ(session.Track.TrackLengthDisplay, 9.0f);  // the dialog's values are put back
    EXPECT_EQ(platform::trimRight(platform::fetchText(session.Track.TrackComment)), "old comment");
    replace = true;
    EXPECT_EQ(save(), SaveOutcome::Saved);
    // 4186 bytes, fewer than the 5000 there before: the file is replaced as a whole.
    EXPECT_EQ(platform::readFile(path)->size(), 4096u + 90u);
}

TEST_F(SaveNewTrackTest, NamesThatCannotNameAFileAndFailedWritesAreReported) {
    typedName = "../Oval";
    EXPECT_EQ(save(), SaveOutcome::Refused);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, "Track Map");
    // Used as a path, the typed name would have put the map one folder above the scratch folder,
    // so that is where the test looks.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path().parent_path() / "Oval.MAP"));

    typedName = "Oval";
    // The name is valid now, so the refusal can only come from the write into a folder that does
    // not exist.
    const std::string missing = dir() + "/no such folder";
    const auto points = thinnedPoints(session.Track);
    EXPECT_EQ(SaveNewTrack(session, missing, points, 1, steps), SaveOutcome::Refused);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].Text.find("Unable to save"), std::string::npos);
    EXPECT_TRUE(session.currentFolder().TrackFile.empty());

    typedName.clear();  // the dialog cancelled
    EXPECT_EQ(save(), SaveOutcome::Cancelled);
    // Cancelling is the user's own choice and shows no message, so the count stays at the two from
    // the refusals.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(SaveNewTrackTest, SplitBeaconsGiveTheSplitsUpToTheFirstOneBehindTheStart) {
    auto& o = session.currentFolder().Outings[0];
    o.SplitRecordCount = 3;
    // Splits are taken relative to the first entry: 500 - 500 = 0, 1500 - 500 = 1000, 400 - 500 =
    // -100. The negative one ends the list, so 2500 is left out as well, although it lies ahead of
    // the start.
    o.SplitRecord = {500, 1500, 400, 2500};
    std::string path;
    ASSERT_EQ(save(&path), SaveOutcome::Saved);
    auto t = ReadTrackFile(path, {});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->TrackSplits, (std::vector<std::int32_t>{0, 1000}));
    // The save also lowers the outing's own count from 3 to 1, the one sector between the splits 0
    // and 1000.
    EXPECT_EQ(o.SplitRecordCount, 1);
    const auto header = TrackHeaderRecord::fromBytes(t->TrackHeader);
    EXPECT_EQ(header.TrackSplits[2], -100);  // the negative difference is still stored
}

}  // namespace
}  // namespace analysis::track
