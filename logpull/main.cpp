// Logpull, the logger download program.

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QTextStream>

#include <clocale>
#include <memory>

#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMainFrame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/program_font.h"
#include "platform/usb/usb_link.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::ui::useProgramFont();
    // Values are shown and read back with a decimal point whatever the user's locale: the
    // zero commands parse the Value column they formatted.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Logpull"));
    // From here on a termination request (logout, kill, Ctrl+C) ends the program in any state.
    platform::ui::TerminationWatch watch;
    auto store = platform::SettingsStore::open();
    if (!store) {
        return 1;
    }
    // One instance per user: the lock lies beside the user's settings store.
    QLockFile instance(QString::fromStdString(store.value()->path()) + ".Logpull.lock");
    if (!instance.tryLock(0)) {
        return 0;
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
                    QTextStream(&log) << request.text.simplified() << "\n";
                }
                return platform::ui::MessageReply{platform::ui::answersOf(request.buttons).front(),
                                                  request.defaultText};
            });
    }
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
    return code;
}
