// beamhub: the telemetry radio server. Reads radio frames from the serial receiver and sends
// the channel values as telemetry datagrams; shows an icon in the notification area.

#include <QApplication>

#include <iostream>

#include "beamhub/radio_server.h"
#include "beamhub/ui/CAboutDlg.h"
#include "beamhub/ui/beamhub_tray.h"
#include "beamhub/ui/server_messages.h"
#include "platform/core/instance_lock.h"
#include "platform/core/settings_store.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/program_font.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::ui::useProgramFont();
    app.setApplicationName("beamhub");
    app.setQuitOnLastWindowClosed(false);
    // A termination request (logout, kill, Ctrl+C, a service manager) ends the server as "Exit"
    // does, also while a start-up message waits.
    platform::ui::TerminationWatch watch;

    QObject gui;
    auto report = beamhub::ui::MakeMessageReporter(gui, beamhub::ui::CanShowMessageBoxes());

    const auto instance = platform::acquireInstanceLock("beamhub");
    if (instance.anotherInstance()) {
        report(beamhub::kAnotherInstance);
        return 0;
    }
    // A lock that cannot be made is said, and the server runs.
    if (!instance.problem().empty()) report(instance.problem());

    beamhub::ui::CAboutDlg about;
    beamhub::ui::BeamhubTray tray(about);
    QObject::connect(&tray, &beamhub::ui::BeamhubTray::exitRequested, &app, [] { QApplication::exit(0); });
    if (!tray.show()) std::cerr << "beamhub: no notification area; serving without the icon" << std::endl;

    auto store = platform::SettingsStore::open({}, [&watch] { return watch.signalArrived(); });
    if (!store) {
        report(store.message());
        report(beamhub::kSetupMulticastFailed);
        return 0;
    }
    // Asked to end while it waited for a held settings file: nothing more is set up or said.
    if (watch.signalArrived()) return 0;
    (*store)->setProblemHandler([report](const std::string& text) { report(text); });
    auto server = beamhub::RadioServer::Start(**store, report);
    if (!server || watch.requested()) return 0;
    (*server)->startReceiving();
    const int code = app.exec();
    (*server)->stop();
    return code;
}
