// Logpull, the logger download program.

#include <QApplication>

#include <clocale>
#include <memory>

#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMainFrame.h"
#include "platform/core/instance_lock.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/message_box.h"
#include "platform/ui/program_font.h"
#include "platform/ui/settings_problems.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/unattended_messages.h"
#include "platform/usb/usb_link.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // Unattended runs (the end-to-end tests) log and answer each message box, from the first.
    const auto unattended = platform::ui::unattendedMessageLog();
    platform::ui::useProgramFont();
    // Values are shown and read back with a decimal point whatever the user's locale: the
    // zero commands parse the Value column they formatted.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Logpull"));
    QApplication::setWindowIcon(platform::ui::suiteIcon());
    // From here on a termination request (logout, kill, Ctrl+C) ends the program in any state.
    platform::ui::TerminationWatch watch;
    // A second instance ends at once, without a message.
    const auto instance = platform::acquireInstanceLock("Logpull");
    if (instance.anotherInstance()) return 0;
    // A lock that cannot be made is said, and the program runs.
    if (!instance.problem().empty()) {
        platform::ui::msgBox(QString::fromStdString(instance.problem()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, QStringLiteral("Logpull"));
    }
    auto store = platform::SettingsStore::open({}, [&watch] { return watch.signalArrived(); });
    if (!store) {
        platform::ui::msgBox(QString::fromStdString(store.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, QStringLiteral("Logpull"));
        return 1;
    }
    platform::ui::showSettingsProblems(**store, QStringLiteral("Logpull"));
    platform::ui::showFilesPutBack(QStringLiteral("Logpull"));
    logpull::ui::CLogpullApp app(std::move(store.value()),
                                 std::make_unique<logpull::CUsbDevice>(platform::usb::makeLoggerLink()));
    logpull::ui::CMainFrame frame(app);
    // A download in progress stops at its next step, as when the window closes.
    QObject::connect(&watch, &platform::ui::TerminationWatch::terminationRequested, &frame,
                     [&app] { app.setClosing(); });
    frame.start();
    if (watch.requested()) return 0;
    const int code = qapp.exec();
    // Ended by a termination request: the window closes now, after every command has found its
    // way out, and writes back the workspace and its placement.
    if (watch.requested() && frame.isVisible()) frame.close();
    // A notice to the other programs kept while another program held the settings gets its last
    // try, and what could not be saved is said; after a termination request the try does not wait
    // for the other program (the program ends at once), the box answers at once and what it says
    // goes to standard error.
    platform::ui::sayNoticesNotSaved(app.settings(), QStringLiteral("Logpull"));
    return code;
}
