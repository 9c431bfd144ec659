/*
 * Builds the Data Manager's window and joins it to the main window. registerOutingTree makes the
 * tree form, wraps it in an MDI child that keeps its place in a WindowLayout, and fills the main
 * window's hooks. A menu entry goes through the action table to an OutingTree command, which
 * reaches dialogs, files and other windows through the TreeServices made here. The services and
 * the bound commands hold references to the main window and the tree, so both must be there when
 * they run. Pop-up menus are picked by node kind, and the outing menu's answer comes back as a
 * code.
 */
#include "analysis/tree/ui/tree_window.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "analysis/core/record_access.h"
#include "analysis/dialogs/file_operations.h"
#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/dialogs/ui/frmLapSelect.h"
#include "analysis/dialogs/ui/tree_dialogs.h"
#include "analysis/mainwindow/recent_files.h"
#include "analysis/mainwindow/ui/frmDatumFile.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/mainwindow/ui/workspace_place.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/car_registration.h"
#include "shared/ui/form_util.h"

namespace analysis::tree::ui {

using mainwindow::ui::MainWindowServices;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The tree's MDI child: closing it asks to unload every outing and keeps the window, except
// while the main window itself closes.
class TreeSubWindow : public QMdiSubWindow {
public:
    TreeSubWindow(frmChlTree* tree, mainwindow::WindowLayout& layout, QWidget* parent)
        : QMdiSubWindow(parent), m_tree(tree), m_layout(layout) {
        // The child window becomes the form's parent, which is how frmChlTree::outerHeight finds
        // it.
        setWidget(tree);
        // An accepted close hides the window without deleting it, so pointers to it and its form
        // stay valid.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle("Data Manager");
    }
    bool mainClosing = false;

protected:
    // The window takes its remembered place when it first shows, and keeps the record current.
    void showEvent(QShowEvent* event) override {
        QMdiSubWindow::showEvent(event);
        // Until the first show m_placed is false, so early move and resize events do not write a
        // default place over the remembered one. It is set before the placing starts, so a show
        // event during it does not place the window again.
        if (m_placed) return;
        m_placed = true;
        using platform::ui::twipsToPixels;
        // Placed as every window of the workspace is: within it, the remembered place kept.
        if (QMdiArea* workspace = mdiArea()) {
            mainwindow::ui::placeInWorkspace(
                *workspace, *this, QSize(twipsToPixels(m_layout.Width), twipsToPixels(m_layout.Height)),
                QPoint(twipsToPixels(m_layout.Left), twipsToPixels(m_layout.Top)));
        } else {
            setGeometry(twipsToPixels(m_layout.Left), twipsToPixels(m_layout.Top),
                        twipsToPixels(m_layout.Width), twipsToPixels(m_layout.Height));
        }
        // Set after the geometry, so the panes are laid out at the restored height.
        m_tree->setVDivider(m_layout.vDivider);
        m_layout.Active = core::kTrue;
    }
    void moveEvent(QMoveEvent* event) override {
        QMdiSubWindow::moveEvent(event);
        // The place of a maximized or minimized window is not stored, so Left and Top keep the
        // normal one; moves made while the window is being placed are left out too.
        if (m_placed && !isMaximized() && !isMinimized() && !mainwindow::ui::isBeingPlaced(*this)) {
            m_layout.Left = platform::ui::pixelsToTwips(x());
            m_layout.Top = platform::ui::pixelsToTwips(y());
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QMdiSubWindow::resizeEvent(event);
        if (m_placed && !isMaximized() && !isMinimized() && !mainwindow::ui::isBeingPlaced(*this)) {
            m_layout.Width = platform::ui::pixelsToTwips(width());
            m_layout.Height = platform::ui::pixelsToTwips(height());
        }
        // 2 stands for maximized, 1 for minimized and 0 for neither, while Width and Height keep
        // the normal size.
        m_layout.State = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    }
    void closeEvent(QCloseEvent* event) override {
        if (mainClosing) {
            event->accept();
            return;
        }
        // The close is refused before the question is asked, so the window stays whether the
        // answer is yes or no; a yes unloads the outings.
        event->ignore();
        m_tree->QueryUnload();
    }

private:
    frmChlTree* m_tree;
    mainwindow::WindowLayout& m_layout;
    bool m_placed = false;
};

// Watches the main widget for its close event, which reaches this filter before the widget handles
// it. With mainClosing set, closeEvent lets the tree's window go without asking about the outings.
// Returning false passes the event on.
class MainCloseWatch : public QObject {
public:
    MainCloseWatch(TreeSubWindow* sub, QObject* parent) : QObject(parent), m_sub(sub) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) m_sub->mainClosing = true;
        return false;
    }

private:
    TreeSubWindow* m_sub;
};

// treeWindow points to a pointer because the services are made before the tree's window:
// registerOutingTree fills the cell afterwards, and CloseOpenWindows reads it when called.
TreeServices makeServices(MainWindowServices& main, QMdiArea* mdi, QMdiSubWindow** treeWindow) {
    TreeServices s;
    s.OpenOutingFile = [&main](const std::string& path) { return main.OpenOutingFile(path); };
    s.ReadDataFile = [&main](const std::string& path) { return main.ReadDataFile(path); };
    s.Message = [&main](const std::string& text, const std::string& title) {
        // The scope holds the main window's guard while the box runs its own event loop and ends
        // on return; the other dialogs here do the same.
        mainwindow::ReentryGuard::Scope busy(main.guard());
        platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             qs(title));
    };
    s.Ask = [&main](const std::string& text, const std::string& title) {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        return platform::ui::msgBox(qs(text), platform::ui::Buttons::YesNo, platform::ui::Icon::Question,
                                    qs(title)) == platform::ui::Answer::Yes;
    };
    s.InputBox = [&main](const std::string& prompt, const std::string& title,
                         const std::string& text) -> std::optional<std::string> {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        const auto answer = platform::ui::inputBox(qs(prompt), qs(title), qs(text));
        // Cancel gives no value, which differs from an empty text that the user confirmed.
        if (!answer) return std::nullopt;
        return ss(*answer);
    };
    // The folder the outing open dialog opens on: the folder last confirmed in it, or where the
    // last download went (mainwindow::outingOpenFolder), not this program's default.
    s.PickFiles = [&main, used = std::make_shared<std::optional<mainwindow::ConfirmedFolder>>()](
                      const std::string& caption) {
        // The remembered folder sits behind a shared pointer because std::function may copy the
        // lambda and its call is const: what one call confirms is then there for the next.
        mainwindow::ReentryGuard::Scope busy(main.guard());
        std::string folder = mainwindow::outingOpenFolder(main.settings(), *used);
        dialogs::ui::FileLoadContext context;
        context.Session = &main.session();
        // The context holds a pointer to the local, so folder must outlive the dialog; afterwards
        // it is what confirmedFolder receives.
        context.DataFolder = &folder;
        mainwindow::RecentFileList recent;
        mainwindow::LoadRecentFiles(main.settings(), recent);
        // LastIndex is the last used index, not a count: 3 copies four entries and -1 none. The
        // second test stops at the end of the array.
        for (int i = 0; i <= recent.LastIndex && i < static_cast<int>(recent.Files.size()); ++i)
            context.RecentFiles.push_back(recent.Files[static_cast<std::size_t>(i)]);
        context.FloppyFolder =
            main.settings().getString(shared::kPathsSection, shared::kFloppyDirectoryName, "");
        context.MinimumLapTimeS = main.session().currentFolder().MinimumLapTime;
        auto chosen = dialogs::ui::showFileLoad(std::move(context), caption, main.mainWidget());
        if (chosen) *used = mainwindow::confirmedFolder(main.settings(), folder);
        return chosen;
    };
    s.PickLaps = [&main](const std::string& caption) {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        return dialogs::ui::showLapSelect(main.plotContext(), caption, main.mainWidget());
    };
    s.PickDatumOuting = [&main] {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        mainwindow::ui::frmDatumFile dialog(main.session().currentFolder(), main.mainWidget());
        return dialog.exec() == QDialog::Accepted;
    };
    s.RedrawFolderWindows = [&main] { main.RedrawFolderWindows(); };
    s.RedrawAxisLabels = [&main] { main.RedrawAxisLabels(); };
    s.RedrawHistogram = [&main] {
        using mainwindow::WindowKind;
        if (!main.windows().isOpen(WindowKind::Histo)) return;
        if (auto* window = dynamic_cast<mainwindow::ui::FolderWindow*>(main.folderWindow(WindowKind::Histo)))
            window->Redraw();
    };
    s.CloseOpenWindows = [mdi, treeWindow] {
        // subWindowList returns its own list, so closing windows does not disturb the loop. The
        // tree's window is skipped because closing it would run its closeEvent and ask
        // QueryUnload's question again.
        for (QMdiSubWindow* w : mdi->subWindowList()) {
            if (w != *treeWindow) w->close();
        }
    };
    s.FolderTabCount = [&main] { return main.folderTabCount(); };
    s.AddFolderTab = [&main](int folder) { main.addFolderTab(folder); };
    s.SelectFolderTab = [&main](int folder) { main.selectFolderTab(folder); };
    s.RemoveTabsAfterFirst = [&main] { main.removeFolderTabsAfterFirst(); };
    s.MoveFolderLayouts = [&main](int from, int to) {
        main.windows().loadFolderLayouts(main.settings(), from);
        (void)main.windows().saveFolderLayouts(main.settings(), to);
    };
    s.SaveLastState = [&main] { main.SaveLastState(); };
    s.ReadLastState = [&main] { main.ReadLastState(); };
    // The wrapper below copies the PickChannels found in s at that moment, so the dialog services
    // have to be filled in first.
    dialogs::ui::setChannelDialogServices(s, main, main.groups(), main.mainWidget());
    // A pick confirmed with no channel chosen is no choice: the command ends unchanged.
    s.PickChannels = [&main, pick = s.PickChannels](const std::string& caption) {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        auto chosen = pick(caption);
        if (chosen && chosen->empty()) chosen.reset();
        return chosen;
    };
    return s;
}

// The main window's entries that run the tree's commands, by row name.
void bindCommands(MainWindowServices& main, frmChlTree* window) {
    OutingTree& t = window->tree();
    // Several names share one command. The Toolbar1 names are looked up in the main window's
    // table: there button 5 adds a channel, while button 5 of the tree's own bar goes to
    // frmChlTree::Toolbar1_ButtonClick. CurrentOuting is read when the entry runs, not here.
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"mnuAddOutings", [&t] { t.AddAnotherOuting(); }},
        {"mnuAddOut", [&t] { t.AddAnotherOuting(); }},
        {"mnuReplaceOutings", [&t] { t.ReplaceCurrentOuting(); }},
        {"mnuReplaceOut", [&t] { t.ReplaceCurrentOuting(); }},
        {"mnuReplaceAllOutings", [&t] { t.ReplaceAllOutings(); }},
        {"mnuDeleteCurrentOut", [&t] { t.DeleteCurrentOuting(t.session().CurrentOuting); }},
        {"mnuAddGlobalOuting", [&t] { t.AddGlobalOuting(); }},
        {"mnuReplaceGlobalOuting", [&t] { t.ReplaceGlobalOuting(); }},
        {"mnuAddNewFolder", [&t] { t.AddAnotherFolder(); }},
        {"mnuAddFolders", [&t] { t.AddAnotherFolder(); }},
        {"mnuAddFolder", [&t] { t.AddAnotherFolder(); }},
        {"mnuDeleteFolders", [&t] { t.DeleteCurrentFolder(); }},
        {"mnuDeleteFolder", [&t] { t.DeleteCurrentFolder(); }},
        {"mnuSelectDatum", [&t] { t.AddReplaceDatum(); }},
        {"mnuKillDatum", [&t] { t.DeleteDatum(); }},
        {"mnuAddLaps", [&t] { t.AddAnotherLap(); }},
        {"mnuAddLap", [&t] { t.AddAnotherLap(); }},
        {"mnuReplaceCurrentLap", [&t] { t.ReplaceCurrentLap(); }},
        {"mnuReplaceLap", [&t] { t.ReplaceCurrentLap(); }},
        {"mnuSelectDatumLap", [&t] { t.ReplaceDatumLap(); }},
        {"mnuDatumLap", [&t] { t.ReplaceDatumLap(); }},
        {"mnuDeleteCurrentLap", [&t] { t.DeleteCurrentLap(); }},
        {"mnuDeleteLap", [&t] { t.DeleteCurrentLap(); }},
        {"mnuNextLap", [&t] { t.ReplaceWithNextLap(); }},
        {"mnuPreviousLap", [&t] { t.ReplaceWithPrevious(); }},
        {"mnuReplaceNextLap", [&t] { t.ReplaceWithNextLap(); }},
        {"mnuReplacePrevious", [&t] { t.ReplaceWithPrevious(); }},
        {"mnuAddNextLap", [&t] { t.AddNextLap(); }},
        {"mnuAddPreviousLap", [&t] { t.AddPreviousLap(); }},
        {"mnuSetLapColor", [&t] { t.ChangeLapColor(); }},
        {"mnuUndoLapColor", [&t] { t.UndoLapColor(); }},
        {"mnuAddChannels", [&t] { t.AddAnotherChannel(); }},
        {"mnuAddChannel", [&t] { t.AddAnotherChannel(); }},
        {"mnuReplaceCurrent", [&t] { t.ReplaceCurrentChannel(); }},
        {"mnuReplaceChannel", [&t] { t.ReplaceCurrentChannel(); }},
        {"mnuAddGlobalCh", [&t] { t.AddGlobalChannels(); }},
        {"mnuAddGlobal", [&t] { t.AddGlobalChannels(); }},
        {"mnuReplaceAllCh", [&t] { t.ReplaceAllChannels(); }},
        {"mnuReplaceAllChannels", [&t] { t.ReplaceAllChannels(); }},
        {"mnuReplaceGlobalCh", [&t] { t.ReplaceGlobalChannel(); }},
        {"mnuReplaceGlobal", [&t] { t.ReplaceGlobalChannel(); }},
        {"mnuDeleteCurrent", [&t] { t.DeleteCurrentChannel(); }},
        {"mnuDeleteChannel", [&t] { t.DeleteCurrentChannel(); }},
        {"mnuAxisDelete", [&t] { t.DeleteCurrentChannel(); }},
        {"mnuHistoDelete", [&t] { t.DeleteCurrentChannel(); }},
        {"mnuDeleteGlobalCh", [&t] { t.DeleteGlobalChannel(); }},
        {"mnuDeleteGlobal", [&t] { t.DeleteGlobalChannel(); }},
        {"mnuTraceColor", [&t] { t.ChangeChannelColor(); }},
        {"mnuChannelScalings", [&t] { t.GraphScalings(); }},
        {"mnuScalings", [&t] { t.GraphScalings(); }},
        {"mnuAxisScale", [&t] { t.GraphScalings(); }},
        {"mnuHistoScalings", [&t] { t.GraphScalings(); }},
        {"mnuEvents", [&t] { t.GraphEvents(); }},
        {"mnuAxisEvents", [&t] { t.GraphEvents(); }},
        {"mnuChannelColor", [&t] { t.ChangeChannelColor(); }},
        {"mnuAxisColor", [&t] { t.ChangeChannelColor(); }},
        {"mnuHistoColor", [&t] { t.ChangeChannelColor(); }},
        {"Toolbar1(2)", [&t] { t.AddAnotherFolder(); }},
        {"Toolbar1(3)", [&t] { t.AddReplaceOuting(); }},
        {"Toolbar1(5)", [&t] { t.AddAnotherChannel(); }},
        {"Toolbar1(18)", [&t] { t.ChangeChannelColor(); }},
        {"Toolbar1(26)", [&t] { t.ReplaceWithPrevious(); }},
        {"Toolbar1(27)", [&t] { t.ReplaceWithNextLap(); }},
    };
    mainwindow::ActionTable& actions = main.actions();
    for (const auto& [name, handler] : rows) {
        // A name the main window's table lacks is passed over. The refresh runs once, after the
        // binding is done.
        if (actions.exists(name)) actions.bind(name, handler);
    }
    actions.refresh();
}

// The outing pop-up's entries that only hand back a code, carried out once it has closed.
void runOutingChoice(MainWindowServices& main, OutingTree& t) {
    // The code is taken and reset before it is carried out, so a command that opens further
    // windows does not leave it to be run again. Code 0 adds an outing and 3 deletes the current
    // one; -1, 4 and other codes do nothing.
    const std::int16_t code = main.session().PopupChoice;
    main.session().PopupChoice = -1;
    switch (code) {
    case 0: t.AddAnotherOuting(); break;
    case 1: t.ReplaceCurrentOuting(); break;
    case 2: t.ChangeOutingColor(); break;
    case 3: t.DeleteCurrentOuting(t.session().CurrentOuting); break;
    case 5: t.UndoOutingColor(); break;
    default: break;
    }
}

// The main window's pop-up menu for a node kind, with its default (bold) entry; the folder and
// datum menus have none. The support node and items open no menu.
struct NodeMenu {
    std::int16_t Kind;
    const char* Menu;
    const char* DefaultEntry;
};
constexpr NodeMenu kNodeMenus[] = {
    {kFolderNode, "mnuFolder", ""},
    {kDatumNode, "mnuDatum", ""},
    {kOutingNode, "mnuOuting", "mnuReplaceOuting"},
    {kLapNode, "mnuLap", "mnuReplaceLap"},
    {kChannelNode, "mnuChannel", "mnuReplaceChannel"},
};

void showNodeMenu(MainWindowServices& main, OutingTree& t, std::int16_t kind) {
    const auto it = std::find_if(std::begin(kNodeMenus), std::end(kNodeMenus),
                                 [kind](const NodeMenu& m) { return m.Kind == kind; });
    if (it == std::end(kNodeMenus)) return;
    if (kind == kDatumNode) main.actions().trigger("mnuDatum");
    if (kind == kOutingNode) {
        // The mark follows the outing the menu is for: the current outing slot's.
        const core::OutingRecord* outing = core::outingAt(t.folder(), t.session().CurrentOuting);
        // With no outing in the slot the pointer is null and the mark is cleared.
        main.actions().setChecked("mnuOutingHidden", outing && outing->Hidden != 0);
    }
    // Resetting to -1 keeps a code from an earlier pop-up from being run when this menu is closed
    // without a choice. The call below waits until the menu has closed, so the code is there when
    // runOutingChoice reads it.
    main.session().PopupChoice = -1;
    main.showPopupMenu(it->Menu, it->DefaultEntry, mainwindow::ui::PopupWait::UntilClosed);
    if (kind == kOutingNode) runOutingChoice(main, t);
}

/// The entry a double click on a support item other than the track runs: its editor.
const char* supportItemEntry(const std::string& tag) {
    if (tag == "MATH") return "mnuDefineMath";
    if (tag == "CNST") return "mnuDefineConst";
    // Tags other than the two above come here, among them the CDEF that Enter and the Properties
    // button send.
    return "mnuChlData";
}

}  // namespace

frmChlTree* registerOutingTree(MainWindowServices& main) {
    QMdiArea* mdi = main.mdiArea();
    // The cell lives on the heap because CloseOpenWindows uses it after this function has
    // returned; it is freed when sub is destroyed.
    auto** treeWindow = new QMdiSubWindow*(nullptr);
    auto* window = new frmChlTree(main.plotContext(), makeServices(main, mdi, treeWindow));
    // The layout is held by reference in the window and in dividerChanged, so it must outlive
    // both.
    mainwindow::WindowLayout& layout = main.windows().layout(mainwindow::LayoutKind::Channels);
    auto* sub = new TreeSubWindow(window, layout, nullptr);
    window->dividerChanged = [&layout](float divider) { layout.vDivider = divider; };
    *treeWindow = sub;
    QObject::connect(sub, &QObject::destroyed, [treeWindow] { delete treeWindow; });
    // Owned by sub, the filter goes away with the window it points to, and Qt drops a deleted
    // filter by itself.
    main.mainWidget()->installEventFilter(new MainCloseWatch(sub, sub));
    // Added before the show below, so that mdiArea() is known in showEvent; without an area the
    // window places itself by setGeometry.
    if (mdi) mdi->addSubWindow(sub);
    window->showNodeMenu = [&main, window](std::int16_t kind) { showNodeMenu(main, window->tree(), kind); };
    window->openSupportItem = [&main](const std::string& tag) {
        // The track data dialog opens whether or not a track is loaded, which the Track menu's
        // entry is not.
        if (tag != "TRAK") {
            main.actions().trigger(supportItemEntry(tag));
        } else if (main.editTrackData) {
            // While editTrackData is unset, a double click on the track does nothing.
            main.editTrackData();
        }
    };
    main.loadTreeData = [window] { window->LoadTreeData(); };
    main.showCurrentNode = [window] { window->ShowCurrentNode(); };
    main.loadNewOuting = [window](const std::string& path) { window->tree().LoadNewOuting(path); };
    bindCommands(main, window);
    // Shown last, because the first show event restores the place and the divider, and the hooks
    // should be there by then.
    sub->show();
    // sub owns the returned form, so the caller must not delete it.
    return window;
}

}  // namespace analysis::tree::ui
