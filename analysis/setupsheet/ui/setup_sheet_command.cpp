/*
 * Opens the setup sheet of the current outing from a menu action: the session gives the outing,
 * the form's constructor reads its header, and the form is shown only if that worked, else a
 * message box gives the reason.
 */
#include "analysis/setupsheet/ui/setup_sheet_command.h"

#include "analysis/core/record_access.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/setupsheet/ui/frmSetup.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "analysis/core/outing_open.h"

namespace analysis::setupsheet::ui {
namespace {

void refuse(const std::string& text) {
    platform::ui::msgBox(shared::ui::qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         kSetupSheetTitle);
}

}  // namespace

void OpenSetupSheet(mainwindow::FolderHost& host, QWidget* parent) {
    core::AnalysisSession& s = host.session();
    const core::OutingRecord* outing = core::outingAt(s.currentFolder(), s.CurrentOuting);
    if (!outing || !outing->Loaded) return refuse(core::kNoOutingLoadedText);
    // The form keeps a reference to the outing, so the record must stay in place until exec
    // returns.
    frmSetup sheet(*outing, static_cast<double>(s.Options.PrintTopLegend), parent);
    if (!sheet.headerRead()) return refuse(sheet.readError());
    sheet.followWith(host.fileFollow());
    sheet.exec();
}

void registerSetupSheet(mainwindow::ui::MainWindowServices& main) {
    main.actions().bind("mnuEditSetup", [&main] {
        // Held until the modal sheet is closed, as OpenSetupSheet returns only then.
        mainwindow::ReentryGuard::Scope busy(main.guard());
        OpenSetupSheet(main, main.mainWidget());
    });
}

}  // namespace analysis::setupsheet::ui
