#pragma once
// One QApplication for the whole test process, made on first use.

#include <QApplication>

namespace platform::ui::test_support {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace platform::ui::test_support
