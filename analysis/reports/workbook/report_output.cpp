/*
 * Opens the report workbook from a template or blank, writes cells and outing headers into it, and
 * sorts a folder's outings for display. The calls depend on each other: open() builds the
 * workbook, SelectReportSheet() picks the sheet, and only then can clearing and writing succeed,
 * because they work on the position held in m_sheet. close() drops the workbook and that position
 * together. Changes to a sheet are passed on through ReportWorkbook::changed(), so a listener can
 * follow them. The sort stands apart and touches only the order it is given.
 */
#include "analysis/reports/workbook/report_output.h"

#include <charconv>
#include <utility>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "shared/folder_paths.h"
#include "shared/workbook/workbook.h"

namespace analysis::reports::workbook {

void SortFolderOutings(const core::FolderRecord& folder, OutingDisplayOrder& order) {
    struct Entry {
        std::int32_t Key;
        std::uint16_t Slot;
    };
    std::vector<Entry> entries;
    for (std::size_t slot = 0; slot < folder.Outings.size(); ++slot) {
        const core::OutingRecord& o = folder.Outings[slot];
        if (o.Loaded == core::kFalse) continue;
        // Session 2, outing 5 gives 2 x 1024 + 5 = 2053. An outing number of 1024 or more runs
        // into the next session's range: session 1, outing 1100 gives 2124 and sorts after it.
        entries.push_back(
            {std::int32_t{o.SessionNumber} * 1024 + o.OutingNumber, static_cast<std::uint16_t>(slot)});
    }
    order.Count = static_cast<std::uint16_t>(entries.size());
    // An exchange of neighbours only when strictly greater: equal keys keep slot order.
    for (std::size_t pass = 0; pass + 1 < entries.size(); ++pass) {
        // Each pass carries the largest remaining key to the end, so the next pass can stop one
        // entry earlier.
        for (std::size_t i = 0; i + 1 < entries.size() - pass; ++i) {
            if (entries[i].Key > entries[i + 1].Key) std::swap(entries[i], entries[i + 1]);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) order.Slots[i] = entries[i].Slot;
}

OpenOutcome ReportOutput::open(std::string_view templatePath, const TemplateReader& read) {
    if (m_open) return {OpenStep::AlreadyOpen, {}};
    // No template set, or none at the path: a new workbook.
    const std::string path = templatePath.empty()
                                 ? std::string()
                                 : platform::resolveExisting(platform::mapWindowsPath(templatePath));
    // Built in a local first: a failed read returns before any member changes, so the output stays
    // closed.
    std::unique_ptr<ReportWorkbook> book;
    if (!path.empty() && shared::FileExists(path)) {
        auto source = read(path);
        if (!source) return {OpenStep::Failed, source.error()};
        book = std::make_unique<ReportWorkbook>(ReportWorkbook::fromTemplate(*source));
    } else {
        book = std::make_unique<ReportWorkbook>(ReportWorkbook::blank());
    }
    m_book = std::move(book);
    // Position 0 matches no sheet, so writes fail until SelectReportSheet() succeeds.
    m_sheet = 0;
    m_open = true;
    return {OpenStep::Opened, {}};
}

// The sheets and the change listener go with the workbook, so pointers taken from workbook() end
// here and the next workbook needs its listener set again. Row counters, AlertsOff and the display
// orders stay as they are.
void ReportOutput::close() {
    if (!m_open) return;
    m_sheet = 0;
    m_book.reset();
    m_open = false;
}

bool ReportOutput::SelectReportSheet(std::int16_t position, std::string_view name) {
    ReportWorkbook* book = workbook();
    // A negative position becomes 0, which sheet() answers with nullptr, instead of wrapping to a
    // huge unsigned number.
    ReportSheet* sheet = book ? book->sheet(static_cast<std::size_t>(position < 0 ? 0 : position)) : nullptr;
    if (!sheet) return false;
    m_sheet = position;
    if (sheet->Name != name) {
        sheet->Name = std::string(name);
        book->changed(static_cast<std::size_t>(position));
    }
    return true;
}

bool ReportOutput::ClearReportSheet() {
    ReportWorkbook* book = workbook();
    ReportSheet* sheet = book ? book->sheet(static_cast<std::size_t>(m_sheet)) : nullptr;
    if (!sheet) return false;
    sheet->clear();
    book->changed(static_cast<std::size_t>(m_sheet));
    return true;
}

bool ReportOutput::WriteReportCell(std::int16_t row, std::int16_t column, std::string_view text, bool bold,
                                   std::string_view colour) {
    ReportWorkbook* book = workbook();
    ReportSheet* sheet = book ? book->sheet(static_cast<std::size_t>(m_sheet)) : nullptr;
    // Checked before at(), which would create a cell at whatever place it is given.
    if (!sheet || row < 1 || column < 1) return false;
    ReportCell& cell = sheet->at(row, column);
    cell.Text = std::string(text);
    cell.Bold = bold;
    bool ok = true;
    if (!colour.empty()) {
        const std::string_view digits = platform::trim(colour);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be used up: "12px" stops at the p and is refused, as are -1 and
        // 16777216, one above 0xFFFFFF.
        if (error == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= 0xFFFFFF) {
            cell.Colour = static_cast<CellColour>(value);
        } else {
            ok = false;
        }
    }
    // Reported even when the colour was refused, since text and bold have changed by then.
    book->changed(static_cast<std::size_t>(m_sheet));
    return ok;
}

bool ReportOutput::WriteReportHeader(const core::OutingRecord& outing, std::int16_t firstRow) {
    auto field = [](std::span<const char> text) { return platform::toUtf8({text.data(), text.size()}); };
    const std::string engine = std::string(platform::trimRight(field(outing.EngineName)));
    // Rows here are offsets: with firstRow 4 the block fills rows 4 to 8. Only the engine name
    // loses its trailing blanks; the other fields keep theirs.
    const struct {
        std::int16_t Row;
        std::int16_t Column;
        std::string Text;
        bool Bold;
    } cells[] = {
        {0, 1, "Date:", true},    {0, 2, " " + outing.DateText, false},
        {0, 4, "Engine:", true},  {0, 5, engine, false},
        {1, 1, "Outing:", true},  {1, 2, outing.OutingLabel, false},
        {1, 4, "Number:", true},  {1, 5, "E" + std::to_string(outing.EngineSerial), false},
        {2, 1, "Driver:", true},  {2, 2, field(outing.Driver), false},
        {2, 4, "Comment:", true}, {2, 5, field(outing.Comment1), false},
        {3, 1, "Chassis:", true}, {3, 2, field(outing.Car), false},
        {4, 1, "Track:", true},   {4, 2, field(outing.Track), false},
    };
    for (const auto& c : cells) {
        if (!WriteReportCell(static_cast<std::int16_t>(firstRow + c.Row), c.Column, c.Text, c.Bold, {}))
            return false;
    }
    return true;
}

}  // namespace analysis::reports::workbook
