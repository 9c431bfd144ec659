// Every window of Logpull that writes a file or a setting writes what its user did and nothing
// else. The table below says, for every entry of the main window's menus (its action rows) and of
// the monitor window's pop-up menu, what the window it opens writes; an entry the table does not
// name fails, so a window added later joins the checks. Each window that writes a file or a setting
// is then opened over a monitor and a saved workspace and checked:
// (1) focus passed through every control with Tab, then OK: the files and settings as before, byte
//     for byte;
// (2) OK over values no control can show: nothing written;
// (3) and (4), another program's save while the window stands: every entry whose window writes a
//     file or a setting carries in the table either the check that it follows the save (the window
//     shows the saved value at Logpull's tick, and the value first shown set back by its user is
//     written at OK, or asked about naming both values and written on Yes), or the reason no other
//     program saves what it shows. An entry that writes with neither fails.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "logpull/main_frame_rows.h"
#include "logpull/tests/program_fixture.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/user_input.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;

// What the window an entry opens writes.
enum class Writes {
    Nothing,       // it shows, or reads only (a password compared, the configuration shown)
    Logger,        // only the logger (the window's values go to the logger, not to a file)
    Command,       // no window of values: the entry itself acts (a download, a reset, a check mark)
    FileDialog,    // a file dialog: the name of the file to read or write
    MonitorState,  // the open monitor's state, which the workspace save writes: checked below
    CarFile        // the logger's car file, which the configuration program saves too
};

// Whether the window an entry opens writes a file or a setting, so that another program's save
// while it stands matters.
bool writesAFileOrSetting(Writes writes) {
    return writes == Writes::FileDialog || writes == Writes::MonitorState || writes == Writes::CarFile;
}

class WindowWritesTest;

// Another program's save while the window stands: the check that the window follows it, or why no
// other program saves what the window shows.
struct WhileItStands {
    void (WindowWritesTest::*follows)() = nullptr;
    const char* reason = nullptr;
};

const WhileItStands kOnlyTheMonitorsState{
    nullptr, "shows only the open monitor's state, which no other program saves"};
const WhileItStands kWorkspaceSave{
    nullptr,
    "writes the open monitors' state, which no other program saves; a workspace file saved since is "
    "asked about at the save (main_frame_test.cpp)"};
const WhileItStands kNameOnly{nullptr, "a file dialog shows file names, no value another program saves"};
const WhileItStands kWorkspaceToOpen{
    nullptr,
    "a file dialog shows file names, no value another program saves; the workspace to open at start "
    "picked meanwhile is asked about (main_frame_test.cpp)"};

struct EntryWrites {
    const char* id;  // the action row's id, or the pop-up entry's caption
    Writes writes;
    WhileItStands whileItStands = {};
};

const EntryWrites kMenuEntries[] = {
    {"open", Writes::FileDialog, kWorkspaceToOpen},
    {"close", Writes::Command},
    {"save", Writes::FileDialog, kWorkspaceSave},
    {"saveAs", Writes::FileDialog, kWorkspaceSave},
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
    {"loadHexFile", Writes::FileDialog, kNameOnly},
    {"readHexFile", Writes::FileDialog, kNameOnly},
    {"readWriteData", Writes::Logger},
    {"refreshCalibration", Writes::Command},
    {"protectData", Writes::Command},
    {"startLogger", Writes::Command},
    {"newWindow", Writes::MonitorState, kOnlyTheMonitorsState},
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
    WhileItStands whileItStands = {};
};

class WindowWritesTest : public MainFrameTest {
public:
    // Zero channel(s) over the car file: another program saves the channel's zero offset while
    // the window stands.
    void zeroingFollowsAnotherProgramsSave();
};

const std::vector<PopupWindow>& popupWindows() {
    static const std::vector<PopupWindow> windows = {
        {"Window Name", Writes::MonitorState,
         [](CMonitorView& view) { qobject_cast<CChildFrame*>(view.parentWidget())->OnWindowName(); },
         kOnlyTheMonitorsState},
        {"Set Font", Writes::MonitorState, [](CMonitorView& view) { view.OnSetFont(); },
         kOnlyTheMonitorsState},
        {"Edit Channels", Writes::MonitorState, [](CMonitorView& view) { view.OnEditChannels(); },
         kOnlyTheMonitorsState},
        // Its OK is the command itself: the offsets that make the values shown read the value typed.
        {"Zero All Channels",
         Writes::CarFile,
         [](CMonitorView& view) { view.OnZeroAllChannels(); },
         {&WindowWritesTest::zeroingFollowsAnotherProgramsSave}},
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

// Every entry whose window writes a file or a setting follows another program's save while it
// stands, or says why no other program saves what it shows: one with neither fails.
TEST_F(WindowWritesTest, EachWritingWindowFollowsAnotherProgramsSaveOrSaysWhyNone) {
    const auto check = [this](const char* id, Writes writes, const WhileItStands& whileItStands) {
        if (!writesAFileOrSetting(writes)) return;
        SCOPED_TRACE(id);
        if (whileItStands.follows) {
            (this->*whileItStands.follows)();
        } else if (whileItStands.reason == nullptr || *whileItStands.reason == '\0') {
            ADD_FAILURE() << "a window that writes a file or a setting, with neither a check that it "
                             "follows another program's save nor the reason none saves what it shows";
        }
    };
    for (const EntryWrites& e : kMenuEntries) check(e.id, e.writes, e.whileItStands);
    for (const PopupWindow& w : popupWindows()) check(w.caption, w.writes, w.whileItStands);
}

// The monitor's tick shows the value the other program's offset gives, the user types the target
// first shown back over another, and OK makes the channel read it over the file as it stands: the
// offset written, or asked about naming both offsets and written on Yes.
void WindowWritesTest::zeroingFollowsAnotherProgramsSave() {
    const fs::path carFile = dir / "Setup" / "@LCU1.cal";
    testdata::DescriptorSpec oilPressure;
    oilPressure.name = "OILP";
    oilPressure.decimals = 2;
    ASSERT_TRUE(
        testdata::DescriptorFileWriter().descriptor(oilPressure).write(dir / "Setup" / "CHANNEL.DSC").ok());
    const auto onDisk = [&carFile] {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile.string())).value();
    };
    // The user types another value over the one first shown before the other program's save, or
    // after it; then the first one back.
    for (const bool typedBeforeTheSave : {false, true}) {
        SCOPED_TRACE(typedBeforeTheSave ? "another value typed before the save" : "typed after the save");
        // Analog input 3 reads a constant 12 less its offset of -12: 0.00.
        shared::CarConfig car{};
        const std::string tag = "OILP            ";
        std::copy(tag.begin(), tag.end(), car.TagIds[3].begin());
        car.AnalogCalibrations[3].CalMethod = 1;
        car.AnalogCalibrations[3].CoeffC = 12.0f;
        car.AnalogCalibrations[3].ZeroOffset = -12.0f;
        test_support::saveMeanwhile(carFile, testdata::stampedAsCarFile(car).toBytes());
        frame = std::make_unique<CMainFrame>(*app);
        CMonitorView* view = onLineMonitor({3});
        app->RefreshCalibration();
        view->refresh();
        ASSERT_EQ(view->topLevelItem(0)->text(2), "0.00");

        std::string shownAfterTheTick;
        QString firstShown;
        withNextDialog([&](QDialog* dialog) {
            auto* box = dialog->findChild<QLineEdit*>("edt1023");
            auto* ok = dialog->findChild<QAbstractButton*>("btnOK");
            if (box == nullptr || ok == nullptr) {
                ADD_FAILURE() << "no value box or OK";
                dialog->reject();
                return;
            }
            firstShown = box->text();
            if (typedBeforeTheSave) test_support::typeOver(box, "5");
            auto other = onDisk();
            other.AnalogCalibrations[3].ZeroOffset = -10.0f;  // reading 2
            test_support::saveMeanwhile(carFile, other.toBytes());
            view->refresh();  // the monitor's tick
            shownAfterTheTick = view->topLevelItem(0)->text(2).toStdString();
            test_support::typeOver(box, "5");
            test_support::typeOver(box, firstShown);
            ok->click();
        });
        const std::size_t earlier = messages.requests().size();
        messages.queueAnswer(platform::ui::Answer::Yes);
        view->OnZeroAllChannels();

        EXPECT_EQ(shownAfterTheTick, "2.00") << "the window follows the save at the tick";
        const auto& said = messages.requests();
        if (said.size() > earlier && said[earlier].text.contains("zero offset")) {
            EXPECT_TRUE(
                said[earlier].text.contains("OILP, zero offset: the file now holds -10, this window -12"))
                << said[earlier].text.toStdString();
        }
        EXPECT_EQ(onDisk().AnalogCalibrations[3].ZeroOffset, -12.0f)
            << "the target typed back (" << firstShown.toStdString() << ") is written";
    }
}

}  // namespace
}  // namespace logpull::ui
