#pragma once
// The main window's commands that open the channel and outing dialogs: channel properties,
// outing information, analog, ECU and expansion calibrations, zero channels, subset export and remove
// scalings, on their menu entries and toolbar buttons.

namespace analysis::mainwindow::ui {
class frmMDIForm;
}

namespace analysis::dialogs::ui {

/// Binds the dialogs' commands into the main window's action table.
void registerChannelDialogs(mainwindow::ui::frmMDIForm& main);

}  // namespace analysis::dialogs::ui
