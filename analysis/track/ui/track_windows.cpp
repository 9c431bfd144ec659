/*
 * Builds the folder windows that draw the loaded track and runs the split editor over it.
 * Registration only stores factories holding a reference to the main window; a window is made when
 * its kind is asked for. The report factory shares one definition with the caller, so what the
 * caller puts in it later decides whether a report window can be made.
 */
#include "analysis/track/ui/track_windows.h"

#include <memory>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/track/ui/frmContour.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "analysis/track/ui/frmTrackSplits.h"
#include "analysis/track/ui/frmViewTrack.h"
#include "analysis/track/ui/track_print_entries.h"
#include "platform/ui/message_box.h"

namespace analysis::track::ui {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

void EditSplits(MainWindowServices& main) {
    if (main.session().Track.Loaded == 0) {
        platform::ui::msgBox("No Current Track Selected", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Edit Splits");
        return;
    }
    {
        // The block ends both the editor and the guard before the map is redrawn with the edited
        // splits.
        mainwindow::ReentryGuard::Scope busy(main.guard());
        frmTrackSplits editor(main.session(), main.mainWidget());
        editor.followWith(main.fileFollow());
        bindTrackPrintEntries(editor.mnuPrintSetup, editor.mnuPrint, printerSetupOf(main, &editor),
                              printTrackOf(main, &editor));
        editor.exec();
    }
    if (main.windows().isOpen(WindowKind::TrackMap)) {
        // The window comes back as a plain widget, so the cast finds the map; a null result skips
        // the redraw.
        if (auto* map = dynamic_cast<frmViewTrack*>(main.folderWindow(WindowKind::TrackMap)))
            map->DrawTrack();
    }
}

std::shared_ptr<reports::ReportDefinition> registerTrackWindows(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::TrackMap, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        return new frmViewTrack(main);
    });
    main.registerWindowKind(WindowKind::Contour, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        return new frmContour(main);
    });
    // The graphic report definition the track report windows show: none until the spreadsheet
    // reports hand one over (the one opened, or the one remembered from the last run). Without
    // one a track report window does not come back: it stays closed.
    auto definition = std::make_shared<TrackReportDefinition>(reports::ReportDefinition::blank());
    // The factory keeps its own share of the definition, so it stays alive even if the caller
    // drops the returned pointer.
    main.registerWindowKind(WindowKind::TrackReport,
                            [&main, definition](mainwindow::FolderHost& host, int) -> QWidget* {
                                if (definition->ReportKind != reports::kTrackReport) {
                                    // Clearing the flag along with returning null keeps the layout
                                    // from listing a window that was not made.
                                    host.windows().layout(WindowKind::TrackReport).Active = core::kFalse;
                                    return nullptr;
                                }
                                return new frmTrackReport(main, *definition);
                            });
    main.actions().bind("mnuEditSplits", [&main] { EditSplits(main); });
    return definition;
}

}  // namespace analysis::track::ui
