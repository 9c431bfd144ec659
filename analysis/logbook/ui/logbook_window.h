#pragma once
// The engine log book window joins the main window: its kind is registered (the View menu's
// "Log &Book" opens it) and the outing tree's reload refreshes it.

#include <functional>

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::logbook::ui {

/// Registers the log book window kind; returns the refresh that the outing tree calls after
/// it reloaded an outing: while the log book's layout is active, the current folder's window
/// is shown (made when needed) and filled again.
std::function<void()> registerLogbook(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::logbook::ui
