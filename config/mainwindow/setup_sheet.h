#pragma once
// The setup sheet's rules: the 34 rows of the property grid (four sections of descriptive car
// data), their values as the grid shows them, checking and storing typed values back into the
// car configuration record, and the sheet's printout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"

namespace config::mainwindow {

inline constexpr int kSheetRows = 34;
inline constexpr int kSheetProperties = 65;
inline constexpr int kLcuNumberRow = 5;
inline constexpr std::string_view kSetupSheetTitle = "Setup Sheet";

struct SheetRow {
    enum class Kind { Section, Text, Word, UnsignedWord } kind;
    std::string_view caption;  // section rows: the section name
    std::size_t offset = 0;    // in the stored record
    std::size_t width = 0;     // text width in characters
    int scale = 1;
    /// Shown but never stored ("LCU #": the save clears the logger-state words).
    bool readOnly = false;
};

/// The grid's rows 0..33 in order.
const std::array<SheetRow, kSheetRows>& sheetRows();

/// The caption column: section rows " +" + three blanks + the name, others the caption.
std::string sheetCaption(const SheetRow& row);
/// A stored word as shown: divided by its scale as plain decimal text without trailing zeros.
std::string formatScaled(std::int32_t stored, int scale);

/// Names and values of rows 0..64 as the sheet fills them from a record (34..64 empty).
struct SheetProperties {
    std::array<std::string, kSheetProperties> names;
    std::array<std::string, kSheetProperties> values;
};
SheetProperties UpdateProperties2(const shared::CarConfig& record);

/// A value that does not fit its row: the row, its caption and the range it must lie in.
struct SheetProblem {
    int row = 0;
    std::string message;
};

/// Checks every value row of column 1 (values[row]) before anything is stored: the first
/// word whose scaled value falls outside its range is named with that range.
std::optional<SheetProblem> checkSheetValues(const std::vector<std::string>& values);

/// Stores column 1 into the record (texts cut and blank-padded, words scaled and rounded
/// halves to even); refuses the whole sheet, storing nothing, when a value is out of range.
platform::Status SaveProperties2(const std::vector<std::string>& values, shared::CarConfig& record);

/// The clipboard text of a block of cells: the cells of a row joined by tabs, the rows by
/// carriage returns.
std::string cellsText(const std::vector<std::vector<std::string>>& rows);
/// The cells of a clipboard text of that layout (a line feed after a carriage return, or
/// alone, also ends a row), cut to `rows` rows of `columns` cells; missing cells are none.
std::vector<std::vector<std::optional<std::string>>> cellsOfText(std::string_view text, std::size_t rows,
                                                                 std::size_t columns);

/// The sheet's printout: 8 points, black, from 1,200 twips below the top; "Setup Sheet :" and
/// "Car : " + number, an empty line, then names at column 5 and values at column 25.
void PrintSetup(platform::ui::DrawSurface& printer, std::string_view carNumber,
                const SheetProperties& properties, const std::function<void()>& newPage = {});

}  // namespace config::mainwindow
