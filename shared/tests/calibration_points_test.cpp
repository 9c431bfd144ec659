// Point edits of the calibration window and the calibration as clipboard text.
#include <gtest/gtest.h>

#include "shared/calibration_points.h"

namespace {

using shared::AnalogCalibration;

// Gives each point its own index as engineering value, so a test can tell which point moved where.
// The list must not exceed the 13 slots, as nothing here checks the index.
AnalogCalibration withRaw(std::initializer_list<int> raws) {
    AnalogCalibration c;
    int i = 0;
    for (int r : raws) {
        c.RawPoints[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(r);
        c.EngPoints[static_cast<std::size_t>(i)] = static_cast<float>(i);
        ++i;
    }
    return c;
}

TEST(CalibrationPoints, LastPointIsTheLastStrictRise) {
    struct Case {
        std::initializer_list<int> raws;
        int k;
    };
    // The result is the last index whose raw count exceeds the one before it. In {300, 100, 400}
    // the early fall doesn't matter, since 400 > 100 at index 2; in {0, 100, 100} the equal count
    // is no rise, so index 1 remains.
    const Case cases[] = {{{0}, 0}, {{0, 100, 200, 0, 0}, 2}, {{0, 100, 100}, 1}, {{300, 100, 400}, 2}};
    for (const auto& c : cases) {
        auto cal = withRaw(c.raws);
        // A stale count that no case expects, so the check below proves that the call stores its
        // result in the record as well as returning it.
        cal.PointCount = 9;
        EXPECT_EQ(shared::GetMaxBitPosition(cal), c.k);
        EXPECT_EQ(cal.PointCount, c.k);  // also when it stays 0
    }
}

TEST(CalibrationPoints, InsertSortsAndAFullTableTakesNoMore) {
    auto cal = withRaw({0, 1000, 3000});
    // The 2 is the index of the last point, not the place to insert at. The raw count decides the
    // place: 2000 goes between 1000 and 3000, and 3000 moves up to index 3.
    shared::InsertCalValue(cal, 2, 2000, 9.0f);
    EXPECT_EQ(cal.RawPoints[2], 2000);
    EXPECT_EQ(cal.EngPoints[2], 9.0f);
    EXPECT_EQ(cal.RawPoints[3], 3000);
    EXPECT_EQ(shared::GetMaxBitPosition(cal), 3);

    // An equal last count is stored behind it but falls outside the list.
    shared::InsertCalValue(cal, 3, 3000, 1.0f);
    EXPECT_EQ(shared::GetMaxBitPosition(cal), 3);

    auto full = withRaw({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const auto before = full.RawPoints;
    // Last index 12 means all 13 slots are taken. 4095 would sort behind the rest, into a slot
    // that doesn't exist, so the table must stay as it was.
    shared::InsertCalValue(full, 12, 4095, 1.0f);
    EXPECT_EQ(full.RawPoints, before);
    EXPECT_EQ(shared::clampRawCount(5000), 4095);
    EXPECT_EQ(shared::clampRawCount(-3), 0);
    EXPECT_EQ(shared::clampRawCount(2.5), 2);
}

TEST(CalibrationPoints, DeleteMovesLaterPointsDownAndKeepsTheLastOne) {
    auto cal = withRaw({100, 200});
    // Arguments are the last index, then the index to delete. Raw count and value must move
    // together, so slot 0 ends up with 200 and its value 1.
    EXPECT_TRUE(shared::DeleteCalValue(cal, 1, 0));
    EXPECT_EQ(cal.RawPoints[0], 200);
    EXPECT_EQ(cal.EngPoints[0], 1.0f);
    // The slot that became free is zeroed, so it can't count as a further rise.
    EXPECT_EQ(cal.RawPoints[1], 0);
    EXPECT_EQ(cal.EngPoints[1], 0.0f);
    // Last index 0 means a single point is left, and that one can't be deleted.
    EXPECT_FALSE(shared::DeleteCalValue(cal, 0, 0));
}

TEST(CalibrationPoints, CopiedTextPastesBackToTheSamePoints) {
    AnalogCalibration cal;
    cal.RawPoints[0] = 0;
    cal.EngPoints[0] = -0.5f;
    cal.RawPoints[1] = 4095;
    cal.EngPoints[1] = 12.25f;
    const std::string text = shared::calibrationText(cal, 1);
    // Each number that isn't negative has a blank where the sign would be, a fraction below one
    // has no leading zero, a tab parts the pair and a CR ends it. Both values are exact in binary,
    // so the comparison after pasting can be exact too.
    EXPECT_EQ(text, " 0\t-.5\r 4095\t 12.25\r");
    auto pasted = shared::parseCalibrationText(text);
    ASSERT_TRUE(pasted.ok());
    ASSERT_EQ(pasted->size(), 2u);
    EXPECT_EQ((*pasted)[1].Raw, 4095);
    EXPECT_EQ((*pasted)[1].Value, 12.25f);
}

TEST(CalibrationPaste, FormsTheTextMayTake) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<int, float>> want;
    };
    const Case cases[] = {
        {"tab form", "0\t0\r4095\t5\r", {{0, 0.0f}, {4095, 5.0f}}},
        {"spreadsheet lines", "0\t0\r\n4095\t5\r\n", {{0, 0.0f}, {4095, 5.0f}}},
        // The old paste failed half-way here, leaving point 1's raw count written and the
        // window neither redrawn nor marked changed.
        {"comma form without the last comma", "0,0,4095,5", {{0, 0.0f}, {4095, 5.0f}}},
        {"tab form without the last CR", "10\t1\r20\t2", {{10, 1.0f}, {20, 2.0f}}},
        {"halves round to even", "2.5\t1\r", {{2, 1.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = shared::parseCalibrationText(c.text);
        ASSERT_TRUE(got.ok()) << got.message();
        ASSERT_EQ(got->size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ((*got)[i].Raw, c.want[i].first);
            EXPECT_EQ((*got)[i].Value, c.want[i].second);
        }
    }
    std::string many;
    for (int i = 0; i < 20; ++i) many += std::to_string(i) + "\t1\r";
    // Pairs beyond the 13 slots are dropped without an error, unlike a pair that is out of range.
    EXPECT_EQ(shared::parseCalibrationText(many)->size(), 13u);
}

// The old paste wrote raw counts unchecked (5000 reached the logger) and wrote the pairs
// before a later one failed; now nothing is used unless every pair is sound.
TEST(CalibrationPaste, ABadPairRefusesTheWholePaste) {
    // The texts fail for different reasons: a count above 4095, a count below 0, no number at all,
    // and a value too large for a float. In the first two the leading pair is sound and must still
    // not be handed out.
    for (const char* text : {"0\t0\r5000\t5\r", "0,0,-1,5,", "no numbers here", "1\t1e300\r"}) {
        SCOPED_TRACE(text);
        auto got = shared::parseCalibrationText(text);
        EXPECT_FALSE(got.ok());
        EXPECT_FALSE(got.message().empty());
    }
    AnalogCalibration cal;
    cal.RawPoints[2] = 77;
    shared::replacePoints(cal, {{10, 1.0f}, {20, 2.0f}});
    EXPECT_EQ(cal.RawPoints[1], 20);
    EXPECT_EQ(cal.RawPoints[2], 77);  // later points keep theirs
}

}  // namespace
