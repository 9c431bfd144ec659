/*
 * Makes one QApplication on the first call and returns that same object afterwards.
 */
#include "tools/testsupport/gui_app.h"

#include <cerrno>

#include <QStandardPaths>

#include "platform/ui/program_font.h"

namespace test_support {

QApplication& guiApp() {
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    static QApplication* app = [] {
        QStandardPaths::setTestModeEnabled(true);
        auto* made = new QApplication(argc, argv);
        platform::ui::useProgramFont();
        return made;
    }();
    return *app;
}

}  // namespace test_support
