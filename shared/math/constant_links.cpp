/*
 * Resolves a constant's link to the text of one workbook cell. Fetch has WorkbookPath turn the
 * topic into a file path and ParseCellReference turn the item into a sheet, row and column, and
 * calls the reader only when both succeed. Its own failures all end in the same "0.0", so a caller
 * cannot tell a missing file from a bad cell reference.
 */
#include "shared/math/constant_links.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"

namespace shared::math {
namespace {

// The largest sheet the workbook formats hold.
constexpr std::int64_t kMaxRow = 1048576;
// This is column XFD: 24 * 676 + 6 * 26 + 4 = 16384.
constexpr std::int64_t kMaxColumn = 16384;
constexpr std::string_view kUnresolved = "0.0";

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A whole number of one to seven digits from `pos`, which moves past it; 0 when there is none.
std::int64_t digitsAt(std::string_view text, std::size_t& pos) {
    std::int64_t value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && platform::isAsciiDigit(text[pos]) && pos - start < 8)
        value = value * 10 + (text[pos++] - '0');
    // The loop takes up to eight digits, so that an eighth shows the number is too long:
    // "12345678" gives 0, which inSheet refuses because rows and columns start at 1.
    return pos - start > 7 ? 0 : value;
}

std::optional<std::pair<std::int32_t, std::int32_t>> cellOf(std::string_view cell) {
    const auto inSheet = [](std::int64_t row, std::int64_t column) {
        return row >= 1 && row <= kMaxRow && column >= 1 && column <= kMaxColumn;
    };
    // R1C1: "R", the row, "C", the column.
    if (cell.size() >= 4 && platform::upperCp1252(cell[0]) == 'R' && platform::isAsciiDigit(cell[1])) {
        std::size_t pos = 1;
        const std::int64_t row = digitsAt(cell, pos);
        // Without a "C" here the text may still be an A1 cell in column R: "R123" falls through to
        // the form below and gives row 123, column 18.
        if (pos < cell.size() && platform::upperCp1252(cell[pos]) == 'C') {
            ++pos;
            const std::size_t start = pos;
            const std::int64_t column = digitsAt(cell, pos);
            if (pos > start && pos == cell.size() && inSheet(row, column))
                return std::pair{static_cast<std::int32_t>(row), static_cast<std::int32_t>(column)};
        }
    }
    // A1: column letters, then the row, each behind an optional "$".
    std::size_t pos = 0;
    if (pos < cell.size() && cell[pos] == '$') ++pos;
    // Letters count in base 26 with A as 1, so "AB" is 1 * 26 + 2 = 28. At most three are taken;
    // in "ABCD1" the "D" then stands where the row should start, and the text is refused.
    std::int64_t column = 0;
    const std::size_t letters = pos;
    while (pos < cell.size() && isLetter(cell[pos]) && pos - letters < 3)
        column = column * 26 + (platform::upperCp1252(cell[pos++]) - 'A' + 1);
    if (pos == letters) return std::nullopt;
    if (pos < cell.size() && cell[pos] == '$') ++pos;
    const std::size_t start = pos;
    const std::int64_t row = digitsAt(cell, pos);
    if (pos == start || pos != cell.size() || !inSheet(row, column)) return std::nullopt;
    return std::pair{static_cast<std::int32_t>(row), static_cast<std::int32_t>(column)};
}

}  // namespace

std::optional<CellReference> ParseCellReference(std::string_view item) {
    item = platform::trim(item);
    CellReference reference;
    // The last "!" separates sheet and cell, so a sheet name may hold one itself: "'A!B'!C2" names
    // the sheet "A!B".
    const std::size_t bang = item.rfind('!');
    if (bang != std::string_view::npos) {
        std::string_view sheet = platform::trim(item.substr(0, bang));
        item = platform::trim(item.substr(bang + 1));
        if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
            // A quoted name doubles a quote inside it.
            sheet = sheet.substr(1, sheet.size() - 2);
            for (std::size_t i = 0; i < sheet.size(); ++i) {
                reference.Sheet += sheet[i];
                if (sheet[i] == '\'' && i + 1 < sheet.size() && sheet[i + 1] == '\'') ++i;
            }
        } else {
            reference.Sheet = std::string(sheet);
        }
        // "!C2" is refused, because an empty Sheet would otherwise mean the first sheet.
        if (reference.Sheet.empty()) return std::nullopt;
    }
    const auto cell = cellOf(item);
    if (!cell) return std::nullopt;
    reference.Row = cell->first;
    reference.Column = cell->second;
    return reference;
}

WorkbookLinkResolver::WorkbookLinkResolver(WorkbookReader reader, std::function<std::string()> setupDirectory)
    : m_reader(std::move(reader)), m_setupDirectory(std::move(setupDirectory)) {}

std::optional<std::string> WorkbookLinkResolver::WorkbookPath(std::string_view topic) const {
    const std::size_t bar = topic.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    const std::string_view file = platform::trim(topic.substr(bar + 1));
    // Upper-cased only to test the ending; the path is built from the name as typed, which matters
    // where file names are case-sensitive.
    const std::string upper = platform::upperCase(file);
    const auto endsWith = [&upper](std::string_view ext) {
        // Strictly longer than the ending, so a bare ".xls" names no workbook.
        return upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (!endsWith(".XLSX") && !endsWith(".XLS") && !endsWith(".CSV")) return std::nullopt;
    std::filesystem::path path(platform::mapWindowsPath(file));
    // Without a setup directory the path stays relative to the working directory.
    if (path.is_relative()) path = std::filesystem::path(m_setupDirectory ? m_setupDirectory() : "") / path;
    return platform::resolveExisting(path.string());
}

std::string WorkbookLinkResolver::Fetch(std::string_view topic, std::string_view item) {
    const auto path = WorkbookPath(topic);
    const auto cell = ParseCellReference(item);
    if (!path || !cell || !m_reader) return std::string(kUnresolved);
    // Only a file is read: a device or pipe of a workbook's name could stall the compile.
    std::error_code ec;
    // The error_code form reports a missing or unreadable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(*path, ec)) return std::string(kUnresolved);
    auto book = m_reader(*path);
    if (!book || book->Sheets.empty()) return std::string(kUnresolved);
    // Points into `book`, which must stay alive until the cell's text is returned. A named sheet
    // that is not found gives "0.0" and does not fall back to this first one.
    const shared::workbook::Sheet* sheet = &book->Sheets.front();
    if (!cell->Sheet.empty()) {
        const auto found = std::find_if(book->Sheets.begin(), book->Sheets.end(), [&](const auto& s) {
            return platform::equalNoCase(s.Name, cell->Sheet);
        });
        if (found == book->Sheets.end()) return std::string(kUnresolved);
        sheet = &*found;
    }
    return sheet->cell(cell->Row, cell->Column);
}

}  // namespace shared::math
