#pragma once
// The bit indicator, numeric display and virtual dash as windows of the main window: the two
// folder window kinds with their redraw and cursor hand-over, the indicator menu's commands, the
// set-up dialog, and the virtual dash that follows the cursor while it is open.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::dash {

class frmVirtualDash;

/// Registers the Indicator and Numeric window kinds and binds the indicator menu's entries.
void registerDashWindows(mainwindow::ui::MainWindowServices& main);

/// "&Bit Settings" and the Channel button: the set-up dialog, then the current folder's bit
/// indicator window closed and shown again so that its lamps follow the new settings.
void ShowBitSettings(mainwindow::ui::MainWindowServices& main);

/// Shows the virtual dash (one at a time), updated at once and at every cursor move until it is
/// closed. Nothing in the menus opens it.
frmVirtualDash& ShowVirtualDash(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::dash
