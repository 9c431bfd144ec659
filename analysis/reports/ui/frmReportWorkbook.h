#pragma once
// The report workbook window: the workbook the reports write into, one tab a sheet, following
// the cells as the reports refresh. "Save As" writes it as ".xlsx"; "Open in spreadsheet"
// hands a copy to the user's spreadsheet program.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "analysis/reports/workbook/report_workbook.h"

class QTabWidget;
class QTableWidget;
class QToolButton;

namespace analysis::reports::ui {

/// What the window needs from the program around it; tests replace the choosers and the start.
struct WorkbookWindowServices {
    /// The path chosen in the "Save As" dialog; nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* parent)> chooseSavePath;
    /// The spreadsheet program's path (the reports' "AppPath" option), read when needed.
    std::function<std::string()> spreadsheetProgram;
    /// Starts `program` directly with `file` as its one argument (no shell); false when it
    /// could not be started.
    std::function<bool(const std::string& program, const std::string& file)> startProgram;
    /// A new path for a temporary copy of the workbook, kept while the program runs.
    std::function<std::string()> temporaryWorkbookPath;
};

class frmReportWorkbook : public QWidget {
    Q_OBJECT
public:
    frmReportWorkbook(workbook::ReportWorkbook& book, WorkbookWindowServices services,
                      QWidget* parent = nullptr);
    ~frmReportWorkbook() override;

    /// Shows the workbook's sheets and cells as they stand now.
    void showSheets();
    /// "Save As": chooses a path and writes the workbook there as ".xlsx".
    void SaveAs();
    /// "Open in spreadsheet": a temporary ".xlsx" opened in the spreadsheet program, or in the
    /// desktop's program for the file when no program is set.
    void OpenInSpreadsheet();

    /// Told when the user closes the window (the reports then close their workbook). The
    /// window lets go of the workbook first.
    std::function<void()> userClosed;
    /// Lets go of the workbook (the reports are closing it) and closes the window without
    /// telling userClosed.
    void closeFromReports();

    QTabWidget* tabSheets;
    QToolButton* cmdSaveAs;
    QToolButton* cmdOpenSpreadsheet;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillSheet(QTableWidget* table, const workbook::ReportSheet& sheet);
    void scheduleShow();
    void detach();

    /// The workbook shown; nullptr once the reports closed it.
    workbook::ReportWorkbook* m_book;
    WorkbookWindowServices m_services;
    bool m_showPending = false;
    /// The sheet that changed last (position from 1; 0 for none).
    std::size_t m_lastChanged = 0;
    bool m_closingFromReports = false;
};

}  // namespace analysis::reports::ui
