#pragma once
// The one QApplication of a GUI test executable, made on first use.

#include <QApplication>

namespace test_support {

inline QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace test_support
