// beamhub: the telemetry radio server. Reads radio frames from the serial receiver and sends
// the channel values as telemetry datagrams; shows an icon in the notification area.

#include <QApplication>

#include <iostream>

#include "beamhub/ui/CAboutDlg.h"
#include "beamhub/ui/beamhub_program.h"
#include "beamhub/ui/beamhub_tray.h"
#include "beamhub/ui/server_messages.h"
#include "platform/ui/program_font.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/unattended_messages.h"
#include "platform/ui/suite_icon.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Unattended runs log and answer each message box, from the first.
    const auto unattended = platform::ui::unattendedMessageLog();
    platform::ui::useProgramFont();
    app.setApplicationName("beamhub");
    QApplication::setWindowIcon(platform::ui::suiteIcon());
    app.setQuitOnLastWindowClosed(false);
    // A termination request (logout, kill, Ctrl+C, a service manager) ends the server as "Exit"
    // does, also while a start-up message waits.
    platform::ui::TerminationWatch watch;

    beamhub::ui::CAboutDlg about;
    beamhub::ui::BeamhubTray tray(about);
    QObject::connect(&tray, &beamhub::ui::BeamhubTray::exitRequested, &app, [] { QApplication::exit(0); });

    beamhub::ui::BeamhubProgram program(
        {}, [&watch] { return watch.signalArrived(); },
        beamhub::ui::CanShowMessageBoxes(unattended != nullptr));
    QObject::connect(&program, &beamhub::ui::BeamhubProgram::failed, &app,
                     [&program] { QApplication::exit(program.exitCode()); });
    if (!program.start() || watch.requested()) return program.exitCode();
    if (!tray.show()) std::cerr << "beamhub: no notification area; serving without the icon" << std::endl;
    return app.exec();
}
