#include "analysis/laps/ui/lap_commands.h"

#include "analysis/laps/beacon_edit.h"
#include "analysis/laps/ui/frmInsertBeacon.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {
namespace {

void OpenInsertBeacon(mainwindow::ui::MainWindowServices& main) {
    core::AnalysisSession& s = main.session();
    if (const auto refusal = beaconEditRefusal(s)) {
        platform::ui::msgBox(shared::ui::qs(*refusal), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kEditBeaconsTitle);
        return;
    }
    frmInsertBeacon dialog(s, main.mainWidget());
    // Accepted only after OK wrote the file and rebuilt the laps, which left no cached values.
    if (dialog.exec() != QDialog::Accepted) return;
    main.LoadTreeData();
}

}  // namespace

void registerLapDialogs(mainwindow::ui::MainWindowServices& main) {
    main.actions().bind("mnuEditBeacon(1)", [&main] {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        OpenInsertBeacon(main);
    });
}

}  // namespace analysis::laps::ui
