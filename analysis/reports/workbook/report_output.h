#pragma once
// What the report writers share about the report workbook: whether it is open, the sheet the
// running writer writes into, the cell and header writers, the sheet row counters, and the
// outing display order in which the reports list a folder's outings. One ReportOutput lives
// for the whole run of the analysis program; the workbook window shows its workbook.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/core/outing_records.h"
#include "analysis/reports/workbook/report_workbook.h"
#include "platform/core/result.h"

namespace shared::workbook {
struct Workbook;
}

namespace analysis::reports::workbook {

/// The report sheets by position, with the names their writers give them.
inline constexpr std::int16_t kLapSheet = 1;
inline constexpr std::int16_t kGlobalSheet = 2;
inline constexpr std::int16_t kSplitsSheet = 3;
inline constexpr std::int16_t kEventSheet = 4;

/// The first sheet row of every report; RefreshOpenReports sets the counters to it.
inline constexpr std::int16_t kFirstReportRow = 2;

/// Where the lap, global and event reports start (rows from 1).
struct SheetRowCounters {
    std::int16_t Lap = kFirstReportRow;
    std::int16_t Global = kFirstReportRow;
    std::int16_t Event = kFirstReportRow;
};

/// The order in which the reports list a folder's loaded outings: the first Count slots.
struct OutingDisplayOrder {
    std::uint16_t Count = 0;
    std::array<std::uint16_t, core::kOutingSlots> Slots{};
};

/// The folder's loaded outings by ascending session x 1024 + outing number; equal keys keep
/// ascending slot order. Slots beyond the count keep what they held.
void SortFolderOutings(const core::FolderRecord& folder, OutingDisplayOrder& order);

/// Reads a template workbook (".xlsx", ".xls", ".csv") from a path of this system.
using TemplateReader = std::function<platform::Result<shared::workbook::Workbook>(const std::string& path)>;

/// How OpenReportWorkbook ended.
enum class OpenStep {
    AlreadyOpen,  // the open workbook is used again
    Opened,       // from the template, or new when none is set or no file is at its path
    Failed,       // the template could not be read; `error` says why
};

struct OpenOutcome {
    OpenStep Step = OpenStep::Failed;
    platform::Error Error;
};

class ReportOutput {
public:
    /// The report workbook open flag.
    bool isOpen() const { return m_open; }
    /// The open workbook; nullptr while none is open.
    ReportWorkbook* workbook() { return m_open ? m_book.get() : nullptr; }
    const ReportWorkbook* workbook() const { return m_open ? m_book.get() : nullptr; }

    /// OpenReportWorkbook's work: an open workbook is kept; else the template (a path as
    /// written on Windows or here) pre-fills a new workbook, or the workbook starts blank when
    /// no template is set or no file is at its path. A template that cannot be read leaves the
    /// workbook closed.
    OpenOutcome open(std::string_view templatePath, const TemplateReader& read);
    /// CloseReportWorkbook: the workbook dropped, the open flag cleared; nothing when closed.
    void close();

    /// The report alerts off flag: once set, open failures are no longer shown.
    bool AlertsOff = false;

    /// The sheet row counters.
    SheetRowCounters RowCounters;

    /// The current folder's outing display order, kept by SortFolderOutings.
    OutingDisplayOrder& displayOrder(std::size_t folder) { return m_orders.at(folder); }

    /// Makes sheet `position` (from 1) the report sheet and gives it `name`; false (no sheet
    /// changed) when the workbook is closed or has no such sheet.
    [[nodiscard]] bool SelectReportSheet(std::int16_t position, std::string_view name);
    /// Removes every cell of the report sheet; false without one.
    [[nodiscard]] bool ClearReportSheet();
    /// Writes one cell of the report sheet: the text, bold on or off, and the font colour when
    /// `colour` is not empty (a whole number, red in the lowest byte). False, with what was
    /// already set kept, when there is no report sheet, the place is outside the sheet or the
    /// colour is not a number.
    [[nodiscard]] bool WriteReportCell(std::int16_t row, std::int16_t column, std::string_view text,
                                       bool bold, std::string_view colour);
    /// The five-row header block of an outing from `firstRow`: labels bold in columns 1 and 4,
    /// values plain in columns 2 and 5. False when a cell could not be written.
    [[nodiscard]] bool WriteReportHeader(const core::OutingRecord& outing, std::int16_t firstRow);

    /// The report sheet's position (0 for none).
    std::int16_t reportSheet() const { return m_sheet; }

private:
    std::unique_ptr<ReportWorkbook> m_book;
    bool m_open = false;
    std::int16_t m_sheet = 0;
    std::array<OutingDisplayOrder, core::kFolderCount> m_orders{};
};

}  // namespace analysis::reports::workbook
