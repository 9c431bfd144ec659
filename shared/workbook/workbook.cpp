/*
 * Stores a sheet's cells sparsely and turns CSV text into such a sheet. readCsvWorkbook loads the
 * file and hands its bytes to parseCsv, which walks them once and stores each field through
 * setCell. Empty texts are not stored there, and cell gives an empty text for whatever is absent.
 * numberCellText sets how number cells of the other formats are worded.
 */
#include "shared/workbook/workbook.h"

#include <cmath>

#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace shared::workbook {

std::string Sheet::cell(std::int32_t row, std::int32_t column) const {
    auto it = Cells.find({row, column});
    return it == Cells.end() ? std::string() : it->second;
}

// Storing an empty text removes the cell, so equal sheets have equal maps however they were
// filled.
void Sheet::setCell(std::int32_t row, std::int32_t column, std::string text) {
    if (text.empty()) {
        Cells.erase({row, column});
    } else {
        Cells[{row, column}] = std::move(text);
    }
}

std::string numberCellText(double value) {
    // 2.0 becomes "2", while 0.5 goes to cstr. The bound keeps the cast within long long.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    return platform::cstr(value);
}

Sheet parseCsv(std::string_view text, std::string name) {
    Sheet sheet;
    sheet.Name = std::move(name);
    std::int32_t row = 1;
    std::int32_t column = 1;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        sheet.setCell(row, column, field);
        field.clear();
        fieldStarted = false;
        ++column;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote adds one quote and skips its twin; a single one closes the
                // quoted part.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // Only a quote that opens the field is special: 5" keeps its quote as text.
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, so it does not add a blank row.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endField();
            ++row;
            column = 1;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Closes a last row that has no line end.
    if (fieldStarted || !field.empty()) endField();
    return sheet;
}

platform::Result<Workbook> readCsvWorkbook(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
        if (bytes.code() == platform::ErrorCode::NotFound)
            return platform::Result<Workbook>::fail(bytes.code(), "Unable to open file " + path);
        return platform::Result<Workbook>::fail(bytes.code(),
                                                "Unable to read file " + path + "\n" + bytes.message());
    }
    Workbook book;
    book.Sheets.push_back(
        parseCsv(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    return book;
}

}  // namespace shared::workbook
