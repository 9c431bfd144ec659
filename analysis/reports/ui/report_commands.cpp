/*
 * Carries out the main window's report commands: reading the definitions, opening and closing the
 * report workbook, refreshing the open reports and running the dialogs. registerReports hands the
 * methods to the main window as callbacks. A refresh passes the definition table and the writers,
 * keyed by report kind: four kinds write into the workbook held by m_output, while track reports
 * are copied into the shared m_track and drawn in a folder window. m_output and m_window must
 * close together, with the window letting go of the workbook first, whichever side starts it.
 */
#include "analysis/reports/ui/report_commands.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "analysis/mainwindow/ui/workspace_place.h"
#include "analysis/reports/ui/frmOpenReports.h"
#include "analysis/reports/ui/frmReportSetup.h"
#include "analysis/reports/report_writers.h"
#include "platform/core/install_paths.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/save_dialog.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/frmAlert.h"
#include "shared/ui/printer_setup.h"
#include "shared/workbook/xlsx_workbook.h"

namespace analysis::reports::ui {

using mainwindow::ui::MainWindowServices;
using shared::ui::qs;
using shared::ui::ss;

namespace {

constexpr const char* kOpenReports = "Open Reports";
// Where the graphic report definition the track report windows show is remembered between
// runs: its name, so that definitions added or removed since do not make it another one.
constexpr const char* kTrackReportSection = "TrackReport";
constexpr const char* kOpenReportValue = "OpenReport";

// Runs `closed` when a folder window's frame is closed, while `context` lives. A closed folder
// window is kept hidden for its next opening, so its closing is no destruction.
class CloseWatch : public QObject {
public:
    // Made a child of the frame, so it is deleted with it. The object name lets drawTrackReport
    // find the watch of an earlier opening.
    CloseWatch(QWidget& frame, QObject& context, std::function<void()> closed)
        : QObject(&frame), m_context(&context), m_closed(std::move(closed)) {
        setObjectName(kName);
        frame.installEventFilter(this);
    }
    static constexpr const char* kName = "closeWatch";

protected:
    // Returns false so that the frame still gets the event and closes as usual. m_context turns
    // null when the context object is destroyed, and `closed`, which may use that object, is then
    // not run.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close && m_context) m_closed();
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_closed;
};

}  // namespace

// The main widget is the parent and deletes this object, so m_main is only used while that widget
// exists.
ReportCommands::ReportCommands(MainWindowServices& main, std::shared_ptr<ReportDefinition> track)
    : QObject(main.mainWidget()), m_main(main), m_track(std::move(track)) {
    using Writer = ReportOutcome (*)(ReportRun&, std::int16_t);
    const std::pair<ReportKind, Writer> sheetWriters[] = {{kLapReport, RunLapReport},
                                                          {kGlobalReport, RunGlobalReport},
                                                          {kSplitReport, RunSplitReport},
                                                          {kEventReport, RunEventReport}};
    for (const auto& [kind, writer] : sheetWriters) {
        // `run` copies the function pointer, since the array that `writer` refers to is gone once
        // the constructor ends. The report run is put together anew on each call and refers to the
        // local `context`, so it must not be kept beyond the call.
        writers[kind] = [this, run = writer](std::int16_t position) {
            plot::PlotContext context = m_main.plotContext();
            ReportRun report{context, m_output, m_table, m_memory};
            ReportOutcome outcome;
            {
                const platform::ui::BusyCursor busy;
                outcome = run(report, position);
            }
            if (outcome.Message) {
                platform::ui::msgBox(qs(outcome.Message->Text), platform::ui::Buttons::OkOnly,
                                     platform::ui::Icon::Exclamation, qs(outcome.Message->Title));
            }
        };
    }
    // Track reports leave the workbook alone, so this kind works whether or not one is open.
    writers[kTrackReport] = [this](std::int16_t position) { drawTrackReport(position); };
    workbookServices.chooseSavePath = [this](QWidget* parent) -> std::optional<std::string> {
        const auto choice = platform::ui::showSaveDialog(
            parent, {"Save Report Workbook", "Excel Workbook (*.xlsx)|*.xlsx",
                     qs(platform::mapWindowsPath(m_main.paths().ReportDirectory)), "Report.xlsx", 1});
        if (!choice) return std::nullopt;
        return ss(choice->path);
    };
    // Looked up on each call, so a program chosen in the setup dialog counts from the next opening
    // on. An empty result makes the window turn to the desktop's own handler.
    workbookServices.spreadsheetProgram = [this] {
        const std::string& app = m_main.session().Options.AppPath;
        return app.empty() ? std::string() : platform::mapWindowsPath(app);
    };
    workbookServices.startProgram = [](const std::string& program, const std::string& file) {
        // Started directly with the workbook as its one argument: no shell reads either.
        return QProcess::startDetached(qs(program), {qs(file)});
    };
    // The rising count gives each copy its own name, which the window needs as it saves to a path
    // that must not exist yet: after Report2.xlsx comes Report3.xlsx, even while a program still
    // has the former open. An empty path tells the window that there is no temporary folder.
    workbookServices.temporaryWorkbookPath = [this]() -> std::string {
        if (!m_temporary.isValid()) return {};
        return ss(m_temporary.filePath(QString("Report%1.xlsx").arg(++m_temporaryCount)));
    };
}

ReportFileSite ReportCommands::site() const {
    return {platform::mapWindowsPath(m_main.paths().ReportDirectory), mainwindow::ui::VersionText()};
}

void ReportCommands::ReadReportDefinitions() {
    auto read = reports::ReadReportDefinitions(m_table, site());
    if (!read) {
        platform::ui::msgBox(qs("Unable to read the report definitions\n" + read.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Reports");
    } else if (m_table.FileRead.isPartial()) {
        // Its whole definitions are read; the rest is kept in the file until the user saves over it.
        platform::ui::msgBox(qs(m_table.FileRead.describePartial()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Reports");
    }
    // Comes after the reading, because the remembered name is looked up in the table. It runs
    // after a failed reading too, on whatever the table then holds.
    takeRememberedTrackReport();
}

// Copies the first track report of the remembered name into the object m_track points to, so that
// everyone sharing the pointer sees it. Without a remembered name or a match, that object stays as
// it is.
void ReportCommands::takeRememberedTrackReport() {
    if (!m_track) return;
    const std::string name =
        mainwindow::SectionReader(m_main.settings(), kTrackReportSection).getText(kOpenReportValue, "");
    if (name.empty()) return;
    for (std::int16_t k = 0; k < m_table.ReportCount; ++k) {
        const ReportDefinition* definition = m_table.at(k);
        if (definition && definition->ReportKind == kTrackReport && definition->name() == name) {
            *m_track = *definition;
            return;
        }
    }
}

// Writes nothing unless m_track holds a track report, so a name remembered earlier is kept. The
// result of saving is ignored.
void ReportCommands::SaveReportSettings() {
    if (!m_track || m_track->ReportKind != kTrackReport) return;
    (void)mainwindow::SectionValues(m_main.settings(), kTrackReportSection)
        .saveText(kOpenReportValue, m_track->name());
}

bool ReportCommands::ShowOpenReports() {
    frmOpenReports dialog(m_table, m_main.mainWidget());
    // A runOpenReports function takes the place of the modal loop; the answer is read from the
    // dialog in either case.
    if (runOpenReports) {
        runOpenReports(dialog);
    } else {
        dialog.exec();
    }
    return dialog.dialogOK();
}

// Makes a window only when this call opened the workbook. With one already open, the existing
// window is left as it is.
void ReportCommands::OpenReportWorkbook() {
    const workbook::OpenOutcome outcome =
        m_output.open(m_main.session().Options.Template, shared::workbook::readWorkbook);
    switch (outcome.Step) {
    case workbook::OpenStep::AlreadyOpen: return;
    case workbook::OpenStep::Failed:
        // AlertsOff is set when the user ticks not to be warned again, and silences this message
        // on later failures.
        if (!m_output.AlertsOff) {
            const std::string text = "Error: " + std::to_string(static_cast<int>(outcome.Error.code)) +
                                     " -  " + outcome.Error.message;
            if (shared::ui::frmAlert::ask(m_main.mainWidget(), kOpenReports, text).dontWarn)
                m_output.AlertsOff = true;
        }
        return;
    case workbook::OpenStep::Opened: break;
    }
    m_window = new frmReportWorkbook(*m_output.workbook(), workbookServices);
    // Runs from the window's closeEvent, after it has detached, so closing m_output cannot leave
    // it with a stale workbook. Clearing m_window keeps CloseReportWorkbook from reaching for a
    // window that is about to be deleted.
    m_window->userClosed = [this] {
        // Closing the window quits the spreadsheet: the workbook closes with it.
        m_window = nullptr;
        m_output.close();
    };
    auto* sub = new QMdiSubWindow;
    sub->setWidget(m_window);
    // Closing the frame deletes it together with the report window inside, so m_window must be
    // cleared on both ways of closing.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    mainwindow::ui::placeInWorkspace(*m_main.mdiArea(), *sub, QSize(780, 520));
    sub->show();
}

void ReportCommands::CloseReportWorkbook() {
    if (!m_output.isOpen()) return;
    // m_window is cleared before the call, as the window may be deleted as a result of it.
    // closeFromReports does not call userClosed, so m_output is still open afterwards and is
    // closed here, once the window no longer refers to its workbook.
    if (m_window) {
        frmReportWorkbook* window = m_window;
        m_window = nullptr;
        window->closeFromReports();
    }
    m_output.close();
}

void ReportCommands::RefreshOpenReports() {
    core::AnalysisSession& session = m_main.session();
    const auto folder = static_cast<std::size_t>(session.CurrentFolder);
    // The qualified name is needed: inside this method the plain one would find the member
    // function itself. The display order is the one kept for the current folder.
    reports::ui::RefreshOpenReports(m_table, m_output, session.currentFolder(), m_output.displayOrder(folder),
                                    session.Track.Loaded != 0, writers);
}

// Handles two cases: a visible track window is only redrawn with the definition it has, whatever
// `position` says, while a missing or hidden one is opened on the definition at `position`.
void ReportCommands::drawTrackReport(std::int16_t position) {
    using mainwindow::WindowKind;
    QWidget* window = m_main.folderWindow(WindowKind::TrackReport);
    // A window the user closed is kept hidden: it opens again on the definition asked for.
    if (window && !window->isVisible()) window = nullptr;
    if (!window) {
        const ReportDefinition* definition = m_table.at(position);
        if (!definition || !m_track) return;
        // A new window takes the definition; an open one keeps the one it took.
        *m_track = *definition;
        // m_track is filled before this call, so a window that draws while opening already finds
        // the new definition there.
        m_main.openFolderWindow(WindowKind::TrackReport);
        window = m_main.folderWindow(WindowKind::TrackReport);
        if (!window) return;
        // Closing the window closes its definition, which keeps the label layout saved in it.
        QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
        // A reused frame still carries the watch of its last opening, which would also run on
        // closing, with an older position and name. On a first opening nothing is found, and
        // deleting a null pointer does nothing.
        delete frame->findChild<QObject*>(CloseWatch::kName, Qt::FindDirectChildrenOnly);
        // Keeps position and name rather than a pointer, as the table can change while the window
        // is open. If it was opened from position 3 and another definition stands there by the
        // time it closes, the name differs and nothing is written to it.
        new CloseWatch(*frame, *this, [this, position, name = definition->Name] {
            ReportDefinition* d = m_table.at(position);
            if (!d || d->ReportKind != kTrackReport || d->Name != name) return;
            d->OpenFlag = false;
            // The label layout is copied back from m_track, the window's copy, since the table's
            // entry was not touched while the window was open.
            d->LabelPositionsFlag = m_track->LabelPositionsFlag;
            d->SavedLabelX = m_track->SavedLabelX;
            d->SavedLabelY = m_track->SavedLabelY;
        });
    }
    // Reached for a newly opened window and for one already open. The cast gives null for a widget
    // that is no FolderWindow, and nothing is drawn then.
    if (auto* drawn = dynamic_cast<mainwindow::ui::FolderWindow*>(window)) drawn->Redraw();
}

void ReportCommands::ShowReportSetup() {
    core::AnalysisSession& session = m_main.session();
    // The window opens on the options as the settings hold them (another program's save included).
    (void)mainwindow::followUserOptions(m_main.settings(), session);
    SetupServices services;
    services.Site = site();
    const core::FolderRecord& folder = session.currentFolder();
    const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    // Points into the session rather than to a copy, so it may be used only while the dialog runs,
    // and the outing must stay in place until then.
    services.Outing = outing.Loaded != core::kFalse ? &outing : nullptr;
    services.Editor.showAbout = [](QWidget* parent) {
        shared::ui::frmAbout about(mainwindow::ui::kProgramTitle, mainwindow::ui::VersionText(), parent);
        about.exec();
    };
    services.Editor.printerSetup = [](QWidget* parent) {
        QPrinter printer;
        (void)shared::ui::ShowPrinterSetup(printer, parent);
    };
    services.chooseFile = [](QWidget* parent, const std::string& title, const std::string& filter,
                             const std::string& folder) -> std::optional<std::string> {
        const QString path = platform::ui::chooseFileToOpen(parent, qs(title),
                                                            qs(platform::mapWindowsPath(folder)), qs(filter));
        if (path.isEmpty()) return std::nullopt;
        return ss(path);
    };
    services.runEditor = runEditor;
    services.Settings = &m_main.settings();
    services.Follow = m_main.fileFollow();
    // Captures the session by reference, which works because the dialog holding this function is a
    // local of this method and ends with it.
    services.followOptions = [this, &session] {
        (void)mainwindow::followUserOptions(m_main.settings(), session);
    };
    // Gets the program's own table and options by reference, so what the dialog accepts takes
    // effect here without being copied back.
    frmReportSetup dialog(m_table, session.Options, std::move(services), m_main.mainWidget());
    if (runReportSetup) {
        runReportSetup(dialog);
    } else {
        dialog.exec();
    }
}

// The callbacks hold the bare pointer, which the main widget owns as parent: they must not be
// called once that widget is gone, and the caller must not delete the returned object.
ReportCommands* registerReports(MainWindowServices& main, std::shared_ptr<ReportDefinition> track) {
    auto* commands = new ReportCommands(main, std::move(track));
    mainwindow::ui::ReportServices services;
    services.ShowOpenReports = [commands] { return commands->ShowOpenReports(); };
    services.OpenReportWorkbook = [commands] { commands->OpenReportWorkbook(); };
    services.RefreshOpenReports = [commands] { commands->RefreshOpenReports(); };
    services.ReadReportDefinitions = [commands] { commands->ReadReportDefinitions(); };
    services.ShowReportSetup = [commands] { commands->ShowReportSetup(); };
    services.CloseReportWorkbook = [commands] { commands->CloseReportWorkbook(); };
    // Goes straight to the definition table, unlike the others, which call a method of
    // ReportCommands that does the work.
    services.ClearReportSegments = [commands] { commands->table().ClearReportSegments(); };
    services.SaveReportSettings = [commands] { commands->SaveReportSettings(); };
    main.registerReports(std::move(services));
    return commands;
}

}  // namespace analysis::reports::ui

#include "moc_report_commands.cpp"
