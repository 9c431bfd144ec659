#pragma once
// The outing tree as the main window's navigator: made once at start-up, shown in the MDI
// area as "Data Manager", given the main window's LoadTreeData and new-data reload, and bound
// to the main window's outing, lap, channel, folder and datum commands.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::tree::ui {

class frmChlTree;

/// Makes the outing tree window of the main window and binds its commands.
frmChlTree* registerOutingTree(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::tree::ui
