/*
 * Holds the report sheets and their cells in memory and decides which cell texts count as numbers.
 * A workbook starts from blank() or fromTemplate(), and callers then reach its sheets by position
 * and their cells through at(). Edits made that way are silent: the listener hears of them only
 * when the caller follows up with changed().
 */
#include "analysis/reports/workbook/report_workbook.h"

#include <algorithm>
#include <charconv>

#include "shared/workbook/workbook.h"

namespace analysis::reports::workbook {

const ReportCell* ReportSheet::cell(std::int32_t row, std::int32_t column) const {
    // find() leaves the map alone, so looking at an unwritten place does not create a cell there.
    auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

std::string ReportSheet::text(std::int32_t row, std::int32_t column) const {
    const ReportCell* c = cell(row, column);
    return c ? c->Text : std::string();
}

// Creates the cell even if the caller only reads it, and lastRow() and lastColumn() then count it.
// The reference survives the adding of other cells but not clear().
ReportCell& ReportSheet::at(std::int32_t row, std::int32_t column) { return m_cells[{row, column}]; }

// Keys sort by row first, so the last one has the highest row. The column has no such shortcut:
// with cells at (1, 9) and (5, 2) the last row is 5 but the last column is 9, found by a full
// scan.
std::int32_t ReportSheet::lastRow() const { return m_cells.empty() ? 0 : m_cells.rbegin()->first.first; }

std::int32_t ReportSheet::lastColumn() const {
    std::int32_t last = 0;
    for (const auto& [place, c] : m_cells) last = std::max(last, place.second);
    return last;
}

ReportWorkbook ReportWorkbook::blank() {
    ReportWorkbook book;
    for (std::size_t i = 1; i <= kNewSheets; ++i) book.m_sheets.emplace_back("Sheet" + std::to_string(i));
    return book;
}

ReportWorkbook ReportWorkbook::fromTemplate(const shared::workbook::Workbook& source) {
    ReportWorkbook book;
    for (const shared::workbook::Sheet& s : source.Sheets) {
        ReportSheet& sheet = book.m_sheets.emplace_back(s.Name);
        for (const auto& [place, text] : s.Cells) {
            // Places below 1 and empty texts are skipped, so they leave no cell behind to stretch
            // the sheet's extent.
            if (place.first >= 1 && place.second >= 1 && !text.empty())
                sheet.at(place.first, place.second).Text = text;
        }
    }
    return book;
}

ReportSheet* ReportWorkbook::sheet(std::size_t position) {
    return position >= 1 && position <= m_sheets.size() ? &m_sheets[position - 1] : nullptr;
}

const ReportSheet* ReportWorkbook::sheet(std::size_t position) const {
    return position >= 1 && position <= m_sheets.size() ? &m_sheets[position - 1] : nullptr;
}

void ReportWorkbook::changed(std::size_t position) {
    if (m_listener) m_listener(position);
}

std::optional<double> numericCellValue(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string_view body = text;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) body.remove_prefix(1);
    int digits = 0;
    int points = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            // Refuses any letter before from_chars sees it, which would otherwise accept "1e5" or
            // "inf" as numbers.
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    // from_chars takes a leading minus but not a plus, so "+4." is parsed as "4." and gives 4.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace analysis::reports::workbook
