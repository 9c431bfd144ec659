/*
 * Turns a palette index into its editor row's label and grid position.
 */
#include "shared/palette_rows.h"

#include <cstdio>

namespace shared {

std::string paletteRowLabel(std::size_t index, ColorValue colour) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02zu", index);
    return std::string(digits) + " .. " + GetColorName(colour);
}

PaletteRowPosition paletteRowPosition(std::size_t index, int firstLeft, int firstTop, int labelHeight) {
    // Index 13 with label height 200 is row 3, column 1: 720 twips down, 2300 right.
    const int row = static_cast<int>(index % 10);
    const int column = static_cast<int>(index / 10);
    return {firstLeft + 2300 * column, firstTop + row * (labelHeight + 40)};
}

}  // namespace shared
