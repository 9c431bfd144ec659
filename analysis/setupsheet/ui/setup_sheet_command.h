#pragma once
// The main window's "Setup sheet" command: the setup sheet of the current outing of the
// current folder, shown modally.

class QWidget;

namespace analysis::mainwindow {
class FolderHost;
namespace ui {
class MainWindowServices;
}
}  // namespace analysis::mainwindow

namespace analysis::setupsheet::ui {

/// Refuses ("No Outing Loaded") when the current outing slot holds no outing, and a data file
/// whose header cannot be read whole (its reason); else shows the sheet modally.
void OpenSetupSheet(mainwindow::FolderHost& host, QWidget* parent);

/// Binds the command into the main window's action table.
void registerSetupSheet(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::setupsheet::ui
