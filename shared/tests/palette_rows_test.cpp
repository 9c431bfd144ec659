/*
 * Checks the text and place of a palette row: a two-digit index with the colour's name or
 * components, and columns of ten rows, 295 apart downwards and 2300 apart sideways.
 */
#include <gtest/gtest.h>

#include "shared/palette_rows.h"

namespace {

TEST(PaletteRows, LabelsAndColumns) {
    EXPECT_EQ(shared::paletteRowLabel(3, 255), "03 .. red");
    EXPECT_EQ(shared::paletteRowLabel(11, 8421632), "11 .. 000.129.128");
    auto first = shared::paletteRowPosition(0, 120, 300, 255);
    auto second = shared::paletteRowPosition(1, 120, 300, 255);
    auto tenth = shared::paletteRowPosition(9, 120, 300, 255);
    auto eleventh = shared::paletteRowPosition(10, 120, 300, 255);
    EXPECT_EQ(second.top - first.top, 295);
    EXPECT_EQ(tenth.top, 300 + 9 * 295);
    EXPECT_EQ(eleventh.top, first.top);
    EXPECT_EQ(eleventh.left, first.left + 2300);
}

}  // namespace
