/*
 * Saves a report workbook as a spreadsheet file with libxlsxwriter, by way of a temporary file, so
 * that the target is touched only when the result is complete. saveXlsx makes the temporary file,
 * writeFile fills it sheet by sheet and cell by cell, and platform::copyFile then puts it over the
 * target. One Formats object serves all sheets of a write, because a format belongs to the
 * workbook and not to a sheet. The first error ends the save and is returned as a Status, while
 * destructors close the book and remove the temporary file.
 */
#include "analysis/reports/workbook/xlsx_output.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"

namespace analysis::reports::workbook {
namespace {

using platform::ErrorCode;
using platform::Status;

// Closes the book on the early returns of writeFile. workbook_close also frees it, and its result
// is dropped here because an earlier error is already on its way to the caller.
struct WorkbookCloser {
    void operator()(lxw_workbook* book) const { workbook_close(book); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// The suite keeps red in the lowest byte; the file keeps it in the highest of three.
lxw_color_t fileColour(CellColour colour) {
    // The middle byte stays and the outer two change places: 0x332211 becomes 0x112233, and pure
    // red 0x0000FF becomes 0xFF0000.
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

Status failed(const std::string& what, lxw_error error) {
    return Status::fail(ErrorCode::Io, what + ": " + lxw_strerror(error));
}

// One format per look a cell can have, made as the first cell with it is written.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : m_book(book) {}

    // The returned format is owned by the workbook and is gone once that is closed. Null stands
    // for the default look, so plain cells add no format to the file.
    lxw_format* of(const ReportCell& cell) {
        if (!cell.Bold && !cell.Colour) return nullptr;
        // -1 marks a cell without a colour, which keeps it apart from a cell coloured black, whose
        // key holds 0.
        const std::pair<bool, std::int64_t> key{cell.Bold, cell.Colour ? std::int64_t{*cell.Colour} : -1};
        auto it = m_formats.find(key);
        if (it != m_formats.end()) return it->second;
        lxw_format* format = workbook_add_format(m_book);
        if (cell.Bold) format_set_bold(format);
        if (cell.Colour) format_set_font_color(format, fileColour(*cell.Colour));
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_book;
    std::map<std::pair<bool, std::int64_t>, lxw_format*> m_formats;
};

Status writeFile(const ReportWorkbook& book, const std::string& path) {
    lxw_workbook_options options{};
    WorkbookHandle file(workbook_new_opt(path.c_str(), &options));
    if (!file) return Status::fail(ErrorCode::Io, "Unable to create " + path);
    Formats formats(file.get());
    for (const ReportSheet& sheet : book.sheets()) {
        // Checked before the sheet is added, because workbook_add_worksheet returns only null on a
        // bad or repeated name, while this call gives the reason.
        if (const lxw_error e = workbook_validate_sheet_name(file.get(), sheet.Name.c_str());
            e != LXW_NO_ERROR)
            return failed("Sheet \"" + sheet.Name + "\"", e);
        lxw_worksheet* ws = workbook_add_worksheet(file.get(), sheet.Name.c_str());
        if (!ws) return Status::fail(ErrorCode::Io, "Unable to add the sheet \"" + sheet.Name + "\"");
        for (const auto& [place, cell] : sheet.cells()) {
            // Places count from 1 and the library counts from 0, so place (1, 1) becomes row 0,
            // column 0. A place of 0 would wrap round to a huge index.
            const auto row = static_cast<lxw_row_t>(place.first - 1);
            const auto column = static_cast<lxw_col_t>(place.second - 1);
            lxw_format* format = formats.of(cell);
            lxw_error e = LXW_NO_ERROR;
            if (const auto number = numericCellValue(cell.Text)) {
                e = worksheet_write_number(ws, row, column, *number, format);
            } else if (cell.Text.empty()) {
                // The library skips a blank cell that has no format, so an empty text leaves a
                // trace in the file only when it is bold or coloured.
                e = worksheet_write_blank(ws, row, column, format);
            } else {
                e = worksheet_write_string(ws, row, column, cell.Text.c_str(), format);
            }
            if (e != LXW_NO_ERROR) return failed("Sheet \"" + sheet.Name + "\"", e);
        }
    }
    // Released first, since workbook_close frees the book even when it fails, and the handle would
    // otherwise close it a second time. The file is put together in this call, so its result
    // decides whether the write succeeded.
    lxw_workbook* raw = file.release();
    if (const lxw_error e = workbook_close(raw); e != LXW_NO_ERROR)
        return failed("Unable to write " + path, e);
    return Status::success();
}

// A private temporary file, removed when it goes out of scope.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() {
        std::error_code ignored;
        // The overload with an error code does not throw, which a destructor must not do.
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
};

}  // namespace

Status saveXlsx(const ReportWorkbook& book, const platform::FileState& over, platform::WriteIntent intent) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return Status::fail(ErrorCode::Io, "No folder for temporary files: " + error.message());
    auto unique = platform::createUniqueFile((folder / "quorvane-report-").string(), ".xlsx");
    if (!unique) return unique.error();
    // Owns the file from here on, so each later return removes it, the successful one included.
    TemporaryFile temp{unique->path};
    // writeFile has closed the book by the time it returns, so the copy below reads a finished
    // file.
    if (Status written = writeFile(book, temp.path); !written) return written;
    // The finished file replaces the target in one step, so a failed save loses nothing.
    auto copied = platform::copyFile(temp.path, over, intent);
    if (!copied) return copied.error();
    return Status::success();
}

}  // namespace analysis::reports::workbook
