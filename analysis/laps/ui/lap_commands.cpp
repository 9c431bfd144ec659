#include "analysis/laps/ui/lap_commands.h"

#include <QCheckBox>

#include <QLineEdit>
#include <QObject>

#include "analysis/core/channel_caches.h"
#include "analysis/laps/beacon_edit.h"
#include "analysis/laps/beacon_shift.h"
#include "analysis/laps/ui/frmGroupLaps.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/laps/ui/frmInsertBeacon.h"
#include "analysis/laps/ui/frmLapHide.h"
#include "analysis/laps/ui/frmQualifying.h"
#include "analysis/laps/ui/frmShiftBeacon.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {
namespace {

// What the lap commands keep while the program runs: the beacon offset of every outing slot.
class LapCommandState : public QObject {
public:
    explicit LapCommandState(QObject* parent) : QObject(parent) {}
    BeaconOffsets Offsets;
};

void refuse(const std::string& text, const char* title) {
    platform::ui::msgBox(shared::ui::qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         title);
}

// The current outing of the current folder when it is loaded.
core::OutingRecord* loadedOuting(core::AnalysisSession& s) {
    core::FolderRecord& folder = s.currentFolder();
    if (s.CurrentOuting < 0 || s.CurrentOuting >= core::kOutingSlots) return nullptr;
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(s.CurrentOuting)];
    return o.Loaded != 0 ? &o : nullptr;
}

void OpenInsertBeacon(mainwindow::ui::MainWindowServices& main) {
    core::AnalysisSession& s = main.session();
    if (const auto refusal = beaconEditRefusal(s)) return refuse(*refusal, kEditBeaconsTitle);
    frmInsertBeacon dialog(s, main.mainWidget());
    // Accepted only after OK wrote the file and rebuilt the laps, which left no cached values.
    if (dialog.exec() != QDialog::Accepted) return;
    main.LoadTreeData();
}

void OpenShiftBeacon(mainwindow::ui::MainWindowServices& main, BeaconOffsets& offsets) {
    core::AnalysisSession& s = main.session();
    if (const auto refusal = beaconEditRefusal(s)) return refuse(*refusal, kEditBeaconsTitle);
    frmShiftBeacon dialog(s, offsets.at(s.CurrentFolder, s.CurrentOuting), main.mainWidget());
    // The shift moved the beacons in the lap records only: the laps' cached values go and the
    // windows cut the laps anew. The tree and the fast lap stay as they were.
    if (dialog.exec() != QDialog::Accepted) return;
    core::ClearOutingCache(s.currentFolder(), s.CurrentOuting);
    main.RedrawFolderWindows();
}

void OpenLapHide(mainwindow::ui::MainWindowServices& main) {
    core::AnalysisSession& s = main.session();
    core::OutingRecord* o = loadedOuting(s);
    if (!o) return refuse(kNoOutingLoadedText, "Hidden Laps");
    frmLapHide dialog(*o, s.Track, main.mainWidget());
    dialog.exec();
}

void OpenGroupLaps(mainwindow::ui::MainWindowServices& main) {
    // The number of laps shows as the settings hold it as the dialog opens, and is saved at OK.
    const int n = main.session().CurrentFolder;
    mainwindow::ui::FolderSettingsSet saved(main.settings(), n, main.session().currentFolder());
    const auto accept = [&saved](const LapGrouping& grouping) {
        core::FolderRecord set = saved.shown();
        set.Options.GroupLaps = grouping.GroupLaps;
        set.LapsDisplayed = grouping.EntireOuting ? core::kEntireOuting : grouping.GroupLaps;
        return saved.save(set, "the number of laps given here", "Group Laps");
    };
    frmGroupLaps dialog(main.plotContext(), main.mainWidget(), accept, saved.shown().Options.GroupLaps);
    auto* laps = dialog.findChild<QLineEdit*>("txtLaps");
    auto* entire = dialog.findChild<QCheckBox*>("chkGlobal");
    // The entire outing mark shows as stored too, and follows with the number of laps.
    const auto show = [laps, entire](const core::FolderRecord& shown) {
        laps->setText(QString::number(shown.Options.GroupLaps));
        entire->setChecked(shown.LapsDisplayed == core::kEntireOuting);
    };
    show(saved.shown());
    saved.watch(laps, "GroupLaps");
    saved.watch(entire, "LapsDisplayed");
    saved.followWith(main.fileFollow(), &dialog, show);
    if (dialog.exec() != QDialog::Accepted) return;
    saved.held(main.session().currentFolder());
    main.actions().setChecked("mnuEntireOuting",
                              main.session().currentFolder().LapsDisplayed == core::kEntireOuting);
    main.LoadTreeData();
}

void OpenQualifying(mainwindow::ui::MainWindowServices& main) {
    if (!loadedOuting(main.session())) return refuse(kNoOutingLoadedText, "Qualifying Mode");
    frmQualifying dialog(main.plotContext(), main.settings(), main.paths().SetupDirectory, main.mainWidget());
    dialog.followWith(main.fileFollow());
    dialog.exec();
}

}  // namespace

void registerLapDialogs(mainwindow::ui::MainWindowServices& main) {
    auto* state = new LapCommandState(main.mainWidget());
    auto modal = [&main](void (*command)(mainwindow::ui::MainWindowServices&)) {
        return [&main, command] {
            mainwindow::ReentryGuard::Scope busy(main.guard());
            command(main);
        };
    };
    main.actions().bind("mnuEditBeacon(0)", [&main, state] {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        OpenShiftBeacon(main, state->Offsets);
    });
    main.actions().bind("mnuEditBeacon(1)", modal(OpenInsertBeacon));
    main.actions().bind("mnuHideLaps", modal(OpenLapHide));
    main.actions().bind("mnuGroupLaps", modal(OpenGroupLaps));
    main.actions().bind("mnuQualifyMode", modal(OpenQualifying));
}

}  // namespace analysis::laps::ui
