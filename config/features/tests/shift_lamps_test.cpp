#include "config/features/shift_lamps.h"

#include <gtest/gtest.h>

namespace config::features {
namespace {

TEST(ShiftLamps, EditorTextsAndCommits) {
    for (const char* t : {"", "-", ".", "-.", "5", "12.5", "-3"}) EXPECT_TRUE(IsPartialNumber(t)) << t;
    for (const char* t : {"x", "5x", "--", "1.2.3"}) EXPECT_FALSE(IsPartialNumber(t)) << t;
    EXPECT_EQ(committedCellText("-"), "0");
    EXPECT_EQ(committedCellText("."), "0");
    EXPECT_EQ(committedCellText("-."), "0");
    EXPECT_EQ(committedCellText("0012.50"), "12.5");
}

TEST(ShiftLamps, ThresholdsAreStoredRoundedHalfToEven) {
    shared::CarConfig record;
    LampGrid grid = loadShiftLamps(record.ShiftLamps);
    grid[0][0] = "12345.5";
    grid[6][4] = "12344.5";
    grid[2][1] = "8000";
    ASSERT_FALSE(storeShiftLamps(grid, record.ShiftLamps));
    const auto bytes = record.toBytes();
    auto word = [&](std::size_t lamp, std::size_t gear) {
        const std::size_t at = 0x9B8 + 14 * lamp + 2 * gear;
        return bytes[at] | (bytes[at + 1] << 8);
    };
    EXPECT_EQ(word(0, 0), 12346);
    EXPECT_EQ(word(4, 6), 12344);
    EXPECT_EQ(word(1, 2), 8000);
    EXPECT_EQ(loadShiftLamps(record.ShiftLamps)[2][1], "8000");
}

TEST(ShiftLamps, ThresholdsBeyondTheWordAreRefusedNotWrapped) {
    for (const char* typed : {"32768", "70000", "-1"}) {
        SCOPED_TRACE(typed);
        shared::CarConfig record;
        record.ShiftLamps[3][5] = 9000;
        LampGrid grid = loadShiftLamps(record.ShiftLamps);
        grid[5][3] = typed;
        grid[0][0] = "100";
        const auto refused = storeShiftLamps(grid, record.ShiftLamps);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->Text.find("6th"), std::string::npos);
        EXPECT_EQ(record.ShiftLamps[3][5], 9000);
        EXPECT_EQ(record.ShiftLamps[0][0], 0);
    }
}

TEST(ShiftLamps, RangeCommandsWorkOnTheSelection) {
    LampGrid grid = loadShiftLamps(ShiftLampTable{});
    grid[0][0] = "1";
    grid[0][1] = "2";
    grid[1][0] = "3";
    grid[1][1] = "4";
    const CellRange square{0, 0, 1, 1};
    EXPECT_EQ(copyCells(grid, square), "1\t2\r3\t4");

    pasteCells(grid, {2, 3, 2, 3}, "7\t8\t9\r\n5\t6\r\n");
    EXPECT_EQ(grid[2][3], "7");
    EXPECT_EQ(grid[2][4], "8");  // "9" lies beyond the grid
    EXPECT_EQ(grid[3][3], "5");
    EXPECT_EQ(grid[4][3], "0");

    fillCells(grid, {5, 0, 6, 1}, 7500.25f);
    EXPECT_EQ(grid[6][1], "7500.25");
    EXPECT_EQ(grid[5][2], "0");
    offsetCells(grid, square, 100.0f);
    EXPECT_EQ(grid[1][1], "104");
    EXPECT_EQ(grid[2][0], "0");
}

}  // namespace
}  // namespace config::features
