// The split list as the split editor changes it, and its save into the track map file.

#include "analysis/track/splits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

constexpr std::int32_t kLength = 1000;

// A track of four segments, whose bounds are one more than their count. The bounds are kept apart
// from the splits, which is how a restore can bring back 150, 420 and 700 after the split list has
// been cleared.
core::TrackState trackWithSplits(std::vector<std::int32_t> splits) {
    core::TrackState t;
    t.TrackLength = kLength;
    t.TrackSegmentBounds = {0, 150, 420, 700, kLength};
    t.TrackSegmentCount = 4;
    setSplitEntries(t, splits);
    return t;
}

// One step of a user's editing, as the editor's commands make it.
struct Step {
    // `entry` is an index into the whole split list, the start being 0, as the list stands when
    // the step runs. Add uses just the value, Delete just the entry, Clear and Restore neither.
    enum Kind { Add, Edit, Delete, Clear, Restore } kind;
    std::int16_t entry = 0;
    double value = 0;
};

// An edit takes the old point out and puts the new value in its ordered place: entry 1 of 0, 100,
// 200, 300 set to 250 gives 0, 200, 250, 300. The start and the end can't move, so an edit of
// either adds a point instead, and a delete of the end takes the point before it.
TEST(SplitsTest, EditsKeepEverySplitPointInOrderWithTheEndAtTheTrackLength) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> start;
        std::vector<Step> steps;
        std::vector<std::int32_t> saved;
    };
    const Case cases[] = {
        {"edit after add",
         {0, 100, 200, kLength},
         {{Step::Add, 0, 300}, {Step::Edit, 1, 150}},
         {0, 150, 200, 300, kLength}},
        {"edit after clear and two adds",
         {0, 100, 200, kLength},
         {{Step::Clear}, {Step::Add, 0, 500}, {Step::Add, 0, 700}, {Step::Edit, 1, 600}},
         {0, 600, 700, kLength}},
        {"edit moves a point past others",
         {0, 100, 200, 300, kLength},
         {{Step::Edit, 1, 250}},
         {0, 200, 250, 300, kLength}},
        {"edit of the start places a split",
         {0, 400, kLength},
         {{Step::Edit, 0, 300}},
         {0, 300, 400, kLength}},
        {"edit of the end places a split", {0, 400, kLength}, {{Step::Edit, 2, 800}}, {0, 400, 800, kLength}},
        {"halves round to even",
         {0, kLength},
         {{Step::Add, 0, 100.5}, {Step::Add, 0, 101.5}},
         {0, 100, 102, kLength}},
        {"equal values both kept",
         {0, kLength},
         {{Step::Add, 0, 300}, {Step::Add, 0, 300}},
         {0, 300, 300, kLength}},
        {"track length accepted, 0 and beyond refused",
         {0, kLength},
         {{Step::Add, 0, kLength}, {Step::Add, 0, 0}, {Step::Add, 0, kLength + 1}},
         {0, kLength, kLength}},
        {"delete a point, the start refused",
         {0, 100, 200, kLength},
         {{Step::Delete, 1}, {Step::Delete, 0}},
         {0, 200, kLength}},
        {"delete of the end takes the last point",
         {0, 100, 200, kLength},
         {{Step::Delete, 3}},
         {0, 100, kLength}},
        {"restore gives the turn changes",
         {0, 5, kLength},
         {{Step::Clear}, {Step::Restore}},
         {0, 150, 420, 700, kLength}},
        {"clear leaves start and end", {0, 100, 200, kLength}, {{Step::Clear}}, {0, kLength}},
    };
    for (const Case& c : cases) {
        core::TrackState t = trackWithSplits(c.start);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            // The results are dropped on purpose: some steps are meant to be refused, and the list
            // compared at the end shows that they changed nothing.
            case Step::Add: (void)AddSplit(t, s.value); break;
            case Step::Edit: (void)EditSplit(t, s.entry, s.value); break;
            case Step::Delete: (void)DeleteSplit(t, s.entry); break;
            case Step::Clear: ClearSplits(t); break;
            case Step::Restore: ReloadTrackSegments(t); break;
            }
            // While editing the end entry holds the track length.
            EXPECT_EQ(splitEntries(t).back(), kLength) << c.name;
        }
        EXPECT_EQ(splitEntries(t), c.saved) << c.name;
    }
}

// The count is one less than the number of entries, as it leaves out one of the two ends. It
// starts at 1 for start and end, and 126 points bring it to 127, that is 128 entries of 4 bytes:
// the 512 bytes of the header's split table.
TEST(SplitsTest, AddIsRefusedPast126SplitPointsSoTheListFitsTheHeader) {
    core::TrackState t = trackWithSplits({0, kLength});
    for (int i = 1; i <= kMaxSplitPoints; ++i) ASSERT_EQ(AddSplit(t, i), SplitEdit::Done) << i;
    EXPECT_EQ(t.TrackSplitCount, 127);
    EXPECT_EQ(AddSplit(t, 500), SplitEdit::Full);
    // Editing the start adds a point, so it needs room just as an add does.
    EXPECT_EQ(EditSplit(t, 0, 500), SplitEdit::Full);
    EXPECT_EQ(t.TrackSplitCount, 127);
    // Entry 5 is a point within the list, whose edit needs no more room, so the full list is no
    // obstacle; 2,000 is refused because it lies past the track length of 1,000.
    EXPECT_EQ(EditSplit(t, 5, 2000), SplitEdit::OutOfRange);
}

class SaveSplitsTest : public ::testing::Test {
protected:
    // A track map file of the current layout: the header with its magic, a split table
    // holding 9s beyond what is written, and three points.
    std::string writeMap(const std::string& name, bool magic = true) {
        // 4,096 header bytes and three points of 30 bytes each. Without the magic the rest of the
        // file is the same, so the two kinds differ in nothing else.
        std::vector<std::uint8_t> bytes(4096 + 3 * 30, 0x20);
        if (magic) {
            const std::string m = "ZAQ Track Header";
            std::copy(m.begin(), m.end(), bytes.begin());
        }
        // The table is 128 entries of 4 bytes. The 9s show up any write past the end of the list,
        // which bytes of zero could hide.
        for (std::size_t i = 592; i < 592 + 512; ++i) bytes[i] = 9;
        // Each point byte differs from its neighbours, so points that were moved or overwritten
        // would show in the comparison.
        for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
        const std::string path = dir.file(name);
        EXPECT_TRUE(platform::writeFileAt(path, 0, bytes).ok());
        return path;
    }
    // Reads four bytes, lowest first: E8 03 00 00 gives 232 + 3 x 256 = 1,000. The top byte is
    // shifted as unsigned because a value of 128 or more would not fit a signed int. `at` + 3 must
    // lie within the bytes.
    static std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
        return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                         static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
    test_support::ScratchDir dir;
};

TEST_F(SaveSplitsTest, SaveWritesTheOrderedListIntoTheHeaderOfTheTrackFileAndNothingElse) {
    const std::string path = writeMap("OVAL.MAP");
    const auto before = platform::readFile(path);
    ASSERT_TRUE(before.ok());
    // Out of order and with 0 where the end belongs, so the save itself has to sort the points and
    // set the last entry to the track length, both in the track and in the file.
    core::TrackState t = trackWithSplits({0, 300, 100, 0});
    std::copy_n(before->begin(), t.TrackHeader.size(), t.TrackHeader.begin());  // as the load reads it
    TrackHeaderBytes opened = t.TrackHeader;  // the editor opened on the header, then edited the list
    ASSERT_TRUE(SaveNewSplits(t, opened, path).ok());
    EXPECT_EQ(splitEntries(t), (std::vector<std::int32_t>{0, 100, 300, kLength}));
    const auto after = platform::readFile(path);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->size(), before->size());
    // The count is a 16-bit value, low byte first: 3 for the four entries 0, 100, 300 and 1,000.
    EXPECT_EQ((*after)[590], 3);
    EXPECT_EQ((*after)[591], 0);
    EXPECT_EQ(i32At(*after, 592), 0);
    EXPECT_EQ(i32At(*after, 596), 100);
    EXPECT_EQ(i32At(*after, 600), 300);
    EXPECT_EQ(i32At(*after, 604), kLength);
    for (std::size_t i = 0; i < after->size(); ++i) {
        // What the save may change: 2 bytes of count at 590 and four entries of 4 bytes from 592,
        // which end before 608. The 9s after them have to stay.
        if (i >= 590 && i < 608) continue;
        ASSERT_EQ((*after)[i], (*before)[i]) << "byte " << i;
    }
}

TEST_F(SaveSplitsTest, SaveIsRefusedWithoutTheLoadedTracksOwnFileAndCreatesNone) {
    core::TrackState t = trackWithSplits({0, 300, kLength});
    TrackHeaderBytes opened = splitBaseOf(t);
    EXPECT_FALSE(SaveNewSplits(t, opened, "").ok());
    const std::string gone = dir.file("GONE.MAP");
    EXPECT_FALSE(SaveNewSplits(t, opened, gone).ok());
    EXPECT_FALSE(std::filesystem::exists(gone));
    const std::string old = writeMap("OLD.MAP", false);
    const auto before = platform::readFile(old);
    EXPECT_FALSE(SaveNewSplits(t, opened, old).ok()) << "a file of the older layout has no split table";
    EXPECT_EQ(platform::readFile(old).value(), before.value());
    // A list of one entry has a start but no end, so there is no split to save; the file given
    // here does have the magic.
    core::TrackState none = trackWithSplits({0});
    EXPECT_FALSE(SaveNewSplits(none, opened, writeMap("NONE.MAP")).ok());
}

}  // namespace
}  // namespace analysis::track
