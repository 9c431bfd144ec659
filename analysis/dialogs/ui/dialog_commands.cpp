/*
 * Ties the main window's menu entries and toolbar buttons to the functions that open the channel
 * and outing dialogs. registerChannelDialogs binds action names to commands, and a command wrapped
 * by `guarded` holds the main window's re-entry guard until it returns. The channel table, zero
 * channels and remove scalings commands redraw the folder windows only when their dialog reports a
 * change. Where a toolbar button doubles a menu entry, both names are bound to the same command.
 */
#include "analysis/dialogs/ui/dialog_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "analysis/core/record_access.h"
#include "analysis/dialogs/channel_edit_followup.h"
#include "analysis/dialogs/ui/calibration_editors.h"
#include "analysis/dialogs/ui/channel_table_services.h"
#include "analysis/dialogs/ui/frmCalOffset.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "analysis/dialogs/ui/frmChlProperties.h"
#include "analysis/dialogs/ui/frmComments.h"
#include "analysis/dialogs/ui/frmScaleRemove.h"
#include "analysis/dialogs/ui/frmSubset.h"
#include "analysis/dialogs/ui/window_place.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/message_box.h"
#include "shared/login.h"
#include "analysis/core/outing_open.h"

namespace analysis::dialogs::ui {
namespace {

using platform::ui::Buttons;
using platform::ui::Icon;

void refuse(const char* text, const char* title) {
    platform::ui::msgBox(text, Buttons::OkOnly, Icon::Exclamation, title);
}

void OpenChlDataWindow(mainwindow::ui::MainWindowServices& main) {
    core::AnalysisSession& s = main.session();
    if (!core::IsOutingLoaded(s.currentFolder())) return refuse(core::kNoOutingLoadedText, "Channel Data");
    frmChlData table(main, shared::AccessLevel, channelTableServices(s), main.mainWidget());
    table.exec();
    if (!table.channelsChanged()) return;
    // Runs before the redraw, so that the windows are drawn with the channel edits already
    // followed in the plot context.
    FollowChannelEdits(main.plotContext());
    main.RedrawFolderWindows();
}

// The channel property window, a child window of the main window at its remembered place. A
// window already open closes first: the new one shows the current outing.
void OpenChlPropertiesWindow(mainwindow::ui::MainWindowServices& main) {
    QMdiArea* mdi = main.mdiArea();
    if (!mdi) return;
    // subWindowList returns a list of its own, so closing a window inside the loop does not
    // disturb the iteration. The cast gives null for child windows of other kinds, which stay
    // open.
    for (QMdiSubWindow* open : mdi->subWindowList()) {
        if (qobject_cast<frmChlProperties*>(open->widget())) open->close();
    }
    auto* window = new frmChlProperties(main);
    auto* frame = mdi->addSubWindow(window);
    // The frame owns the widget put into it, so closing the frame frees both; nothing here keeps a
    // pointer to either.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    restorePlace(*frame, main.windows().layout(mainwindow::LayoutKind::Properties));
}

void OpenZeroChannels(mainwindow::ui::MainWindowServices& main) {
    core::AnalysisSession& s = main.session();
    // Tested before the general check so that a loaded converted file gets its own message. A
    // missing or unloaded outing falls through to the next test.
    const core::OutingRecord* o = core::outingAt(s.currentFolder(), s.CurrentOuting);
    if (o && o->Loaded && o->LoggerSerial == core::kConvertedSerial)
        return refuse("Cannot zero channels for a converted file", "Zero Channels");
    if (!core::IsOutingLoaded(s.currentFolder())) return refuse(core::kNoOutingLoadedText, "Zero Channels");
    const auto& w = main.windows();
    // With neither a graph nor a distance window open the command ends without a message.
    if (!w.isOpen(mainwindow::WindowKind::Graph) && !w.isOpen(mainwindow::WindowKind::Distance)) return;
    if (showZeroChannels(main, main.mainWidget())) main.RedrawFolderWindows();
}

}  // namespace

void registerChannelDialogs(mainwindow::ui::MainWindowServices& main) {
    mainwindow::ActionTable& a = main.actions();
    // The returned closure holds a reference to main and a plain function pointer. So main must
    // outlive the bindings, and a lambda passed in here must capture nothing, or it would not
    // convert to the pointer.
    const auto guarded = [&main](void (*command)(mainwindow::ui::MainWindowServices&)) {
        return [&main, command] {
            mainwindow::ReentryGuard::Scope busy(main.guard());
            command(main);
        };
    };
    a.bind("mnuChlData", guarded(OpenChlDataWindow));
    a.bind("Toolbar1(19)", guarded(OpenChlDataWindow));
    a.bind("mnuZeroChannels", guarded(OpenZeroChannels));
    // Bound without the guard: this command adds a child window and returns, whereas a dialog run
    // with exec keeps its command, and so the guard, active until it closes.
    a.bind("mnuChannelProperties", [&main] { OpenChlPropertiesWindow(main); });
    const auto comments =
        guarded([](mainwindow::ui::MainWindowServices& m) { OpenCommentWindow(m, m.mainWidget()); });
    a.bind("mnuEditOuting", comments);
    a.bind("Toolbar1(7)", comments);
    const auto analog = guarded([](mainwindow::ui::MainWindowServices& m) {
        (void)OpenCalEditWindow(m, m.mainWidget(), m.fileFollow());
    });
    a.bind("mnuCalEdit", analog);
    a.bind("Toolbar1(21)", analog);
    const auto ecu =
        guarded([](mainwindow::ui::MainWindowServices& m) { (void)OpenECUEditWindow(m, m.mainWidget()); });
    a.bind("mnuECUCal(0)", ecu);
    a.bind("Toolbar1(22)", ecu);
    a.bind("mnuECUCal(1)", guarded([](mainwindow::ui::MainWindowServices& m) {
               (void)OpenExpEditWindow(m, m.mainWidget());
           }));
    a.bind("mnuSubset", guarded([](mainwindow::ui::MainWindowServices& m) {
               mnuSubset_Click(m, m.groups(), m.mainWidget());
           }));
    a.bind("mnuRemoveScalings", guarded([](mainwindow::ui::MainWindowServices& m) {
               if (showScaleRemove(m.session(), m.mainWidget())) m.RedrawFolderWindows();
           }));
}

}  // namespace analysis::dialogs::ui
