#pragma once
// Doubles and helpers of the main window's form tests: a folder window that counts its
// redraws, and an answer given to the next modal dialog.

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "analysis/mainwindow/ui/folder_window.h"

namespace analysis::mainwindow::test {

class CountingWindow : public QWidget, public ui::FolderWindow {
public:
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

/// Runs `answer` on the next modal dialog once its event loop runs.
inline void inNextDialog(std::function<void(QWidget&)> answer) {
    QTimer::singleShot(0, [answer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) answer(*dialog);
    });
}

}  // namespace analysis::mainwindow::test
