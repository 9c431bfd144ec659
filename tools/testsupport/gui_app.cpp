#include "tools/testsupport/gui_app.h"

#include <cerrno>

namespace test_support {

QApplication& guiApp() {
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace test_support
