#pragma once
// The shift lamp table: the RPM at which each of the five shift lamps lights in each of the
// seven gears, edited as a grid of texts with copy, paste, fill and offset over a range.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/features/logging_table.h"
#include "shared/car_config.h"

namespace config::features {

inline constexpr int kGears = 7;
inline constexpr int kLamps = 5;
/// Cell texts by gear (row) and lamp (column).
using LampGrid = std::array<std::array<std::string, kLamps>, kGears>;
/// The stored thresholds in RPM by lamp and gear, as the car record holds them.
using ShiftLampTable = decltype(shared::CarConfig::ShiftLamps);

/// A range of cells, inclusive, in grid order (rows are gears, columns lamps).
struct CellRange {
    int Row = 0, Column = 0, EndRow = 0, EndColumn = 0;
};

LampGrid loadShiftLamps(const ShiftLampTable& thresholds);
/// True for an empty text, "-", ".", "-." and numbers: what the cell editor lets stand.
bool IsPartialNumber(std::string_view text);
/// An edit committed into its cell: the shortest text of its number ("", "-", "." give "0").
std::string committedCellText(std::string_view text);
/// The cells of a range as clipboard text: cells joined by tabs, rows by carriage returns.
std::string copyCells(const LampGrid& grid, const CellRange& range);
/// Clipboard text put into the grid from the range's first cell; what lies beyond the text or
/// the grid stays.
void pasteCells(LampGrid& grid, const CellRange& range, std::string_view text);
/// Every cell from the current cell to the range's end takes the value (as a 32-bit float).
void fillCells(LampGrid& grid, const CellRange& range, float value);
/// Every cell of the range takes its own value plus the offset.
void offsetCells(LampGrid& grid, const CellRange& range, float offset);
/// OK: the thresholds stored. A cell left as loaded keeps its stored word; a value changed in
/// the grid outside 0..32767 RPM (the stored word's range) is refused before anything is stored.
std::optional<Refusal> storeShiftLamps(const LampGrid& grid, ShiftLampTable& thresholds);

}  // namespace config::features
