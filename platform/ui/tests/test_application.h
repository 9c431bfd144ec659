#pragma once
// One QApplication for the whole test process, made on first use. It is never destroyed:
// tearing it down among the static destructors at exit crashes inside Qt.

#include <QApplication>

namespace platform::ui::test_support {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace platform::ui::test_support
