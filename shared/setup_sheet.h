#pragma once
// The setup sheet's common rules, for the configuration program's sheet of a car and the
// analysis program's sheet of an outing: a two-column grid of captions and values in
// collapsible sections, each value row one field of the car configuration record image (the
// car file, or the header of a logger data file), the clipboard form of a block of cells and
// the sheet's printout. Each program keeps its own rows and its own rules for storing values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"

namespace shared {

/// Entries of the caption and value tables; the rows past a sheet's last row stay empty.
inline constexpr int kSheetProperties = 65;
inline constexpr std::string_view kSetupSheetTitle = "Setup Sheet";

/// One grid row: a section heading, or a field of the record image.
struct SheetRow {
    enum class Kind { Section, Text, Word, UnsignedWord } kind;
    std::string_view caption;  // section rows: the section name
    std::size_t offset = 0;    // in the stored image
    std::size_t width = 0;     // text width in characters
    int scale = 1;             // shown value = stored value / scale
    /// Shown but never stored.
    bool readOnly = false;
    /// Stored only when the whole text reads as a number (else the field keeps its value).
    bool wholeNumber = false;
};

/// The caption column: section rows " +" + three blanks + the name, others the caption.
std::string sheetCaption(const SheetRow& row);
/// A stored word as shown: divided by its scale as plain decimal text without trailing zeros
/// (1234 with scale 1000 gives "1.234", -5 with scale 100 "-0.05").
std::string formatScaled(std::int32_t stored, int scale);

/// Captions and values of rows 0..64 as a sheet fills them (rows past the sheet empty).
struct SheetProperties {
    std::array<std::string, kSheetProperties> names;
    std::array<std::string, kSheetProperties> values;
};
/// The captions and values of `rows` from a record: texts without trailing blanks, words
/// scaled, section rows with an empty value.
SheetProperties sheetProperties(std::span<const SheetRow> rows, const CarConfig& record);

/// The first and last member row of the section that heads row `sectionRow`: the rows after
/// it up to the next section or the end.
std::pair<int, int> sectionMembers(std::span<const SheetRow> rows, int sectionRow);

/// The word of a Word or UnsignedWord row in an image, signed or unsigned as the row says.
std::int32_t storedWord(std::span<const std::uint8_t> image, const SheetRow& row);
/// Stores a text row's value into an image: trailing blanks removed, left-aligned, padded
/// with blanks or cut to the field's width.
void storeSheetText(std::vector<std::uint8_t>& image, const SheetRow& row, std::string_view text);
/// Stores the low 16 bits of a word row's value into an image.
void storeSheetWord(std::vector<std::uint8_t>& image, const SheetRow& row, std::int32_t word);

/// The clipboard text of a block of cells: the cells of a row joined by tabs, the rows by
/// carriage returns.
std::string cellsText(const std::vector<std::vector<std::string>>& rows);
/// The cells of a clipboard text of that layout (a line feed after a carriage return, or
/// alone, also ends a row), cut to `rows` rows of `columns` cells; missing cells are none.
std::vector<std::vector<std::optional<std::string>>> cellsOfText(std::string_view text, std::size_t rows,
                                                                 std::size_t columns);

/// The sheet's printout: 8 points, black, from `topTwips` below the top; "Setup Sheet :" at
/// column 5 and "Car : " + `carText` at column 20, an empty line, then each caption at column
/// 5 and its value at column 25 (both without trailing blanks), one line per entry 0..64.
void printSheet(platform::ui::DrawSurface& printer, double topTwips, std::string_view carText,
                const SheetProperties& properties, const std::function<void()>& newPage = {});

}  // namespace shared
