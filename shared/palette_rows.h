#pragma once
// Rows of the palette editor: two columns of ten, each a label and a colour swatch.

#include <cstddef>
#include <string>

#include "shared/palette.h"

namespace shared {

/// "03 .. red": the index with two digits, " .. " and the colour's name.
std::string paletteRowLabel(std::size_t index, ColorValue colour);

/// Position of row `index` in twips: rows 0..9 one under another, each the label height plus
/// 40 twips below the one before; rows 10..19 likewise, 2300 twips to the right.
struct PaletteRowPosition {
    int left = 0;
    int top = 0;
};
PaletteRowPosition paletteRowPosition(std::size_t index, int firstLeft, int firstTop, int labelHeight);

}  // namespace shared
