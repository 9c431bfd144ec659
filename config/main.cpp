// The configuration program: one instance at a time; a splash for a second, then the main
// window, which ends the program when the channel descriptor file cannot be read.

#include <QApplication>

#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmSetPath.h"
#include "platform/core/instance_lock.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/program_font.h"
#include "platform/ui/settings_problems.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/unattended_messages.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmSplash.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Unattended runs (the end-to-end tests) log and answer each message box, from the first.
    const auto unattended = platform::ui::unattendedMessageLog();
    platform::ui::useProgramFont();
    QApplication::setApplicationName(QString::fromUtf8(config::kProgramTitle.data(),
                                                       static_cast<qsizetype>(config::kProgramTitle.size())));
    QApplication::setWindowIcon(platform::ui::suiteIcon());
    // From here on a termination request (logout, kill, Ctrl+C) ends the program in any state.
    platform::ui::TerminationWatch watch;

    // A second instance ends at once, without a message; a lock that cannot be made is said,
    // and the program runs.
    const auto instance = platform::acquireInstanceLock("config");
    if (instance.anotherInstance()) return 0;
    if (!instance.problem().empty()) {
        platform::ui::msgBox(QString::fromStdString(instance.problem()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, shared::ui::qs(config::kProgramTitle));
    }
    auto settings = platform::SettingsStore::open({}, [&watch] { return watch.signalArrived(); });
    if (!settings) {
        platform::ui::msgBox("Error : " + shared::ui::qs(settings.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Splash Screen");
        return 1;
    }
    platform::ui::showSettingsProblems(**settings, shared::ui::qs(config::kProgramTitle));
    platform::ui::showFilesPutBack(shared::ui::qs(config::kProgramTitle));

    {
        shared::ui::frmSplash splash(config::kProgramTitle, config::versionText());
        if (!splash.showFor()) return 0;
    }
    config::frmMDIForm main(std::move(*settings));
    main.folderChooser = [&main] { return config::frmSetPath::choose(&main, main.paths().PathDirectory); };
    // Until the start-up has finished, a termination request closes the window at once: the
    // close writes back nothing then, and the start-up stops at its next step.
    bool started = false;
    QObject::connect(&watch, &platform::ui::TerminationWatch::terminationRequested, &main, [&main, &started] {
        if (!started) main.close();
    });
    const bool loaded = main.start();
    started = true;
    if (watch.requested()) return 0;
    if (!loaded) return 1;
    const int code = app.exec();
    // Ended by a termination request: the window closes now, after every command has found its
    // way out, and writes back the settings.
    if (watch.requested() && main.isVisible()) main.close();
    return code;
}
