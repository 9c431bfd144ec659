#pragma once
// The main window's commands that open the lap and beacon dialogs.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::laps::ui {

/// Binds the dialogs' commands into the main window's action table.
void registerLapDialogs(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::laps::ui
