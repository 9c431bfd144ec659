/*
 * Follows shift lamp thresholds from typed text to stored bytes. loadShiftLamps turns the record's
 * signed words into a grid of strings, the tests edit cells directly or through the range
 * commands, and storeShiftLamps writes the grid back or returns a refusal. The two sides index in
 * opposite order: the grid takes gear first, then lamp, the record lamp first, then gear.
 */
#include "config/features/shift_lamps.h"

#include <gtest/gtest.h>

namespace config::features {
namespace {

TEST(ShiftLamps, EditorTextsAndCommits) {
    for (const char* t : {"", "-", ".", "-.", "5", "12.5", "-3"}) EXPECT_TRUE(IsPartialNumber(t)) << t;
    for (const char* t : {"x", "5x", "--", "1.2.3"}) EXPECT_FALSE(IsPartialNumber(t)) << t;
    // Text accepted while typing may hold no digit yet, so committing a lone sign or point has to
    // yield a number, 0.
    EXPECT_EQ(committedCellText("-"), "0");
    EXPECT_EQ(committedCellText("."), "0");
    EXPECT_EQ(committedCellText("-."), "0");
    EXPECT_EQ(committedCellText("0012.50"), "12.5");
}

TEST(ShiftLamps, ThresholdsAreStoredRoundedHalfToEven) {
    shared::CarConfig record;
    LampGrid grid = loadShiftLamps(record.ShiftLamps);
    // Two halves pin the rounding: 12345.5 goes up to 12346 and 12344.5 down to 12344, so neither
    // truncation nor rounding half up would pass.
    grid[0][0] = "12345.5";
    grid[6][4] = "12344.5";
    grid[2][1] = "8000";
    ASSERT_FALSE(storeShiftLamps(grid, record.ShiftLamps));
    const auto bytes = record.toBytes();
    auto word = [&](std::size_t lamp, std::size_t gear) {
        // A lamp takes 14 bytes, seven gears of two bytes, low byte first: lamp 4, gear 6 is at
        // 0x9B8 + 56 + 12 = 0x9FC.
        const std::size_t at = 0x9B8 + 14 * lamp + 2 * gear;
        return bytes[at] | (bytes[at + 1] << 8);
    };
    EXPECT_EQ(word(0, 0), 12346);
    EXPECT_EQ(word(4, 6), 12344);
    EXPECT_EQ(word(1, 2), 8000);
    EXPECT_EQ(loadShiftLamps(record.ShiftLamps)[2][1], "8000");
}

// The standard dash stores a typed 70000 as the word 0xFFFF, which the table shows as -1 and
// saves back as it is; a value typed in the table must fit 0 to 32767 RPM.
TEST(ShiftLamps, StoredWordsRoundTripAndOnlyTypedValuesAreChecked) {
    struct Case {
        const char* name;
        std::int16_t stored;  // the word of lamp 4, 6th gear
        const char* typed;    // typed into that cell; null: left as loaded
        bool refused;
        std::int16_t after;
    };
    const Case cases[] = {
        {"0xFFFF left as loaded", -1, nullptr, false, -1},
        {"0x8000 left as loaded", -32768, nullptr, false, -32768},
        {"0xFFFF typed again as shown", -1, "-1", false, -1},
        {"typed 32768", 9000, "32768", true, 9000},
        {"typed 70000", 9000, "70000", true, 9000},
        {"typed -1", 9000, "-1", true, 9000},
        {"typed 32767", -1, "32767", false, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared::CarConfig record;
        record.ShiftLamps[3][5] = c.stored;
        LampGrid grid = loadShiftLamps(record.ShiftLamps);
        EXPECT_EQ(grid[5][3], std::to_string(c.stored)) << "stored words show as signed numbers";
        if (c.typed) grid[5][3] = c.typed;
        // A valid edit beside the one under test: a refusal must keep this one out of the record
        // too, so its word stays 0.
        grid[0][0] = "100";
        const auto refused = storeShiftLamps(grid, record.ShiftLamps);
        ASSERT_EQ(refused.has_value(), c.refused);
        if (refused) {
            EXPECT_NE(refused->Text.find("6th"), std::string::npos);
        }
        EXPECT_EQ(record.ShiftLamps[3][5], c.after);
        EXPECT_EQ(record.ShiftLamps[0][0], c.refused ? 0 : 100);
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

    // The one-cell range gives only the top left corner; the text decides how far the paste
    // reaches. Its closing line break adds no row, so row 4 keeps its 0.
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
