// The analysis program: the main window over the session of 16 folders. Window families join
// it here, each registering its window kind and binding its commands (see
// analysis/mainwindow/ui/folder_window.h and analysis/mainwindow/action_table.h).

#include <atomic>
#include <csignal>

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "analysis/dialogs/ui/dialog_commands.h"
#include "analysis/exports/ui/export_commands.h"
#include "analysis/laps/ui/lap_commands.h"
#include "analysis/logbook/ui/logbook_window.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/math_windows.h"
#include "analysis/setupsheet/ui/setup_sheet_command.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/tree/ui/tree_window.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace {

// A termination request (SIGTERM, SIGINT) closes the main window as "E&xit" does, so the
// options and the last state are written before the program ends.
std::atomic<bool> g_terminate{false};

void requestTermination(int) { g_terminate = true; }

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(analysis::mainwindow::ui::kProgramTitle);

    auto settings = platform::SettingsStore::open();
    if (!settings) {
        platform::ui::msgBox("Error : " + shared::ui::qs(settings.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Data Analysis");
        return 1;
    }
    // Unattended runs (the end-to-end tests) write each message box to a file and answer it
    // as Enter would, instead of waiting for a user.
    std::unique_ptr<platform::ui::ScopedMessageHandler> unattended;
    const QString messageLog = qEnvironmentVariable("QUORVANE_MESSAGE_LOG");
    if (!messageLog.isEmpty()) {
        unattended = std::make_unique<platform::ui::ScopedMessageHandler>(
            [messageLog](const platform::ui::MessageRequest& request) {
                QFile log(messageLog);
                if (log.open(QIODevice::Append | QIODevice::Text)) {
                    QTextStream(&log) << request.title << ": " << request.text.simplified() << "\n";
                }
                return platform::ui::MessageReply{platform::ui::answersOf(request.buttons).front(),
                                                  request.defaultText};
            });
    }
    std::signal(SIGTERM, requestTermination);
    std::signal(SIGINT, requestTermination);

    analysis::math::MathChannels math;
    analysis::mainwindow::ui::frmMDIForm main(std::move(*settings));
    analysis::math::ui::registerMathChannels(main, math);
    analysis::timegraph::registerTimeGraph(main);
    analysis::dialogs::ui::registerChannelDialogs(main);
    analysis::exports::ui::registerExports(main);
    auto* tree = analysis::tree::ui::registerOutingTree(main);
    tree->tree().services().RefreshLogbook = analysis::logbook::ui::registerLogbook(main);
    analysis::laps::ui::registerLapDialogs(main);
    analysis::setupsheet::ui::registerSetupSheet(main);
    // Polled from the start, so a request while a start-up message waits closes the window
    // and the start-up stops there.
    QTimer terminationPoll;
    QObject::connect(&terminationPoll, &QTimer::timeout, [&] {
        if (!g_terminate) return;
        main.close();
        QApplication::quit();
    });
    terminationPoll.start(200);
    if (!main.MDIForm_Load()) return g_terminate ? 0 : 1;
    // The plot windows' pop-up menus, with their marks from the options just read.
    analysis::mainwindow::ui::PopupMenus(main);
    main.show();
    return app.exec();
}
