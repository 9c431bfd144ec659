#pragma once
// Doubles of the main window's form tests: a folder window that counts its redraws.

#include <QWidget>

#include "analysis/mainwindow/ui/folder_window.h"

namespace analysis::mainwindow::test {

class CountingWindow : public QWidget, public ui::FolderWindow {
public:
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

}  // namespace analysis::mainwindow::test
