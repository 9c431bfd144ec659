/*
 * Runs three exports for the main window: each checks that there is something to export, asks for
 * a path, has the export functions write the file and reports a failure in a message box. The
 * setup header and the reference lap text are made before the save dialog opens, so a refusal
 * comes before the user picks a path, while the user export reads the session only after the
 * dialog closes. The bound actions share one ExportCommands object, which keeps the chosen filter
 * between uses.
 */
#include "analysis/exports/ui/export_commands.h"

#include <memory>
#include <string>

#include <QLoggingCategory>

#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/export_selection.h"
#include "analysis/exports/reference_lap_export.h"
#include "analysis/exports/setup_file_export.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/save_dialog.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

Q_LOGGING_CATEGORY(lcExports, "quorvane.analysis.exports")

namespace analysis::exports::ui {

namespace {

using platform::ui::Buttons;
using platform::ui::Icon;
using shared::ui::qs;
using shared::ui::ss;

void refuse(const std::string& text, std::string_view title) {
    platform::ui::msgBox(qs(text), Buttons::OkOnly, Icon::Exclamation, qs(std::string(title)));
}

void created(const std::string& path, std::string_view title) {
    platform::ui::msgBox(qs(CreatedMessage(path)), Buttons::OkOnly, Icon::None, qs(std::string(title)));
}

/// The export commands of one main window, with what the dialog keeps between uses.
struct ExportCommands {
    mainwindow::ui::MainWindowServices& main;
    int userFilter = 1;  // the filter the export dialog shows first: the one chosen last

    // Null is possible here, so a caller either tests the result or relies on an earlier check of
    // the current slot.
    const core::OutingRecord* currentOuting() {
        core::AnalysisSession& s = main.session();
        return core::outingAt(s.currentFolder(), s.CurrentOuting);
    }

    void mnuUserExport_Click() {
        core::AnalysisSession& s = main.session();
        if (!core::IsOutingLoaded(s.currentFolder()))
            return refuse(std::string(kNoOutingLoadedText), kUserExportTitle);
        const core::OutingRecord* outing = currentOuting();
        std::string name = shared::StripPath(outing ? outing->DataFilePath : std::string());
        // Cuts the last four characters without looking for a dot: "RUN.DAT" becomes "RUN", and a
        // name of four characters or fewer becomes empty.
        name.resize(name.size() > 4 ? name.size() - 4 : 0);
        const auto choice = platform::ui::showSaveDialog(
            main.mainWidget(),
            {kExportDataTitle, kUserExportFilter, qs(main.paths().DataDirectory), qs(name), userFilter});
        if (!choice) return;
        // Kept before the export runs, so the choice is remembered even if writing fails; a
        // cancelled dialog leaves the old one. The index counts from 1 in the order of
        // kUserExportFilter, which the switch below must follow.
        userFilter = choice->filterIndex;

        const std::string path = ss(choice->path);
        core::FolderRecord& folder = s.currentFolder();
        // Declared outside the block so that it outlives the busy cursor, which is gone before a
        // message box opens.
        platform::Status status;
        {
            platform::ui::BusyCursor busy;
            switch (choice->filterIndex) {
            case 1: status = ExportAsciiData(folder, s.CurrentOuting, path); break;
            case 2: status = ExportBinaryData(folder, s.CurrentOuting, path); break;
            case 3:
                status = ExportMatlabData(folder, s.CurrentOuting,
                                          main.plotContext().globals.ActiveWindowType, path);
                break;
            default: return;
            }
        }
        if (!status) return refuse(status.message(), kExportTitle);
        created(path, kUserExportTitle);
    }

    void mnuExportCalFile_Click() {
        core::AnalysisSession& s = main.session();
        if (!core::IsOutingLoaded(s.currentFolder()))
            return refuse(std::string(kNoOutingLoadedText), kExportSetupTitle);
        // Besides reading the header this creates the libraries folder, where the dialog below
        // starts, and fills the session's loaded header. Both effects remain if the user then
        // cancels.
        auto header = ReadSetupForExport(s, main.paths().LibsDirectory);
        if (!header) return refuse(header.message(), kExportSetupTitle);
        // The pointer is used below without a test because ReadSetupForExport has already refused
        // an empty current slot.
        const core::OutingRecord* outing = currentOuting();
        const auto choice = platform::ui::showSaveDialog(
            main.mainWidget(),
            {qs(std::string(kExportSetupTitle)), qs(std::string(kSetupFilter)),
             qs(main.paths().LibsDirectory), qs(SetupFileInitialName(outing->DataFilePath)), 1});
        if (!choice) return;
        const std::string path = ss(choice->path);
        if (auto written = WriteSetupFile(*header, path); !written)
            return refuse(written.message(), kExportSetupTitle);
        created(path, kExportSetupTitle);
    }

    void ReferenceLap() {
        core::AnalysisSession& s = main.session();
        // The finished text is held through the dialog, so what is written is the lap as it stood
        // when the command began. Success shows no message, unlike the other two commands.
        auto text = ReferenceLapText(s.currentFolder(), s.CurrentOuting);
        if (!text) {
            // A lap without a distance channel or a lap after it gives no reference lap; the
            // command ends without a dialog.
            qCWarning(lcExports) << "No reference lap:" << qs(text.message());
            return;
        }
        const auto choice = platform::ui::showSaveDialog(
            main.mainWidget(), {qs(std::string(kReferenceLapTitle)), qs(std::string(kReferenceLapFilter)),
                                qs(main.paths().SetupDirectory), QString(), 1});
        if (!choice) return;
        if (auto written = WriteReferenceLapFile(*text, ss(choice->path)); !written)
            refuse(written.message(), kReferenceLapTitle);
    }
};

}  // namespace

void registerExports(mainwindow::ui::MainWindowServices& main) {
    // The bound actions hold copies of this shared pointer, so the object lives as long as they
    // do. The window is held by reference only and must outlive them.
    auto commands = std::make_shared<ExportCommands>(ExportCommands{main});
    // Each shows a dialog: the new-data tick waits until the command ends.
    const auto guarded = [&main, commands](void (ExportCommands::*command)()) {
        return [&main, commands, command] {
            mainwindow::ReentryGuard::Scope busy(main.guard());
            ((*commands).*command)();
        };
    };
    mainwindow::ActionTable& a = main.actions();
    a.bind("mnuUserExport", guarded(&ExportCommands::mnuUserExport_Click));
    a.bind("mnuReferenceLap", guarded(&ExportCommands::ReferenceLap));
    a.bind("mnuExportCalFile", guarded(&ExportCommands::mnuExportCalFile_Click));
}

}  // namespace analysis::exports::ui
