/*
 * Edits the shift lamp thresholds as a grid of texts and writes them back to the table.
 * loadShiftLamps fills the grid, the cell functions change its texts without checking any RPM
 * range, and storeShiftLamps does that check at the end. The grid is indexed by gear and then
 * lamp, the table by lamp and then gear, so each passage between the two swaps the indexes.
 */
#include "config/features/shift_lamps.h"

#include <algorithm>
#include <vector>

#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// Narrowing to float first keeps the text to the digits a 32-bit value carries.
std::string floatText(double value) { return platform::cstr(static_cast<float>(value)); }

// Calls `each` on the cells of a range whose corners may come in either order. The part outside
// the grid is skipped: rows 5 to 9 become 5 and 6.
template <class Each>
void forRange(LampGrid& grid, const CellRange& range, Each each) {
    const int lastRow = std::min(std::max(range.Row, range.EndRow), kGears - 1);
    const int lastColumn = std::min(std::max(range.Column, range.EndColumn), kLamps - 1);
    for (int r = std::max(std::min(range.Row, range.EndRow), 0); r <= lastRow; ++r) {
        for (int c = std::max(std::min(range.Column, range.EndColumn), 0); c <= lastColumn; ++c)
            each(grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
}

// Empty parts are kept, so n separators give n + 1 parts and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(by);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

LampGrid loadShiftLamps(const ShiftLampTable& thresholds) {
    LampGrid grid;
    for (std::size_t lamp = 0; lamp < kLamps; ++lamp) {
        for (std::size_t gear = 0; gear < kGears; ++gear)
            grid[gear][lamp] = std::to_string(thresholds[lamp][gear]);
    }
    return grid;
}

bool IsPartialNumber(std::string_view text) {
    // These are the beginnings of a number, which cdbl is not asked about; refusing them would
    // stop the user from typing "-5" or ".5".
    if (text.empty() || text == "-" || text == "." || text == "-.") return true;
    return platform::cdbl(text).has_value();
}

std::string committedCellText(std::string_view text) { return platform::cstr(platform::Val(text)); }

std::string copyCells(const LampGrid& grid, const CellRange& range) {
    std::string text;
    const int r0 = std::min(range.Row, range.EndRow), r1 = std::max(range.Row, range.EndRow);
    const int c0 = std::min(range.Column, range.EndColumn), c1 = std::max(range.Column, range.EndColumn);
    for (int r = r0; r <= r1 && r < kGears; ++r) {
        // Separators go before every row and cell but the first, so the text has no closing line
        // end.
        if (r > r0) text += '\r';
        for (int c = c0; c <= c1 && c < kLamps; ++c) {
            if (c > c0) text += '\t';
            text += grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        }
    }
    return text;
}

void pasteCells(LampGrid& grid, const CellRange& range, std::string_view text) {
    std::string normal(text);
    // Dropping line feeds turns CR LF into the lone carriage return that copyCells writes, so both
    // forms split alike.
    normal.erase(std::remove(normal.begin(), normal.end(), '\n'), normal.end());
    const int r0 = std::min(range.Row, range.EndRow), c0 = std::min(range.Column, range.EndColumn);
    const auto rows = split(normal, '\r');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = r0 + static_cast<int>(i);
        if (r < 0 || r >= kGears) break;
        // Only the last row is passed over when empty. An empty row further up still writes an
        // empty text into its first cell.
        if (rows[i].empty() && i + 1 == rows.size()) break;  // a closing line end
        const auto cells = split(rows[i], '\t');
        for (std::size_t j = 0; j < cells.size(); ++j) {
            const int c = c0 + static_cast<int>(j);
            if (c < 0 || c >= kLamps) break;
            // With the first cell at row 1, column 2, the text "a", tab, "b", return, "c" fills
            // (1,2), (1,3) and (2,2). The texts go in as they are, not converted to numbers.
            grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = std::string(cells[j]);
        }
    }
}

void fillCells(LampGrid& grid, const CellRange& range, float value) {
    const std::string text = floatText(value);
    forRange(grid, range, [&](std::string& cell) { cell = text; });
}

void offsetCells(LampGrid& grid, const CellRange& range, float offset) {
    forRange(grid, range,
             [&](std::string& cell) { cell = floatText(static_cast<float>(platform::Val(cell)) + offset); });
}

std::optional<Refusal> storeShiftLamps(const LampGrid& grid, ShiftLampTable& thresholds) {
    static const char* const gears[kGears] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};
    // A cell that still shows its stored word (as a signed number) keeps it, whatever it is;
    // only a value changed in the grid must fit the RPM range.
    const LampGrid stored = loadShiftLamps(thresholds);
    // Compares texts, not numbers, against a snapshot taken before any write, so the second pass
    // picks the same cells as the first. A stored -1 shows as "-1" and is kept if left alone, but
    // typing "-2" is refused.
    const auto changed = [&](std::size_t gear, std::size_t lamp) {
        return grid[gear][lamp] != stored[gear][lamp];
    };
    // All changed cells are checked before the first one is written, so a refusal leaves the whole
    // table as it was.
    for (std::size_t gear = 0; gear < kGears; ++gear) {
        for (std::size_t lamp = 0; lamp < kLamps; ++lamp) {
            if (!changed(gear, lamp)) continue;
            // The range applies to the rounded value: 32767.4 passes as 32767, while 32767.5
            // rounds to 32768 and is refused.
            const double v = platform::roundHalfEven(platform::Val(grid[gear][lamp]));
            if (v < 0 || v > 32767) {
                return Refusal{"Shift Lamps", "RPM " + std::to_string(lamp + 1) + " of the " + gears[gear] +
                                                  " gear lies outside 0 to 32767 RPM"};
            }
        }
    }
    for (std::size_t gear = 0; gear < kGears; ++gear) {
        for (std::size_t lamp = 0; lamp < kLamps; ++lamp) {
            if (changed(gear, lamp))
                thresholds[lamp][gear] = shared::UnsignedToWord(platform::Val(grid[gear][lamp]));
        }
    }
    return std::nullopt;
}

}  // namespace config::features
