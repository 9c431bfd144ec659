#pragma once
// What a window family may use of the analysis main window: register its window kind and its
// print entry, bind its rows, show the main window's pop-up menus, open and find the current
// folder's windows, and hand back the services the main window calls into the family for. A
// family joins through this interface only, never through the main window's own class, so a
// change to the main window rebuilds no family.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/channel_groups.h"
#include "analysis/mainwindow/folder_host.h"
#include "analysis/mainwindow/new_data.h"
#include "analysis/mainwindow/print_entries.h"
#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/graph_cursor.h"
#include "platform/core/stamp_looks.h"
#include "shared/folder_paths.h"

namespace shared::ui {
class FileFollow;
}

class QMdiArea;
class QWidget;

namespace analysis::mainwindow::ui {

/// The spreadsheet reports' side of the main window, given where the reports join it. Until
/// then their entries ("&Excel Reports", "&Setup", "&Close", the Reports button) are disabled.
struct ReportServices {
    /// The report list (frmOpenReports), modal; true when it ended confirmed.
    std::function<bool()> ShowOpenReports;
    std::function<void()> OpenReportWorkbook;
    std::function<void()> RefreshOpenReports;
    /// Reads the report definitions at start-up.
    std::function<void()> ReadReportDefinitions;
    /// The report setup dialog (frmReportSetup), modal.
    std::function<void()> ShowReportSetup;
    std::function<void()> CloseReportWorkbook;
    /// Report definitions drop their own copies of the track's segment list.
    std::function<void()> ClearReportSegments;
    /// Writes what the reports keep between runs, with the other options at close.
    std::function<void()> SaveReportSettings;
};

/// The print commands of the track windows (the track builder, the split editor and the track
/// map window), given where the map printouts join; until then those entries are disabled.
struct TrackPrintCommands {
    /// The printer dialog; true when the user confirmed it.
    std::function<bool(QWidget* parent)> PrinterSetup;
    /// Prints the loaded track with its splits and the logo on a page of its own; a failure is
    /// said in a box titled "Printing" when `sayFailure`, else the command just ends.
    std::function<void(QWidget* parent, bool sayFailure)> PrintTrack;
    explicit operator bool() const { return PrinterSetup && PrintTrack; }
};

/// Whether showing a pop-up menu waits until it has closed (its entries may only hand back a
/// choice that the caller then carries out) or returns at once.
enum class PopupWait { UntilClosed, No };

class MainWindowServices : public FolderHost {
public:
    /// The main window itself: the parent of the dialogs a family shows.
    virtual QWidget* mainWidget() = 0;
    /// The area the folder windows and the other child windows open in.
    virtual QMdiArea* mdiArea() = 0;

    /// Gives a window kind its factory; its menu entries become usable.
    virtual void registerWindowKind(WindowKind kind, FolderWindowFactory factory) = 0;
    /// Gives a window kind its print entry; the print commands dispatch to it by the kind's
    /// print code.
    virtual void registerPrintEntry(WindowKind kind, PrintEntry entry) = 0;
    /// Gives the reports' commands; their entries become usable.
    virtual void registerReports(ReportServices services) = 0;
    /// The math channel evaluator outings compile with as they open.
    virtual void setMathEvaluator(core::MathChannelEvaluator* math) = 0;

    /// The current folder's window of a kind, when it exists.
    virtual QWidget* folderWindow(WindowKind kind) const = 0;
    /// Opens the current folder's window of a kind; refuses with its message box when the
    /// kind's precondition fails.
    virtual void openFolderWindow(WindowKind kind) = 0;
    /// Shows the main window's pop-up menu `menu` at the mouse, `defaultEntry` (a row name, or
    /// empty for none) in bold.
    virtual void showPopupMenu(std::string_view menu, std::string_view defaultEntry, PopupWait wait) = 0;

    /// The re-entrancy guard: commands that show dialogs hold it so the new-data timer waits.
    virtual ReentryGuard& guard() = 0;
    virtual ChannelGroupTable& groups() = 0;
    virtual const shared::FolderPaths& paths() const = 0;
    /// The folder paths held in memory, which commands may change (the track folder follows
    /// the folder a track was chosen from); written back with the other paths.
    virtual shared::FolderPaths& folderPaths() = 0;

    /// What the plot services call for the current folder's windows (redraw, reports, cursor).
    virtual plot::FolderWindowCalls folderWindowCalls() = 0;
    /// What follows a step of the axis channel: the folder's axis labels redrawn, then the
    /// tree's node of the new axis channel selected.
    virtual plot::AxisStepCalls axisStepCalls() = 0;
    /// Draws again, in every open window of the current folder, what names or scales the axis
    /// channel (titles, bottom or left axis, the contour's current band); not the traces.
    virtual void RedrawAxisLabels() = 0;
    /// Switches the current folder into or out of Entire Outing, rebuilds the tree and checks
    /// "Entire &Outing".
    virtual void ToggleEntireOuting() = 0;

    /// The folder tabs: how many there are, a tab for a folder that came into use, selecting
    /// a folder's tab (which runs the folder switch), and all tabs but the first removed.
    virtual int folderTabCount() const = 0;
    virtual void addFolderTab(int folder) = 0;
    virtual void selectFolderTab(int folder) = 0;
    virtual void removeFolderTabsAfterFirst() = 0;
    virtual void SaveLastState() = 0;
    virtual void ReadLastState() = 0;

    // Services of the families the main window calls; each is set where its family joins.
    /// Rebuilds the outing tree of the current folder (the outing tree).
    std::function<void()> loadTreeData;
    /// Selects the outing tree's node of the current trace (the outing tree).
    std::function<void()> showCurrentNode;
    /// Reloads the current outing slot from a file keeping its shown channels (the outing tree).
    std::function<void(const std::string& path)> loadNewOuting;
    /// Loads a folder's track file, setting the session's track state (the track maps).
    std::function<void(int folder)> loadTrackFile;
    /// At the main window's follow: the loaded track reads its map file again where another
    /// program saved it, its stamp as the follow's looks found it; true when it took the save (the
    /// track maps).
    std::function<bool(platform::StampLooks& looks)> followTrackFile;
    /// The track data dialog and what follows it, whether or not a track is loaded (the track
    /// maps).
    std::function<void()> editTrackData;
    /// Reads the math definitions and global constants at start-up (the math channels).
    std::function<void()> loadMathChannels;
    /// Messages that compiling an opened outing's math channels left, shown after the
    /// outing's own (the math channels).
    std::function<std::vector<core::UserMessage>()> takeMathMessages;
    /// Reruns the open spreadsheet reports (the reports).
    std::function<void()> refreshOpenReports;
    /// Report definitions drop their own copies of the track's segment list, when the track
    /// changes (the reports).
    std::function<void()> clearReportSegments;
    /// Told after the cursor moved in the current folder's windows (the virtual dash, while open).
    std::function<void()> cursorMoved;
    /// The track windows' print commands (the map printouts).
    TrackPrintCommands trackPrint;
    /// Paints the logo at the top of a printed page, after the printout of "&Print" (the
    /// graph printouts).
    std::function<void(platform::ui::DrawSurface& page)> printLogo;
};

}  // namespace analysis::mainwindow::ui
