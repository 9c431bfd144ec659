// Every window of Logpull that writes a file or a setting writes what its user did and nothing
// else. The table below says, for every entry of the main window's menus (its action rows) and of
// the monitor window's pop-up menu, what the window it opens writes; an entry the table does not
// name fails, so a window added later joins the checks. Each window that writes a file or a setting
// is then opened over a monitor and a saved workspace and checked:
// (1) focus passed through every control with Tab, then OK: the files and settings as before, byte
//     for byte;
// (2) OK over values no control can show: nothing written;
// (3) and (4), another program's save while the window stands: a window that shows a file's values
//     follows it (Zero channel(s), over the car file: views_test.cpp, ZeroingMeanwhile and
//     ZeroingFollowsAnotherProgramsSaveOrAsksAboutIt); the monitor's own windows show the open
//     monitor's state, which no other program saves, and the workspace save asks over a file saved
//     since (main_frame_test.cpp).

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "logpull/main_frame_rows.h"
#include "logpull/tests/program_fixture.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/settings_rows.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;

// What the window an entry opens writes.
enum class Writes {
    Nothing,      // it shows, or reads only (a password compared, the configuration shown)
    Logger,       // only the logger (the window's values go to the logger, not to a file)
    Command,      // no window of values: the entry itself acts (a download, a reset, a check mark)
    FileDialog,   // a file dialog: the name of the file to read or write
    MonitorState  // the open monitor's state, which the workspace save writes: checked below
};

struct EntryWrites {
    const char* id;  // the action row's id, or the pop-up entry's caption
    Writes writes;
};

const EntryWrites kMenuEntries[] = {
    {"open", Writes::FileDialog},
    {"close", Writes::Command},
    {"save", Writes::FileDialog},
    {"saveAs", Writes::FileDialog},
    {"lcuConfiguration", Writes::Nothing},
    {"initializeLcu", Writes::Logger},
    {"password", Writes::Nothing},
    {"resetLogbook", Writes::Command},
    {"exit", Writes::Command},
    {"download", Writes::Command},
    {"stopDownload", Writes::Command},
    {"autoDownload", Writes::Command},
    {"sendConfig", Writes::Command},
    {"extractSetup", Writes::Command},
    {"sessionData", Writes::Logger},
    {"preserveQmt", Writes::Command},
    {"loadHexFile", Writes::FileDialog},
    {"readHexFile", Writes::FileDialog},
    {"readWriteData", Writes::Logger},
    {"refreshCalibration", Writes::Command},
    {"protectData", Writes::Command},
    {"startLogger", Writes::Command},
    {"newWindow", Writes::MonitorState},
    {"cascade", Writes::Command},
    {"tile", Writes::Command},
    {"arrangeIcons", Writes::Command},
    {"about", Writes::Nothing},
};

// The monitor window's pop-up entries and the window each opens.
struct PopupWindow {
    const char* caption;
    Writes writes;
    std::function<void(CMonitorView&)> open;
};

const std::vector<PopupWindow>& popupWindows() {
    static const std::vector<PopupWindow> windows = {
        {"Window Name", Writes::MonitorState,
         [](CMonitorView& view) { qobject_cast<CChildFrame*>(view.parentWidget())->OnWindowName(); }},
        {"Set Font", Writes::MonitorState, [](CMonitorView& view) { view.OnSetFont(); }},
        {"Edit Channels", Writes::MonitorState, [](CMonitorView& view) { view.OnEditChannels(); }},
        // Its OK is the command itself (the offsets that make the values shown read the value
        // typed); over the car file it follows another program's save (views_test.cpp).
        {"Zero All Channels", Writes::Command, [](CMonitorView& view) { view.OnZeroAllChannels(); }},
    };
    return windows;
}

// Passes the focus through every control of the dialog with Tab, as a user looking it over, then
// presses its OK (its default button).
void tabThroughThenOk(QDialog* dialog) {
    const auto controls = dialog->findChildren<QWidget*>();
    for (int i = 0; i <= controls.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : dialog, Qt::Key_Tab);
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == "OK") {
            button->click();
            break;
        }
    }
    if (dialog->isVisible()) dialog->accept();  // a dialog whose OK the platform draws (the font dialog)
}

using WindowWritesTest = MainFrameTest;

// Every entry of the main window's menus is in the table: a window added later is checked, or the
// table is told what it writes.
TEST_F(WindowWritesTest, EveryMenuEntryIsInTheTable) {
    std::set<std::string> named;
    for (const EntryWrites& e : kMenuEntries) named.insert(e.id);
    std::set<std::string> rows;
    for (const platform::ActionRow& row : mainFrameRows()) {
        if (row.Kind == platform::ActionKind::Entry) rows.insert(std::string(row.Name));
    }
    EXPECT_EQ(rows, named) << "an entry of the menus that the table of windows does not name, or the reverse";
}

// Each window of the monitor, over a saved workspace: Tab through every control and OK writes
// neither the workspace, the car file nor a setting; OK over channels the channel list cannot show
// (not available for this logger's level, in an order the list does not give) keeps them.
TEST_F(WindowWritesTest, EachMonitorWindowWritesOnlyWhatItsUserDid) {
    const fs::path workspace = dir / "Pit.nsb";
    frame->start();
    // Channel 3 is offered; 400 is no channel of any level, and the list gives 3 before 7.
    CMonitorView* first = onLineMonitor({7, 400, 3});
    qobject_cast<CChildFrame*>(first->parentWidget())->setWindowName("Engine");
    ASSERT_TRUE(app->WriteSettingsFile(QString::fromStdString(workspace.string())));
    const auto bytes = [&workspace] {
        std::ifstream in(workspace, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const auto workspaceBytes = bytes();

    for (const PopupWindow& window : popupWindows()) {
        if (window.writes != Writes::MonitorState) continue;
        SCOPED_TRACE(window.caption);
        frame.reset();
        app->clearWorkspace();
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        frame->onTimer();
        frame->onTimer();
        ASSERT_EQ(frame->childFrames().size(), 1u);
        auto* view = qobject_cast<CMonitorView*>(frame->childFrames()[0]->view());
        ASSERT_EQ(view->channelList(), (std::vector<std::uint16_t>{7, 400, 3}));
        view->refresh();
        const auto setup = test_support::snapshotFolder(dir / "Setup");
        const auto rows = test_support::settingsRows((dir / "settings.db").string());
        const auto saved = writtenAs(workspace);

        withNextDialog([](QDialog* dialog) { tabThroughThenOk(dialog); });
        window.open(*view);

        EXPECT_EQ(view->channelList(), (std::vector<std::uint16_t>{7, 400, 3}))
            << "the channels as they were";
        EXPECT_EQ(test_support::snapshotFolder(dir / "Setup"), setup);
        EXPECT_EQ(test_support::settingsRows((dir / "settings.db").string()), rows);
        frame->OnSaveWorkspace();
        EXPECT_EQ(writtenAs(workspace), saved) << "the workspace was written";
        EXPECT_EQ(bytes(), workspaceBytes);
    }
}

// Active Channels changes only the entries the user ticked or unticked: the list keeps its order
// and the channels it cannot show; one unticked goes, one ticked comes after the others. OK gave
// the ticked entries in the list's order, dropping every channel the list did not offer.
TEST_F(WindowWritesTest, ActiveChannelsChangesOnlyTheEntriesTheUserTicked) {
    frame->start();
    CMonitorView* view = onLineMonitor({7, 400, 3});
    withNextDialog([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("lst1044");
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 7);
        for (int i = 0; i < list->count(); ++i) {
            const auto id = list->item(i)->data(Qt::UserRole).toUInt();
            if (id == 7) list->item(i)->setCheckState(Qt::Unchecked);
            if (id == 5) list->item(i)->setCheckState(Qt::Checked);
        }
        dialog->accept();
    });
    view->OnEditChannels();
    EXPECT_EQ(view->channelList(), (std::vector<std::uint16_t>{400, 3, 5}));
}

}  // namespace
}  // namespace logpull::ui
