#pragma once
// The main window's commands that open the channel and outing dialogs: channel properties,
// outing information, analog, ECU and expansion calibrations, zero channels, subset export and remove
// scalings, on their menu entries and toolbar buttons.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::dialogs::ui {

/// Binds the dialogs' commands into the main window's action table.
void registerChannelDialogs(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::dialogs::ui
