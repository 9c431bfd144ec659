#pragma once
// Finds the windows a program opens by running it as its user does (test support): a command given,
// every window that shows then, modal or not, and every window opened from inside one, at every
// depth: each of its buttons and tool entries clicked (those the program holds disabled too), Enter
// and a double click on the first row of each kind of row of its lists and tables (rows told apart
// by their pictures), each context menu entry on the first row, each entry of the menus a right
// click on a picture opens (in its middle and at each of its edges), on every page of its tabs,
// then its OK with its empty boxes typed in (a step that closes the window is followed by the rest
// once the command has opened it again). A file chooser that opens files is answered with the
// first file its filter offers in the folder it opens on, where there is one. A
// window is known by its object name (its class where it has none) and by the way to it, which
// `reach` follows again to drive the window. Nothing waits on a timer: a window is walked from the
// event that shows it, inside its own event loop where it is modal.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace test_support {

/// One thing the user does in a window to open another.
struct WalkStep {
    /// Ok: the window's OK, its empty boxes typed in first (the walk's last step in a window, for
    /// the windows its OK opens). FirstFile: a file chooser's Open, the first file its filter
    /// offers in the folder it opens on chosen. Again: the command given again, once the step
    /// before it closed the window it stood in; what that step did stands (an outing opened), and
    /// the steps after it start from the window the command opens anew.
    enum class Kind { Click, RowEnter, RowDoubleClick, ContextEntry, Ok, FirstFile, Again };
    Kind kind = Kind::Click;
    /// The control, within its window: its object name, or its class and place ("QTreeWidget#1").
    std::string control;
    /// The context menu's entry, counted from 0 over its entries that are no separator; the row
    /// of a list's Enter and double click (-1: the first).
    int entry = -1;
    /// The entry's or button's text, for a reader.
    std::string text;
    /// Where on a picture the right click that opens the context menu is given: its middle, its
    /// left, right, top or bottom edge.
    int spot = 0;
    /// The window the step opens, where the walk met one (a window it opens beside that one, not
    /// modal, is passed over on the way).
    std::string opens = {};

    std::string describe() const;
};

struct WalkedWindow {
    std::string name;   // object name, or class where it has none
    std::string title;  // its window title
    bool modal = false;
    /// The steps from the window the command opened (empty: that window itself). A window met once
    /// a step closed a window before its last step has that step and the command again
    /// (WalkStep::Kind::Again) before its way, as the walk met it only after what that step did.
    std::vector<WalkStep> way;
    /// The other ways the walk met it on, in their order: a way that needs what an earlier step of
    /// the walk left (a cell chosen) may not reach it again on its own.
    std::vector<std::vector<WalkStep>> otherWays;
    /// What the walk's caller noted of it when first met (WalkLimits::note).
    std::string note;
    /// Its pages, each shown in turn and walked (a tab bar's, a stack's): by their tabs' texts.
    std::vector<std::string> pages;
    /// What the walk did in it, in its order (WalkStep::describe); none where it was not walked
    /// inside (a window met before, one too deep, a dialog of Qt's own).
    std::vector<std::string> steps;
    /// Whether nothing in it takes the user's input (no control it shows takes focus, it holds no
    /// entries): it only tells how a piece of the program's work goes, and shows for as long as
    /// that takes, so it may not show again on its way where the work is quicker.
    bool onlyTells = false;

    /// "frmDigital > System Speed (cmdSysSpeed) > frmSysSpeed", and its pages where it has them.
    std::string describe() const;
};

/// A window by its object name, or its class where it has none.
std::string walkedName(const QWidget* window);

struct WalkLimits {
    /// Windows opened from inside windows this deep are recorded, not walked.
    int depth = 4;
    /// Noted of each window when first met, as it opened (WalkedWindow::note).
    std::function<std::string(QWidget&)> note = {};
};

/// Runs `command` and gives every window it opens and those opened from inside them, each
/// recorded where it is first met on its way, the command's own window first. Each window is closed
/// (rejected) once walked. Qt's own dialogs (file, print, colour) are recorded, not walked.
std::vector<WalkedWindow> walkWindows(const std::function<void()>& command, WalkLimits limits = {});

/// What to do with a window reached.
using WindowAct = std::function<void(QWidget&)>;

/// Runs `command`, follows `way` to the window at its end and runs `act` on it, each window on the
/// way looked over first as the walk looked at it (its pages turned, its menus opened); each is then
/// left with `leave` (the deepest first) once the window over it is gone. A way with
/// the command again in it (WalkStep::Kind::Again) runs the command once for each part. False where
/// a step found no control or the way opened no window at its end.
bool reachWindow(const std::function<void()>& command, const std::vector<WalkStep>& way, const WindowAct& act,
                 const WindowAct& leave);

/// The controls of a window the user sets a value in (boxes that take typing, lists to pick from,
/// check boxes, options, spin boxes), on every page of the window (a tab bar's, a stack's), those
/// the window hides on every page left out, each with its place in the window (WalkStep::control).
/// The window is left on the pages it showed.
std::vector<std::pair<QWidget*, std::string>> inputControlsOf(QWidget& window);

/// The pages of a window, by their tabs' texts (a stack no tab turns: by its pages' names).
std::vector<std::string> pagesOf(QWidget& window);

/// Presses Tab through the whole window on each of its pages in turn (test_support::tabThrough):
/// focus passes every control on every page, and none is edited.
void tabThroughEveryPage(QWidget& window);

/// The control at `place` of a window (WalkStep::control); none where it has none there.
QWidget* controlAt(QWidget& window, const std::string& place);

/// Sets another value in an input control as the user does: types over a box (a number one more,
/// other text with a letter before it), picks the next entry of a list, clicks a check box or an
/// option that is off, steps a spin box up, its page shown first. False where the user can set no
/// other value there.
bool editAsTheUser(QWidget& control);

/// Closes a window as its Cancel does: a dialog rejected, another window closed.
void closeWindow(QWidget& window);

/// Notes, while it lives, every window that shows (as walkWindows meets windows), by its name
/// (walkedName): which windows a test's own steps drive.
class ShownWindows {
public:
    ShownWindows();
    ~ShownWindows();
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    const std::set<std::string>& names() const;

private:
    struct Notes;
    std::unique_ptr<Notes> m_notes;
};

}  // namespace test_support
