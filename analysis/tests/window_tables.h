#pragma once
// The windows the tables of windows that write hold (editor_windows_test's table of windows, the
// boxes of boxes_that_write_test), each with the row that opens it and the way its table leaves it
// unchanged: the window walk (analysis_window_walk_test) takes every window these open as a window
// of the tables, without a list of its own.

#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace analysis::mainwindow::ui {
class frmMDIForm;
}

namespace analysis_test {

struct TableWindow {
    std::string name;        // the table's name for it
    std::string command;     // the row of the action tables that opens it
    bool popup = false;      // a row of the plot windows' pop-up menus
    std::string opensFirst;  // the window the pop-up belongs to, opened first; empty: none
    /// Leaves the window the row opened as its table leaves it unchanged (the windows it opens
    /// from there OK'd as the table OKs them).
    std::function<void(QDialog&)> leave;
    /// A folder window opened first another way than by a row, whose pop-up menu holds the row, and
    /// its carrying out of the choice the row hands back; none: the row opens the window itself.
    std::function<void(analysis::mainwindow::ui::frmMDIForm&)> opensWindow = {};
    std::function<void(analysis::mainwindow::ui::frmMDIForm&)> carriesOut = {};
};

/// The windows of the table of windows that write.
std::vector<TableWindow> editorTableWindows();
/// The boxes that write that are windows of their own (not a box of the message facade).
std::vector<TableWindow> boxTableWindows();

}  // namespace analysis_test
