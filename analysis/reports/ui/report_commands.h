#pragma once
// The spreadsheet reports joined to the analysis main window: the report definitions read at
// start-up, the Reports menu's "&Excel Reports" (the open reports dialog, then the workbook
// opened and the reports written), "&Setup" and "&Close", and RefreshOpenReports, which the
// folder's redraw calls while the reports are out of date.

#include <QObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/reports/channel_range_statistic.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/reports/ui/frmEditReports.h"
#include "analysis/reports/ui/frmReportWorkbook.h"
#include "analysis/reports/ui/report_refresh.h"
#include "analysis/reports/workbook/report_output.h"

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::reports::ui {

class frmOpenReports;
class frmReportSetup;

class ReportCommands : public QObject {
    Q_OBJECT
public:
    ReportCommands(mainwindow::ui::MainWindowServices& main, std::shared_ptr<ReportDefinition> track);

    /// Reads the report definitions at start-up; the track report windows take the graphic
    /// definition they showed in the last run when it is still there.
    void ReadReportDefinitions();
    /// Remembers, at close, the graphic definition the track report windows show.
    void SaveReportSettings();
    /// The open reports dialog, modal; its DialogOK.
    bool ShowOpenReports();
    void OpenReportWorkbook();
    void CloseReportWorkbook();
    void RefreshOpenReports();
    void ShowReportSetup();

    ReportDefinitionTable& table() { return m_table; }
    workbook::ReportOutput& output() { return m_output; }
    /// The report workbook window while the workbook is open.
    frmReportWorkbook* workbookWindow() const { return m_window; }

    /// The writers of report kinds 0 to 4 (4 draws the folder's track report window).
    ReportWriters writers;
    /// How the dialogs run (tests drive them in place of exec()).
    std::function<void(frmOpenReports&)> runOpenReports;
    std::function<void(frmReportSetup&)> runReportSetup;
    std::function<void(frmEditReports&)> runEditor;
    /// The workbook window's "Save As" chooser and program start (tests replace them).
    WorkbookWindowServices workbookServices;

private:
    ReportFileSite site() const;
    void takeRememberedTrackReport();
    void drawTrackReport(std::int16_t position);

    mainwindow::ui::MainWindowServices& m_main;
    std::shared_ptr<ReportDefinition> m_track;
    ReportDefinitionTable m_table;
    workbook::ReportOutput m_output;
    /// The sample and channel of the last statistic, which "At Same" reads.
    StatisticMemory m_memory;
    frmReportWorkbook* m_window = nullptr;
    QTemporaryDir m_temporary;
    int m_temporaryCount = 0;
};

/// Joins the reports to the main window; `track` is the definition the track report windows
/// show, which an open track definition fills. The object belongs to the main window.
ReportCommands* registerReports(mainwindow::ui::MainWindowServices& main,
                                std::shared_ptr<ReportDefinition> track);

}  // namespace analysis::reports::ui
