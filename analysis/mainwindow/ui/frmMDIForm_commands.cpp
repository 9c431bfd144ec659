// The main window's command handlers, bound to the rows of the action table by name.

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTabBar>

#include "analysis/core/record_access.h"
#include "analysis/mainwindow/beacon_restore.h"
#include "analysis/mainwindow/last_state.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/mainwindow/ui/frmDatumFile.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/ui/frmMemory.h"
#include "analysis/mainwindow/ui/frmOptions.h"
#include "analysis/mainwindow/ui/frmProperties.h"
#include "platform/core/cp1252.h"
#include "shared/folder_paths.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/login.h"
#include "shared/share_answer.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/frmEditPalette.h"
#include "shared/ui/frmLogin.h"
#include "shared/ui/help_and_mail.h"
#include "analysis/core/outing_open.h"

namespace analysis::mainwindow::ui {

using shared::ui::qs;
using shared::ui::ss;

namespace {

// The title of the second box of a header that cannot be processed.
constexpr std::string_view kProcessHeader = "Process header";

// The window kinds the menus, the toolbar and its drop-down open, with the refusal title.
struct Opener {
    // Also the index into m_factories, which decides whether the row's entries get a command.
    WindowKind Kind;
    // Null where no menu entry is bound from this table, as for the track map, whose entry
    // mnuShowTrack toggles and is bound on its own.
    const char* Menu;
    // Must point at a string even when the row has no drop-down entry, because bindWindowCommands
    // reads its first character without a null test; an empty one skips the binding.
    const char* DropDown;
    const char* Title;
};
// The logbook has no row: its entry goes through mnuLogBook_Click, which makes a further check on
// the outing. The TrackMap row binds nothing and serves to supply the title when openFolderWindow
// refuses.
constexpr Opener kOpeners[] = {
    {WindowKind::Graph, "mnuGraph", "NewGraph(1)", "Graph Window"},
    {WindowKind::Distance, "mnuDistance", "NewGraph(2)", "Distance Window"},
    {WindowKind::Frequency, "mnuFrequencyPlot", "NewGraph(3)", "Frequency Window"},
    {WindowKind::XYPlot, "mnuXYPlots", "NewGraph(4)", "XY Window"},
    {WindowKind::Histo, "mnuHistogram", "NewGraph(5)", "Histogram"},
    {WindowKind::Contour, "mnuContourMap", "NewGraph(6)", "Contour Window"},
    {WindowKind::Plot3D, "mnu3DPlot", "NewGraph(7)", "3D Plot Window"},
    {WindowKind::Indicator, "mnuBitIndicator", "NewGraph(8)", "Bit Indicator"},
    {WindowKind::Numeric, "mnuNumericData", "NewGraph(9)", "Data Window"},
    {WindowKind::TrackMap, nullptr, "", "Track Window"},
};

// Returns null for a kind without a row, such as Logbook, so a caller that may pass one has to
// test the result before reading Title.
const Opener* openerOf(WindowKind kind) {
    for (const auto& o : kOpeners) {
        if (o.Kind == kind) return &o;
    }
    return nullptr;
}

}  // namespace

// Ties action names to handlers that run later and read the session at that moment, so the current
// folder and outing are looked up on each call and not held from here. The window, zoom, report
// and macro commands are bound by the four calls at the end.
void frmMDIForm::bindCommands() {
    ActionTable& a = m_actions;
    a.bind("mnuExit", [this] { close(); });
    a.bind("mnuOptions", [this] { mnuOptions_Click(); });
    a.bind("mnuPassword", [this] {
        // exec() runs a nested event loop, so the guard is held for as long as the dialog is open.
        // The other handlers that take a Scope before a dialog do so for the same reason.
        ReentryGuard::Scope busy(m_guard);
        shared::ui::frmLogin login(shared::loadLoginPasswords(*m_settings), this);
        login.exec();
        // Read after the dialog has closed, however it ended. Levels 0 and 1 lose the calibration
        // export and the memory report, 2 and 3 gain them; another level leaves both entries as
        // they were.
        const std::int16_t level = shared::AccessLevel;
        if (level == 0 || level == 1) {
            m_actions.setEnabled("mnuExportCalFile", false);
            m_actions.setVisible("mnuMemoryReport", false);
        } else if (level == 2 || level == 3) {
            m_actions.setEnabled("mnuExportCalFile", true);
            m_actions.setVisible("mnuMemoryReport", true);
        }
    });
    a.bind("mnuMeasure", [this] { OpenMeasureWindow(); });
    a.bind("mnuEventMarkers", [this] {
        // The new value is worked out before the save, so the lambda sets a fixed value and does
        // not flip whatever record it is handed: with the markers on, it writes kFalse however
        // often it runs.
        const std::int16_t on = m_session.Options.EventMarkers ? core::kFalse : core::kTrue;
        // A false result ends the command before the check mark and the tree are touched, so the
        // menu goes on showing the setting that is in force.
        if (!setUserOptions(
                *m_settings, m_session, [on](core::UserOptions& o) { o.EventMarkers = on; },
                "the event markers setting chosen here", "Event Markers"))
            return;
        const auto& o = m_session.Options;
        m_actions.setChecked("mnuEventMarkers", o.EventMarkers != 0);
        LoadTreeData();
    });
    a.bind("mnuTileGraphs", [this] {
        // Tiling changes what the windows draw, so this toggle reloads the tree data as well as
        // the mark; the two update toggles below change just their mark.
        if (!toggleFolderSetting(&core::FolderRecord::StackedBands, "the tile graphs setting chosen here",
                                 "Tile Graphs"))
            return;
        const auto& f = m_session.currentFolder();
        m_actions.setChecked("mnuTileGraphs", f.StackedBands != 0);
        LoadTreeData();
    });
    a.bind("mnuOnNewData", [this] {
        if (!toggleFolderSetting(&core::FolderRecord::UpdateOnNewData,
                                 "the update on new data setting chosen here", "Update on New Data"))
            return;
        const auto& f = m_session.currentFolder();
        m_actions.setChecked("mnuOnNewData", f.UpdateOnNewData != 0);
    });
    a.bind("mnuOnTelemetryData", [this] {
        if (!toggleFolderSetting(&core::FolderRecord::UpdateOnTelemetry,
                                 "the update on telemetry data setting chosen here",
                                 "Update on Telemetry Data"))
            return;
        const auto& f = m_session.currentFolder();
        m_actions.setChecked("mnuOnTelemetryData", f.UpdateOnTelemetry != 0);
    });
    a.bind("mnuTrack", [this] { mnuTrack_Click(); });
    a.bind("mnuGotoMinMax(0)", [this] {
        // Any type other than 1 falls to Graph here, so the test below must still limit the
        // command to types 0 and 1. With type 3 active, k is Graph but nothing moves, even if a
        // graph window is open.
        const WindowKind k = m_plotGlobals.ActiveWindowType == 1 ? WindowKind::Distance : WindowKind::Graph;
        if ((m_plotGlobals.ActiveWindowType == 0 || m_plotGlobals.ActiveWindowType == 1) &&
            m_windows.isOpen(k)) {
            // The cast gives null when the window is not a FolderWindow, and the command then does
            // nothing.
            if (auto* w = dynamic_cast<FolderWindow*>(folderWindow(k))) w->ManualMinMaxMove(false);
        }
    });
    a.bind("mnuGotoMinMax(1)", [this] {
        // Same choice of window as for mnuGotoMinMax(0); the two entries differ in the flag they
        // pass to ManualMinMaxMove.
        const WindowKind k = m_plotGlobals.ActiveWindowType == 1 ? WindowKind::Distance : WindowKind::Graph;
        if ((m_plotGlobals.ActiveWindowType == 0 || m_plotGlobals.ActiveWindowType == 1) &&
            m_windows.isOpen(k)) {
            if (auto* w = dynamic_cast<FolderWindow*>(folderWindow(k))) w->ManualMinMaxMove(true);
        }
    });
    a.bind("mnuHideFolder", [this] { mnuHideFolder_Click(); });
    // Uses the same lookup as the handler, so the rule and mnuHideFolder_Click agree on whether
    // there is a tree window to hide.
    a.setRule("mnuHideFolder", [this] { return outingTreeWindow() != nullptr; });
    a.bind("mnuCascade", [this] { cascadeFolderWindows(); });
    a.bind("mnuTileHorizontal", [this] { tileFolderWindows(Qt::Horizontal); });
    a.bind("mnuTileVertical", [this] { tileFolderWindows(Qt::Vertical); });
    a.bind("mnuColorPalette", [this] { mnuColorPalette_Click(); });
    a.bind("mnuRefreshWindows", [this] { RedrawFolderWindows(); });
    // The desktop's opener is waited for (a few seconds at most): no new-data tick runs inside.
    const auto openHelp = [this](shared::ui::HelpTopic topic) {
        ReentryGuard::Scope busy(m_guard);
        // Without a help file the three help entries do nothing.
        if (m_helpFile) shared::ui::OpenHelpPage(*m_helpFile, topic);
    };
    a.bind("mnuContents", [openHelp] { openHelp(shared::ui::HelpTopic::Contents); });
    a.bind("mnuIndex", [openHelp] { openHelp(shared::ui::HelpTopic::Index); });
    a.bind("mnuSearch", [openHelp] { openHelp(shared::ui::HelpTopic::Search); });
    a.bind("mnuEmailSupport", [this] {
        ReentryGuard::Scope busy(m_guard);
        shared::ui::OpenSupportEmail(this);
    });
    a.bind("mnuAbout", [this] {
        shared::ui::frmAbout about(kProgramTitle, std::string(platform::trimRight(m_versionText)), this);
        about.exec();
    });
    a.bind("mnuEditFolder", [this] { mnuEditFolder_Click(); });
    a.bind("mnuSelectDatum", [this] {
        ReentryGuard::Scope busy(m_guard);
        frmDatumFile dialog(m_session.currentFolder(), this);
        if (dialog.exec() == QDialog::Accepted) LoadTreeData();
    });
    a.bind("mnuDatum", [this] {
        // The datum pop-up's entries follow the folder before it shows.
        const auto& f = m_session.currentFolder();
        m_actions.setEnabled("mnuSelectDatum", core::IsOutingLoaded(f));
        // A DatumOuting of -1 means no datum is chosen, so there is no lap to pick and nothing to
        // remove. Choosing a datum needs a loaded outing instead, which is why that entry has its
        // own test.
        m_actions.setEnabled("mnuDatumLap", f.DatumOuting != -1);
        m_actions.setEnabled("mnuKillDatum", f.DatumOuting != -1);
    });
    a.bind("mnuOutingHidden", [this] {
        auto& outing = m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
        // Changed in the session's outing directly, with no settings save, unlike the toggles that
        // go through setFolderSettings or setUserOptions. The windows are redrawn afterwards to
        // take it up.
        outing.Hidden = outing.Hidden ? core::kFalse : core::kTrue;
        m_actions.setChecked("mnuOutingHidden", outing.Hidden != 0);
        RedrawFolderWindows();
    });
    a.bind("mnuTrackReport", [this] {
        // The mark is refreshed as this menu is used, because the banding option belongs to the
        // folder and the current folder may have changed since the mark was last set.
        m_actions.setChecked("mnuTrackBands", m_session.currentFolder().Options.DoBanding != 0);
    });
    a.bind("mnuTrackBands", [this] {
        // DoBanding sits in the folder's nested Options, which toggleFolderSetting cannot reach:
        // its pointer must name a direct member of FolderRecord. Hence the same steps are written
        // out here.
        const std::int16_t on = m_session.currentFolder().Options.DoBanding ? core::kFalse : core::kTrue;
        if (!setFolderSettings(
                *m_settings, m_session.CurrentFolder, m_session.currentFolder(),
                [on](core::FolderRecord& f) { f.Options.DoBanding = on; },
                "the track bands setting chosen here", "Track Bands"))
            return;
        const auto& o = m_session.currentFolder().Options;
        m_actions.setChecked("mnuTrackBands", o.DoBanding != 0);
    });
    a.bind("mnuEditBeacon(2)", [this] { RestoreBeacons(); });
    a.bind("mnuMemoryReport", [this] {
        ReentryGuard::Scope busy(m_guard);
        // The outing's data file is read within the bound: past it, the share is said and no
        // report opens.
        auto rows = CurrentOutingMemoryRows(m_session);
        if (!rows) {
            // outingAt can give null, and the message is then built with an empty path.
            const auto* outing = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
            const std::string path = outing ? outing->DataFilePath : std::string();
            platform::ui::msgBox(
                qs(shared::cannotBeReached("The file", path, shared::notAnsweringWords(path))),
                platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Memory");
            return;
        }
        frmMemory report(std::move(*rows), this);
        report.exec();
    });
    // The outing pop-up's "&Properties": the properties of the outing's own file.
    a.bind("mnuOutingProperties", [this] {
        ReentryGuard::Scope busy(m_guard);
        const auto* outing = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
        frmProperties properties(m_session, outing ? outing->DataFilePath : std::string(), {}, this);
        properties.exec();
    });
    // Toolbar buttons that run the same command as a menu entry.
    a.bind("Toolbar1(20)", [this] { OpenMeasureWindow(); });
    bindWindowCommands();
    bindZoomCommands();
    bindReportCommands();
    bindMacroCommands();
}

void frmMDIForm::bindWindowCommands() {
    // Binds the rows' menu and drop-down names to one shared command, so both ways of opening a
    // kind go through the checks in openFolderWindow.
    for (const Opener& o : kOpeners) {
        // Tested at binding time, not when the command runs: a factory registered after this call
        // has no effect on the entries until bindWindowCommands runs again.
        const bool registered = static_cast<bool>(m_factories[static_cast<std::size_t>(o.Kind)]);
        const WindowKind kind = o.Kind;
        // A kind without a factory is bound to an empty function, so its entries have no command
        // instead of one that would try to open a window nobody can build.
        auto open = registered ? std::function<void()>([this, kind] { openFolderWindow(kind); }) : nullptr;
        if (o.Menu) m_actions.bind(o.Menu, open);
        if (*o.DropDown) m_actions.bind(o.DropDown, open);
    }
    auto graph = m_factories[static_cast<std::size_t>(WindowKind::Graph)]
                     ? std::function<void()>([this] { openFolderWindow(WindowKind::Graph); })
                     : nullptr;
    m_actions.bind("Toolbar1(9)", graph);
    // The logbook takes its own handler and not openFolderWindow, because it must also refuse
    // outings whose header contains "ECU".
    const bool logbook = static_cast<bool>(m_factories[static_cast<std::size_t>(WindowKind::Logbook)]);
    m_actions.bind("mnuLogBook", logbook ? std::function<void()>([this] { mnuLogBook_Click(); }) : nullptr);
    const bool track = static_cast<bool>(m_factories[static_cast<std::size_t>(WindowKind::TrackMap)]);
    m_actions.bind(
        "Toolbar1(10)",
        track ? std::function<void()>([this] { openFolderWindow(WindowKind::TrackMap); }) : nullptr);
    m_actions.bind("mnuShowTrack", track ? std::function<void()>([this] {
                       // The check mark stands for the track map being open: checked closes the
                       // current folder's map, unchecked opens it. The handler does not change the
                       // mark itself.
                       if (m_actions.isChecked("mnuShowTrack")) {
                           closeWindow(m_session.CurrentFolder, WindowKind::TrackMap);
                       } else {
                           openFolderWindow(WindowKind::TrackMap);
                       }
                   })
                                         : nullptr);
}

void frmMDIForm::registerReports(ReportServices services) {
    // The services must be stored before the rest: the two callbacks are taken from m_reports, and
    // bindReportCommands looks there to decide which entries get a command. That is also why the
    // entries are bound a second time here.
    m_reports = std::move(services);
    refreshOpenReports = m_reports.RefreshOpenReports;
    clearReportSegments = m_reports.ClearReportSegments;
    bindReportCommands();
}

void frmMDIForm::bindReportCommands() {
    // A dialog shown here runs a nested event loop: the new-data tick waits for it.
    auto modal = [this](const std::function<void()>& command) -> std::function<void()> {
        // An absent service stays an empty function. Wrapping it would give a command that looks
        // usable and throws std::bad_function_call when run.
        if (!command) return nullptr;
        return [this, command] {
            ReentryGuard::Scope busy(m_guard);
            command();
        };
    };
    // Not passed through modal, since OpenReportWindow takes the guard itself once its checks have
    // passed.
    auto reports =
        m_reports.ShowOpenReports ? std::function<void()>([this] { OpenReportWindow(); }) : nullptr;
    m_actions.bind("mnuReport", reports);
    m_actions.bind("Toolbar1(11)", reports);
    m_actions.bind("mnuReportSetup", modal(m_reports.ShowReportSetup));
    m_actions.bind("mnuCloseReports", modal(m_reports.CloseReportWorkbook));
}

void frmMDIForm::OpenReportWindow() {
    if (!core::IsOutingLoaded(m_session.currentFolder()) || !m_reports.ShowOpenReports) return;
    ReentryGuard::Scope busy(m_guard);
    // False stops the sequence before the workbook is opened. After a true result the workbook
    // comes first and the refresh last, so the refresh finds it open; either step is skipped if
    // its callback is not set.
    if (!m_reports.ShowOpenReports()) return;
    if (m_reports.OpenReportWorkbook) m_reports.OpenReportWorkbook();
    if (refreshOpenReports) refreshOpenReports();
}

void frmMDIForm::RestoreBeacons() {
    const core::FolderRecord& folder = m_session.currentFolder();
    // Only a loaded outing has a file to take the beacons from.
    if (!core::IsOutingLoaded(folder) ||
        !folder.Outings[static_cast<std::size_t>(m_session.CurrentOuting)].Loaded)
        return refuse(core::kNoOutingLoadedText, "Edit Beacons");
    // The laps come from the file as read off the window's thread; a share that does not answer
    // is said and the outing keeps its laps.
    const std::string path = folder.Outings[static_cast<std::size_t>(m_session.CurrentOuting)].DataFilePath;
    const auto opened = ReadDataFile(path);
    if (!opened) return;
    // Must be a named local that lives until the restore is done: the scope is what offers the
    // bytes already read to code that asks for this path.
    const core::OpenedDataFileScope readFrom(path, *opened);
    // An empty result means success. With a message, the message is shown and the tree is not
    // reloaded.
    if (auto message = mainwindow::RestoreBeacons(m_session)) return showMessages({*message});
    LoadTreeData();
}

// Checks what the kind needs before drawing: the track map needs a track but no outing, the other
// kinds need a loaded outing, and the contour needs both. The outing is tested first, so a contour
// with neither reports the missing outing.
void frmMDIForm::openFolderWindow(WindowKind kind) {
    const Opener* o = openerOf(kind);
    const bool outing = core::IsOutingLoaded(m_session.currentFolder());
    const bool track = m_session.Track.Loaded != 0;
    if (kind == WindowKind::TrackMap) {
        if (!track) return refuse("No Current Track Selected", o->Title);
    } else if (!outing) {
        // The one refusal that a kind without a table row can reach, hence the test of o; TrackMap
        // and Contour both have rows, so their branches read the title directly.
        return refuse(core::kNoOutingLoadedText, o ? o->Title : "");
    } else if (kind == WindowKind::Contour && !track) {
        return refuse("No Track Loaded", o->Title);
    }
    drawWindow(m_session.CurrentFolder, kind);
    // Looked up after drawWindow, which may have created the window. If there is still no window
    // under this key the pointer is null and nothing is activated.
    if (QMdiSubWindow* sub = m_folderWindows[{m_session.CurrentFolder, kind}]) m_mdi->setActiveSubWindow(sub);
}

// Flips the measuring cursor on or off; no window is opened. The menu entry and toolbar button 20
// both run it, so both marks are set from the one flag, and the open graph and distance windows
// are redrawn to show or drop the cursor.
void frmMDIForm::OpenMeasureWindow() {
    m_plotGlobals.MeasureCursor = m_plotGlobals.MeasureCursor ? core::kFalse : core::kTrue;
    m_actions.setChecked("mnuMeasure", m_plotGlobals.MeasureCursor != 0);
    m_actions.setChecked("Toolbar1(20)", m_plotGlobals.MeasureCursor != 0);
    for (WindowKind k : {WindowKind::Graph, WindowKind::Distance}) {
        if (!m_windows.isOpen(k)) continue;
        if (auto* w = dynamic_cast<FolderWindow*>(folderWindow(k))) w->Redraw();
    }
}

void frmMDIForm::mnuLogBook_Click() {
    const auto& folder = m_session.currentFolder();
    if (!core::IsOutingLoaded(folder)) return refuse(core::kNoOutingLoadedText, "Logbook");
    const auto& outing = folder.Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    // Built with an explicit length because the field is a fixed-size array that need not end in a
    // null character. The search below then accepts "ECU" at any position in it.
    const std::string magic(outing.HeaderMagic.data(), outing.HeaderMagic.size());
    if (magic.find("ECU") != std::string::npos) return refuse("Logbook not available", "Logbook");
    drawWindow(m_session.CurrentFolder, WindowKind::Logbook);
}

// Loads nothing: it brings the three entries that need a track into line with whether one is
// loaded.
void frmMDIForm::mnuTrack_Click() {
    const bool loaded = m_session.Track.Loaded != 0;
    for (const char* name : {"mnuUnloadTrack", "mnuEditSplits", "mnuTrackData"})
        m_actions.setEnabled(name, loaded);
}

// Flips one 16-bit flag of the current folder, named by a pointer to member so that several menu
// toggles can share the code. Returns what setFolderSettings returns; on false the caller must
// leave its check mark alone.
bool frmMDIForm::toggleFolderSetting(std::int16_t core::FolderRecord::*setting, const QString& what,
                                     const QString& title) {
    const std::int16_t on = m_session.currentFolder().*setting ? core::kFalse : core::kTrue;
    return setFolderSettings(
        *m_settings, m_session.CurrentFolder, m_session.currentFolder(),
        [setting, on](core::FolderRecord& f) { f.*setting = on; }, what, title);
}

void frmMDIForm::mnuEditFolder_Click() {
    ReentryGuard::Scope busy(m_guard);
    auto& folder = m_session.currentFolder();
    const int n = m_session.CurrentFolder;
    FolderSettingsSet saved(*m_settings, n, folder);
    // The edit is made on a copy. The live folder is written after a successful save, so
    // cancelling, or leaving the box empty, changes nothing.
    core::FolderRecord named = saved.shown();
    QString typed = qs(platform::trimRight(named.FolderName));
    // No to another program's name of the folder keeps the name as it was, and asks again with
    // the name typed here in the box.
    for (;;) {
        const auto answer = platform::ui::inputBox("Enter name of new folder", "Edit Name", typed);
        if (!answer || answer->isEmpty()) return;
        typed = *answer;
        named.FolderName = fixedText(platform::trimRight(ss(typed)), 16);
        // Saved as the user confirms it.
        if (saved.save(named, "the folder name typed here", "Edit Name")) break;
    }
    // Just the name is copied across, so the other fields of the copy do not overwrite the live
    // folder here.
    folder.FolderName = named.FolderName;
    saved.held(folder);
    for (int i = 0; i < tabFolder->count(); ++i) {
        // Tabs are matched by the folder number stored in their data, since a tab's position need
        // not equal that number.
        if (tabFolder->tabData(i).toInt() != m_session.CurrentFolder) continue;
        // The tab has room for ten characters and the tooltip carries the whole name: "Morning
        // session" shows as "Morning se" on the tab.
        tabFolder->setTabText(i, qs(folder.FolderName.substr(0, 10)));
        tabFolder->setTabToolTip(i, qs(platform::trimRight(folder.FolderName)));
    }
    LoadTreeData();
}

void frmMDIForm::mnuOptions_Click() {
    ReentryGuard::Scope busy(m_guard);
    // The window opens on the options as the settings hold them: another program's save of them
    // reaches the program's copy first, and what it shows is applied whatever the window's end.
    const bool followed = followUserOptions(*m_settings, m_session);
    frmOptions dialog(m_session, this);
    dialog.GetPaletteColor = [this](std::int32_t colour) { return GetPaletteColor(colour); };
    // OK saves the floppy folder and the options the user changed.
    dialog.keepIn(*m_settings);
    dialog.followWith(&m_follow);
    // Cancelling returns early unless the options were followed before the window opened; in that
    // case the colours and the folder tab must still be brought up to date.
    if (dialog.exec() != QDialog::Accepted && !followed) return;
    SetColorTheme();
    selectFolderTab(m_session.CurrentFolder);
}

void frmMDIForm::mnuColorPalette_Click() {
    // The guard is taken again inside pickColour while this scope is held, so scopes have to nest.
    ReentryGuard::Scope busy(m_guard);
    shared::ui::frmEditPalette dialog(
        m_palette, *m_settings, [this](shared::ColorValue) { return pickColour(); }, this);
    dialog.followWith(&m_follow);
    if (dialog.exec() == QDialog::Accepted) RedrawFolderWindows();
}

// Gives back the caller's colour when the choice is cancelled. The dialog itself starts from the
// colour last picked, not from this argument.
std::int32_t frmMDIForm::GetPaletteColor(std::int32_t colour) { return pickColour().value_or(colour); }

std::optional<shared::ColorValue> frmMDIForm::pickColour() {
    ReentryGuard::Scope busy(m_guard);
    const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(m_lastColour), this);
    // QColorDialog returns an invalid colour on cancel. Leaving before the assignment keeps
    // m_lastColour, the starting colour of the next dialog, at the last real choice.
    if (!chosen.isValid()) return std::nullopt;
    m_lastColour = platform::ui::fromQColor(chosen);
    return m_lastColour;
}

// Lays the visible, unminimised windows out as equal strips filling the area; Horizontal stacks
// them top to bottom, Vertical sets them side by side. With no window to lay out the loop does not
// run, so n is never a zero divisor.
void frmMDIForm::tileFolderWindows(Qt::Orientation strips) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (w->isVisible() && !w->isMinimized()) shown.append(w);
    }
    const QRect area = m_mdi->viewport()->rect();
    const auto n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized()) w->showNormal();
        if (strips == Qt::Horizontal) {
            // The extent is the difference of two rounded edges, so strips meet without gaps and
            // rounding is not lost: a height of 100 for three windows gives tops 0, 33 and 66 and
            // heights 33, 33 and 34.
            const int top = area.height() * i / n;
            w->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {
            const int left = area.width() * i / n;
            w->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

// Finds the tree by the object name of the widget inside the sub-window, so renaming that object
// would disable mnuHideFolder without an error. Null when there is no such window.
QMdiSubWindow* frmMDIForm::outingTreeWindow() const {
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (w->widget() && w->widget()->objectName() == QLatin1String("frmChlTree")) return w;
    }
    return nullptr;
}

void frmMDIForm::mnuHideFolder_Click() {
    QMdiSubWindow* tree = outingTreeWindow();
    if (!tree) return;
    // The mark means "hidden", so its present value is exactly the visibility wanted next: checked
    // shows the tree and clears the mark, unchecked hides it and sets the mark.
    const bool hidden = m_actions.isChecked("mnuHideFolder");
    tree->setVisible(hidden);
    m_actions.setChecked("mnuHideFolder", !hidden);
}

void frmMDIForm::cascadeFolderWindows() {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (w->isVisible() && !w->isMinimized()) shown.append(w);
    }
    // Needed before the step is measured, which reads the style of the first window.
    if (shown.isEmpty()) return;
    // Each window one title bar below and right of the one before, all of one size: the area
    // less the steps, but never below half the area, so every window keeps a usable graph.
    // A window that would leave the area starts the cascade again from the top left.
    const QRect area = m_mdi->viewport()->rect();
    // At least 1, because places divides by it.
    const int step =
        std::max(1, shown.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.front()));
    const auto n = static_cast<int>(shown.size());
    // In an area of 1000 by 600 with a step of 30, five windows get 1000 - 120 = 880 by 480.
    // Twelve would get 670 by 270, but half the height is the floor, so they get 670 by 300.
    const int width = std::max(area.width() / 2, area.width() - (n - 1) * step);
    const int height = std::max(area.height() / 2, area.height() - (n - 1) * step);
    // How many offsets fit before a window would cross the right or bottom edge. Twelve windows of
    // 670 by 300 in 1000 by 600 give min(11, 10) + 1 = 11 places, so the twelfth starts again at
    // offset 0.
    const int places =
        std::max(1, std::min((area.width() - width) / step, (area.height() - height) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized()) w->showNormal();
        const int offset = (i % places) * step;
        w->setGeometry(offset, offset, width, height);
        // Raised in the order they are placed, so a later window lies over the earlier one and
        // leaves its title bar in view.
        w->raise();
    }
}

// Builds the action name from the button number, so 9 runs "Toolbar1(9)"; the names must match
// those used in the bind calls.
void frmMDIForm::Toolbar1_ButtonClick(int button) {
    m_actions.trigger("Toolbar1(" + std::to_string(button) + ")");
}

// Entry 3 runs "NewGraph(3)", the frequency plot in kOpeners, so the drop-down's numbering has to
// follow that table.
void frmMDIForm::Toolbar1_ButtonMenuClick(int entry) {
    m_actions.trigger("NewGraph(" + std::to_string(entry) + ")");
}

void frmMDIForm::SaveLastState() { (void)mainwindow::SaveLastState(*m_settings, m_session); }

void frmMDIForm::ReadLastState() {
    LastStateSteps steps;
    // The result has three states: empty when the file could not be read, false when it was read
    // but did not open as an outing, true when it opened.
    steps.OpenOutingFile = [this](const std::string& path) -> std::optional<bool> {
        const auto opened = ReadDataFile(path);
        if (!opened) return std::nullopt;
        const core::OpenedDataFileScope readFrom(path, *opened);
        // A stored file that no longer opens is said in one box: the header's failure names the
        // file and the reason, which "Unable to process header" would only repeat.
        auto outcome = core::OpenOutingFile(m_session, path, m_openServices);
        // Dropped only when another message stays before it; if it is the sole message it is kept,
        // so a failure is not passed over in silence.
        if (!outcome.Opened && outcome.Messages.size() > 1 && outcome.Messages.back().Title == kProcessHeader)
            outcome.Messages.pop_back();
        showMessages(outcome.Messages);
        if (takeMathMessages) showMessages(takeMathMessages());
        return outcome.Opened;
    };
    steps.AddFolderTab = [this](int folder) { addFolderTab(folder); };
    steps.LoadTrackFile = loadTrackFile;
    // Reads m_closing through this when called, not a copy made now, so a close that begins during
    // the restore is seen.
    steps.Stopped = [this] { return m_closing; };
    mainwindow::ReadLastState(*m_settings, m_session, steps);
}

}  // namespace analysis::mainwindow::ui
