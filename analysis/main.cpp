// The analysis program: the main window over the session of 16 folders, behind its splash
// (analysis_program.h, where the window families join).

#include <QApplication>

#include "analysis/analysis_program.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_watch.h"
#include "platform/ui/program_font.h"
#include "platform/ui/settings_problems.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/unattended_messages.h"
#include "shared/ui/form_util.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Unattended runs (the end-to-end tests) log and answer each message box, from the first.
    const auto unattended = platform::ui::unattendedMessageLog();
    platform::ui::useProgramFont();
    QApplication::setApplicationName(analysis::mainwindow::ui::kProgramTitle);
    QApplication::setWindowIcon(platform::ui::suiteIcon());
    // From here on a termination request (logout, kill, Ctrl+C) ends the program in any state.
    platform::ui::TerminationWatch watch;

    auto settings = platform::SettingsStore::open({}, [&watch] { return watch.signalArrived(); });
    if (!settings) {
        platform::ui::msgBox("Error : " + shared::ui::qs(settings.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Data Analysis");
        return 1;
    }
    platform::ui::showSettingsProblems(**settings, "Data Analysis");
    platform::ui::showFilesPutBack("Data Analysis");

    analysis::AnalysisProgram program(std::move(*settings));
    if (!program.start(watch)) return watch.requested() ? 0 : 1;
    // File > Exit ends the program also while another window of its own is still open.
    QObject::connect(&program.main(), &analysis::mainwindow::ui::frmMDIForm::closed, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    const int code = app.exec();
    // Ended by a termination request: the window closes now, after every command has found its
    // way out, and writes back the options, the last state and the folder paths.
    if (watch.requested() && program.main().isVisible()) program.main().close();
    return code;
}
