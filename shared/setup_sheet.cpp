/*
 * Moves setup sheet values between car configuration records and text, and handles the sheet's
 * clipboard and printed forms. Each field row carries a function that locates its field in a given
 * record, and reading and storing act on whichever variant alternative it returns. sheetProperties
 * turns a list of rows and a record into captions and values, which printSheet then prints.
 */
#include "shared/setup_sheet.h"

#include <cstdlib>

#include "platform/core/cp1252.h"
#include "platform/ui/text_page.h"

namespace shared {
namespace {

using Kind = SheetRow::Kind;

}  // namespace

std::string sheetCaption(const SheetRow& row) {
    if (row.kind == Kind::Section) return " +   " + std::string(row.caption);
    return std::string(row.caption);
}

std::string formatScaled(std::int32_t stored, int scale) {
    const bool negative = stored < 0;
    // Widened to 64 bits first, because the magnitude of -2147483648 does not fit in 32. The sign
    // is kept apart since -5 / 100 is 0 and would lose it.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(stored));
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / scale);
    std::int64_t fraction = magnitude % scale;
    if (fraction == 0) return text;
    std::string digits;
    // Takes one digit per factor of ten in the scale, last digit first, so the scale must be a
    // power of ten. 1050 with scale 1000 leaves fraction 50, digits "050", and ends as "1.05".
    for (int s = scale; s > 1; s /= 10) {
        digits.insert(digits.begin(), static_cast<char>('0' + fraction % 10));
        fraction /= 10;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

// The row must not be a section, as its field function is called without a test. Bits 65535 give
// 65535 for an UnsignedWord row and -1 for a Word row; a text field gives 0.
std::int32_t storedWord(const CarConfig& record, const SheetRow& row) {
    // The row only locates its field: nothing is written through it here.
    const SheetField field = row.field(const_cast<CarConfig&>(record));
    std::uint16_t bits = 0;
    if (const auto* s = std::get_if<std::int16_t*>(&field)) bits = static_cast<std::uint16_t>(**s);
    if (const auto* u = std::get_if<std::uint16_t*>(&field)) bits = **u;
    return row.kind == Kind::UnsignedWord ? bits : static_cast<std::int16_t>(bits);
}

// A row whose field is a word is left untouched.
void storeSheetText(CarConfig& record, const SheetRow& row, std::string_view text) {
    const SheetField field = row.field(record);
    if (const auto* chars = std::get_if<std::span<char>>(&field))
        platform::storeText(*chars, std::string(platform::trimRight(text)));
}

void storeSheetWord(CarConfig& record, const SheetRow& row, std::int32_t word) {
    // Values outside 16 bits wrap: 70000 is stored as 4464, and -1 as 65535 or, in a signed field,
    // -1.
    const auto bits = static_cast<std::uint16_t>(word & 0xFFFF);
    const SheetField field = row.field(record);
    if (const auto* s = std::get_if<std::int16_t*>(&field)) **s = static_cast<std::int16_t>(bits);
    if (const auto* u = std::get_if<std::uint16_t*>(&field)) **u = bits;
}

SheetProperties sheetProperties(std::span<const SheetRow> rows, const CarConfig& record) {
    // The field functions need a non-const record, so they work on a copy and the caller's record
    // stays untouched.
    CarConfig copy = record;
    SheetProperties properties;
    for (std::size_t r = 0; r < rows.size() && r < properties.names.size(); ++r) {
        const auto& row = rows[r];
        properties.names[r] = sheetCaption(row);
        if (row.kind == Kind::Text) {
            const SheetField field = row.field(copy);
            // std::get throws if a Text row's function returns a word pointer, so the kind and the
            // field type must agree.
            properties.values[r] = platform::fetchText(std::get<std::span<char>>(field));
        } else if (row.kind != Kind::Section) {
            properties.values[r] = formatScaled(storedWord(copy, row), row.scale);
        }
    }
    return properties;
}

// A section without members gives a last row below the first: {5, 4} for row 4, so a loop from
// first to last runs zero times.
std::pair<int, int> sectionMembers(std::span<const SheetRow> rows, int sectionRow) {
    int last = sectionRow;
    while (static_cast<std::size_t>(last + 1) < rows.size() &&
           rows[static_cast<std::size_t>(last + 1)].kind != Kind::Section) {
        ++last;
    }
    return {sectionRow + 1, last};
}

std::string cellsText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += '\r';
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) text += '\t';
            text += rows[r][c];
        }
    }
    return text;
}

std::vector<std::vector<std::optional<std::string>>> cellsOfText(std::string_view text, std::size_t rows,
                                                                 std::size_t columns) {
    std::vector<std::vector<std::optional<std::string>>> cells(
        rows, std::vector<std::optional<std::string>>(columns));
    std::size_t r = 0;
    std::size_t c = 0;
    std::string cell;
    bool any = false;
    // Cells outside the block are dropped, but the counters still advance, so later cells keep
    // their places.
    const auto put = [&] {
        if (r < rows && c < columns) cells[r][c] = cell;
        cell.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        any = true;
        if (ch == '\t') {
            put();
            ++c;
        } else if (ch == '\r' || ch == '\n') {
            put();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++r;
            c = 0;
            any = false;
        } else {
            cell += ch;
        }
    }
    // A row end at the close of the text starts no further row. For two rows of two cells, "1",
    // tab, carriage return, "2" gives "1" and an empty text, then "2" and none.
    if (any) put();
    return cells;
}

void printSheet(platform::ui::DrawSurface& printer, double topTwips, std::string_view carText,
                const SheetProperties& properties, const std::function<void()>& newPage) {
    // Only the size of the printer's current font is changed; neither the font nor the colour is
    // set back here afterwards.
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
    platform::ui::TextPage page(printer, topTwips, newPage);
    page.at(5, "Setup Sheet :");
    page.at(20, "Car : " + std::string(carText));
    page.endLine();
    page.endLine();
    for (std::size_t i = 0; i < properties.names.size(); ++i) {
        page.at(5, std::string(platform::trimRight(properties.names[i])));
        page.at(25, std::string(platform::trimRight(properties.values[i])));
        page.endLine();
    }
}

}  // namespace shared
