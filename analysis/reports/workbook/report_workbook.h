#pragma once
// The report workbook: the suite's own spreadsheet that the reports write into. Sheets stand
// by position (counted from 1, as the reports address them) and carry a name; a sheet is a
// sparse grid of cells addressed by row and column counted from 1, each with its text (UTF-8),
// bold flag and font colour. The workbook window shows it live and saves it as ".xlsx".

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shared::workbook {
struct Workbook;
}

namespace analysis::reports::workbook {

/// A colour as the suite stores it: red in the lowest byte, then green, then blue.
using CellColour = std::uint32_t;

struct ReportCell {
    std::string Text;
    bool Bold = false;
    /// The font colour; none leaves the sheet's default (black).
    std::optional<CellColour> Colour;

    bool operator==(const ReportCell&) const = default;
};

/// A cell's place: row, then column, both from 1.
using CellPlace = std::pair<std::int32_t, std::int32_t>;

class ReportSheet {
public:
    explicit ReportSheet(std::string name = {}) : Name(std::move(name)) {}

    std::string Name;

    /// The cell at a place; nullptr where nothing was written.
    const ReportCell* cell(std::int32_t row, std::int32_t column) const;
    /// The text at a place; empty where nothing was written.
    std::string text(std::int32_t row, std::int32_t column) const;
    /// The cell at a place, made empty where there was none. Row and column from 1.
    ReportCell& at(std::int32_t row, std::int32_t column);
    /// Every cell in row order, then column order.
    const std::map<CellPlace, ReportCell>& cells() const { return m_cells; }
    /// Values and formats of every cell removed.
    void clear() { m_cells.clear(); }
    /// The last row and column that hold a cell (0 for an empty sheet).
    std::int32_t lastRow() const;
    std::int32_t lastColumn() const;

private:
    std::map<CellPlace, ReportCell> m_cells;
};

class ReportWorkbook {
public:
    /// The worksheets a new workbook without a template has.
    static constexpr std::size_t kNewSheets = 4;

    /// A new workbook: "Sheet1" to "Sheet4", empty.
    static ReportWorkbook blank();
    /// A workbook pre-filled from a template: its sheets in order with their names and cell
    /// texts (plain, black).
    static ReportWorkbook fromTemplate(const shared::workbook::Workbook& book);

    std::size_t sheetCount() const { return m_sheets.size(); }
    /// The sheet at a position from 1; nullptr outside 1 .. sheetCount().
    ReportSheet* sheet(std::size_t position);
    const ReportSheet* sheet(std::size_t position) const;
    const std::vector<ReportSheet>& sheets() const { return m_sheets; }

    /// Tells that sheet `position` changed (its name or cells); the window listens. Writers
    /// that change a sheet through sheet() call it.
    void changed(std::size_t position);
    /// Called with the position of every changed sheet.
    void setChangeListener(std::function<void(std::size_t position)> listener) {
        m_listener = std::move(listener);
    }

private:
    std::vector<ReportSheet> m_sheets;
    std::function<void(std::size_t)> m_listener;
};

/// A cell text that a spreadsheet takes as a number: optional blanks, an optional sign,
/// digits with at most one decimal point, optional blanks. Lap times ("1:23.456"), texts with
/// letters and empty texts stay texts.
std::optional<double> numericCellValue(std::string_view text);

}  // namespace analysis::reports::workbook
