// ".xls" workbooks through FreeXL, which reads BIFF8 (and older BIFF) compound files.
#include <freexl.h>

#include <memory>

#include "platform/core/file_util.h"
#include "shared/workbook/compound_file.h"
#include "shared/workbook/workbook.h"

namespace shared::workbook {

namespace {

// Closes the FreeXL handle on every way out of readXlsWorkbook; unique_ptr does not call it for a
// null handle.
struct XlsCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using XlsHandle = std::unique_ptr<const void, XlsCloser>;

constexpr unsigned int kMostXlsRows = 65536;
constexpr unsigned short kMostXlsColumns = 256;

// The number in brackets is the FreeXL result code, the only detail the message gives of what went
// wrong.
platform::Result<Workbook> fail(const std::string& path, int code) {
    return platform::Result<Workbook>::fail(
        platform::ErrorCode::BadFormat,
        "Unable to read workbook " + path + " (" + std::to_string(code) + ")");
}

// FreeXL hands dates and times over as text, so they are copied like strings. Cell types not
// listed, and null text pointers, give an empty text, which setCell does not store.
std::string cellText(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT: return std::to_string(value.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberCellText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? std::string(value.value.text_value) : std::string();
    default: return {};
    }
}

}  // namespace

platform::Result<Workbook> readXlsWorkbook(const std::string& path) {
    // FreeXL reads what an impossible compound file names from memory it never filled: such a
    // file is refused first.
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        if (bytes.code() == platform::ErrorCode::NotFound)
            return platform::Result<Workbook>::fail(platform::ErrorCode::NotFound,
                                                    "Unable to open file " + path);
        return platform::Result<Workbook>::fail(bytes.code(),
                                                "Unable to read workbook " + path + "\n" + bytes.message());
    }
    if (!possibleCompoundFile(*bytes)) return fail(path, FREEXL_INVALID_CFBF_HEADER);
    const void* raw = nullptr;
    int rc = freexl_open(path.c_str(), &raw);
    // Takes the handle before the result is looked at, so the returns below need no closing of
    // their own.
    XlsHandle handle(raw);
    // The file was there for readFile above but can be gone by now, so a missing file is reported
    // here in the same words.
    if (rc == FREEXL_FILE_NOT_FOUND) {
        return platform::Result<Workbook>::fail(platform::ErrorCode::NotFound, "Unable to open file " + path);
    }
    if (rc != FREEXL_OK) return fail(path, rc);
    unsigned int sheetCount = 0;
    rc = freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    if (rc != FREEXL_OK) return fail(path, rc);
    Workbook book;
    for (unsigned short s = 0; s < sheetCount; ++s) {
        Sheet sheet;
        const char* name = nullptr;
        // A sheet whose name cannot be had is still read, with an empty name.
        if (freexl_get_worksheet_name(handle.get(), s, &name) == FREEXL_OK && name) sheet.Name = name;
        // The dimensions and cell values below are those of the active sheet, so the selection has
        // to come first.
        rc = freexl_select_active_worksheet(handle.get(), s);
        if (rc != FREEXL_OK) return fail(path, rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        rc = freexl_worksheet_dimensions(handle.get(), &rows, &columns);
        if (rc != FREEXL_OK) return fail(path, rc);
        // A damaged dimension record can claim billions of rows, each of which would be
        // visited: no sheet of the format holds more than 65,536 rows of 256 columns.
        if (rows > kMostXlsRows || columns > kMostXlsColumns) {
            return platform::Result<Workbook>::fail(
                platform::ErrorCode::BadFormat,
                "Unable to read workbook " + path + ": sheet " + std::to_string(s + 1) + " claims " +
                    std::to_string(rows) + " rows and " + std::to_string(columns) + " columns");
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                // A cell FreeXL cannot give is left empty and does not fail the workbook.
                if (freexl_get_cell_value(handle.get(), r, c, &value) != FREEXL_OK) continue;
                // FreeXL counts from 0 and Sheet from 1: row 11, column 1 there is B12, stored as
                // (12, 2).
                sheet.setCell(static_cast<std::int32_t>(r) + 1, c + 1, cellText(value));
            }
        }
        book.Sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace shared::workbook
