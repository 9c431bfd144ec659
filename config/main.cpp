// The configuration program: one instance at a time; a splash for about a second, then the
// main window, which ends the program when the channel descriptor file cannot be read.

#include <atomic>
#include <csignal>

#include <QApplication>
#include <QTimer>

#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmSetPath.h"
#include "config/mainwindow/ui/frmSplash.h"
#include "platform/core/file_util.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace {

// A termination request (SIGTERM, SIGINT) closes the main window as "E&xit" does, so the
// settings are written before the program ends.
std::atomic<bool> g_terminate{false};

void requestTermination(int) { g_terminate = true; }

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(config::kProgramTitle.data(),
                                                       static_cast<qsizetype>(config::kProgramTitle.size())));

    auto settings = platform::SettingsStore::open();
    if (!settings) {
        platform::ui::msgBox("Error : " + shared::ui::qs(settings.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Splash Screen");
        return 1;
    }
    // A second instance ends at once, without a message.
    auto instance =
        platform::FileLock::acquire((*settings)->path() + ".config.lock", std::chrono::milliseconds(0));
    if (!instance) return 0;

    std::signal(SIGTERM, requestTermination);
    std::signal(SIGINT, requestTermination);

    config::frmSplash splash;
    splash.show();
    std::unique_ptr<config::frmMDIForm> main;
    QTimer::singleShot(1000, [&] {
        main = std::make_unique<config::frmMDIForm>(std::move(*settings));
        main->folderChooser = [&] {
            return config::frmSetPath::choose(main.get(), main->paths().PathDirectory);
        };
        splash.close();
        if (!main->start()) {
            const bool terminated = main->closing();
            main.reset();
            if (!terminated) QApplication::exit(1);
        }
    });
    QTimer terminationPoll;
    QObject::connect(&terminationPoll, &QTimer::timeout, [&] {
        if (!g_terminate) return;
        if (main) main->close();
        QApplication::quit();
    });
    terminationPoll.start(200);
    return app.exec();
}
