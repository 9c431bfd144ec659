// The outing tree window in the running main window: outings opened through the outing open
// dialog, laps and channels picked in the tree, and the time graph following each change.

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/dialogs/ui/dialog_commands.h"
#include "analysis/dialogs/ui/frmChlProperties.h"
#include "analysis/dialogs/ui/frmChlSelect.h"
#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/dialogs/ui/frmLapSelect.h"
#include "analysis/mainwindow/recent_files.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/math_windows.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/tree/ui/tree_window.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "platform/core/settings_store.h"
#include "platform/ui/twips.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace analysis::tree::ui {
namespace {

using dialogs::ui::frmFileLoad;
using mainwindow::WindowKind;
using mainwindow::ui::frmMDIForm;

// Runs the program's main window over a scratch folder and checks the outing tree, the time graph
// and the current folder record against each other. Before each test, SetUp makes the data folder
// and calls openMain; a test may close and reset the window and call openMain again to play a
// second run. The tests write outing files, load them mostly through the outing open dialog, then
// act by clicks, keys, pop-up menus or command names. Tree nodes are found by tag, and graph
// changes are mostly polled for, so that the event loop can run while the graph catches up.
class OutingTreeWindowTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        // A fatal failure leaves only the function it happens in; the macro makes SetUp return as
        // well, so that no folder or window is made on a base that did not come up.
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        std::filesystem::create_directories(m_data);
        openMain();
    }
    /// Starts the main window over the test's settings, as a run of the program does.
    void openMain() {
        // The maths channels, time graph, dialogs and outing tree are registered after makeMain,
        // which provides the window they are given, and before startMain, so the window starts
        // with their commands and windows in place.
        ASSERT_NO_FATAL_FAILURE(makeMain());
        math::ui::registerMathChannels(*main, math);
        timegraph::registerTimeGraph(*main);
        dialogs::ui::registerChannelDialogs(*main);
        // The tree window lives inside the main window and goes with it. Setting the pointer here
        // at each start keeps it good after a test has reset `main`; a copy taken before the reset
        // must not be used.
        tree = registerOutingTree(*main);
        ASSERT_NO_FATAL_FAILURE(startMain());
    }

    // Returns the written path as text, which tests compare exactly with DataFilePath. The
    // channels of these outings have index 0 for RPM, 1 for Speed and 2 for System Speed, so a tag
    // ending in ":002" is a System Speed node.
    std::string writeOuting(const std::string& name, std::int16_t session) {
        return analysis::test::writeThreeChannelOuting(m_data / name, session);
    }

    /// Runs a command that shows the outing open dialog, and in the dialog picks every file
    /// of the data folder (or closes it by its close box).
    void throughTheDialog(const char* command, bool confirm = true) {
        // The reaction is armed before the command runs, and `shown` stays in scope across the
        // trigger. Callers look at the folder straight afterwards without waiting, so they count
        // on the dialog being finished when trigger returns.
        auto shown = test_support::onNextDialog<frmFileLoad>([this, confirm](frmFileLoad& dialog) {
            dialogCaption = dialog.windowTitle().toStdString();
            if (!confirm) {
                dialog.close();
                return;
            }
            dialog.setFolder(m_data.string());
            auto* list = test_support::child<QTreeWidget>(dialog, "lvwData");
            // The confirming path needs exactly two files in the data folder. A test that writes
            // another number has to handle the dialog itself, as the one checking the opening
            // folder does with its single file.
            ASSERT_EQ(list->topLevelItemCount(), 2);
            listedSessions = {list->topLevelItem(0)->text(1).toStdString(),
                              list->topLevelItem(1)->text(1).toStdString()};
            // The click makes the first row current as a user's click does; selectAll then takes
            // in the second row too, so that OK gets both files.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(0)).center());
            list->selectAll();
            QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        ASSERT_TRUE(main->actions().trigger(command));
    }

    // Finds a node by its whole tag, so "000:001" does not match that outing's laps. The walk
    // takes in collapsed branches as well: a result shows that the node exists, not that it is in
    // view. Gives null when no node has the tag. Look the node up again after anything that may
    // rebuild the tree, as the old item may be gone.
    QTreeWidgetItem* node(const QString& tag) {
        auto* view = tree->findChild<QTreeWidget*>("tvwChannels");
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == tag) return *it;
        }
        return nullptr;
    }
    // Counts the labels lblData_1, lblData_2 and so on up to the first missing number, one for
    // each trace drawn. Without an open time graph the result is -1, which matches no expected
    // count, so a poll on it goes on waiting instead of passing.
    int graphRows() {
        auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
        if (!graph) return -1;
        int rows = 0;
        while (graph->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(rows + 1))) ++rows;
        return rows;
    }
    // Goes through `main` at each call, so it follows a restarted window; a reference kept from it
    // does not outlive the main window it came from.
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    QTreeWidget* view() { return tree->findChild<QTreeWidget*>("tvwChannels"); }

    /// Two outings opened through the dialog and the time graph open on their traces.
    void openTwoOutings() {
        writeOuting("RUN1.DAT", 0);
        writeOuting("RUN2.DAT", 1);
        throughTheDialog("mnuAddOutings");
        // Two files fill slots 0 and 1, so a loaded slot 1 shows that the second one went in too.
        // The tests that use tags "000:000" and "000:001" afterwards rely on these slots.
        ASSERT_TRUE(folder().Outings[1].Loaded);
        ASSERT_TRUE(main->actions().trigger("mnuGraph"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return graphRows() == 2; })) << graphRows();
    }
    /// The tag of the current trace's channel node.
    std::string currentTraceTag() {
        // The tag is put together from three places: the outing slot from the session, the lap
        // from that outing's record and the channel from the folder. Each number is padded to
        // three digits: slot 1, lap 4, channel 2 gives "000:001:004:002".
        const std::int16_t slot = main->session().CurrentOuting;
        return QStringLiteral("000:%1:%2:%3")
            .arg(slot, 3, 10, QChar('0'))
            .arg(folder().Outings[static_cast<std::size_t>(slot)].CurrentLap, 3, 10, QChar('0'))
            .arg(folder().CurrentChannel, 3, 10, QChar('0'))
            .toStdString();
    }
    // An empty result can mean that nothing is current, but the support branch has an empty tag
    // too, so it does not tell the two apart.
    std::string selectedTag() {
        QTreeWidgetItem* item = view()->currentItem();
        return item ? item->data(0, Qt::UserRole).toString().toStdString() : std::string();
    }
    /// Right-clicks a node as the user does; `inMenu` is given the pop-up menu that opens and
    /// may click one of its entries. False when no menu opened.
    bool popUpOn(QTreeWidgetItem* item, const std::function<void(QMenu&)>& inMenu) {
        QTreeWidget* v = view();
        // Scrolling comes first because visualItemRect gives the place for the present scroll
        // position; taken before, the point could lie on another node or outside the view.
        v->scrollToItem(item);
        const QPoint at = v->visualItemRect(item).center();
        bool shown = false;
        // The open menu holds up sendEvent below until it closes, so the work on it is queued
        // beforehand and runs from the menu's own event loop. Queued after sendEvent, it would
        // come too late.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            shown = true;
            inMenu(*menu);
            // Clicking an entry normally closes the menu already. When `inMenu` only looked at it,
            // closing it here is what lets sendEvent return.
            if (menu->isVisible()) menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, v->viewport()->mapToGlobal(at));
        QApplication::sendEvent(v->viewport(), &event);
        // If no menu opened, the queued call is still waiting and holds references to `shown` and
        // `inMenu`. It has to run here, before they go out of scope; it then finds no pop-up and
        // leaves `shown` false.
        QCoreApplication::processEvents();
        return shown;
    }
    // Looks among the menu's direct entries and not inside submenus; null when there is no such
    // name, which callers check or rely on not happening.
    static QAction* entryOf(QMenu& menu, const char* name) {
        for (QAction* action : menu.actions()) {
            if (action->objectName() == name) return action;
        }
        return nullptr;
    }
    // Presses the entry at its place in the menu instead of triggering the action, so it works as
    // a user's click does. The menu must be open, since actionGeometry is in the coordinates of
    // the menu as laid out.
    static void click(QMenu& menu, const char* name) {
        QAction* action = entryOf(menu, name);
        ASSERT_NE(action, nullptr) << name;
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    }
    /// Runs `act`; the object name of the modal window it opened (closed at once), or empty.
    static std::string modalOpenedBy(const std::function<void()>& act) {
        std::string name;
        // A modal window holds up `act` inside its own event loop, where this repeating timer
        // still fires. At most about 10 ms after the window is up, its name is noted and it is
        // closed, which lets `act` return. If several windows open in turn, the name of the last
        // is kept.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&name] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                name = modal->objectName().toStdString();
                modal->close();
            }
        });
        poll.start();
        act();
        return name;
    }
    /// Drops a node of the available channels on the time graph's picture as a drag from it
    /// would; false when the picture refuses the drag.
    bool dropOnGraph(QTreeWidgetItem* item) {
        auto* list = tree->findChild<QTreeWidget*>("tvwSelect");
        // mimeData hands over a new object, which the unique_ptr owns for the length of both
        // events below, as they carry only a plain pointer to it. A null result means that the
        // list offers nothing to drag.
        std::unique_ptr<QMimeData> data(list->model()->mimeData({list->indexFromItem(item)}));
        if (!data) return false;
        auto* picture = main->folderWindow(WindowKind::Graph)->findChild<QWidget*>("picGraph");
        const QPoint at(picture->width() / 2, picture->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(picture, &enter);
        // Qt sends no drop to a widget that refused the drag on entry. Because the events are made
        // by hand here, that rule has to be kept by hand as well.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(picture, &drop);
        return drop.isAccepted();
    }
    // Gives the first node with this text in the first column, be it a channel or a group such as
    // "Digital". Null is a meaningful answer: a channel already shown in the current lap is no
    // longer listed.
    QTreeWidgetItem* availableNode(const QString& text) {
        for (QTreeWidgetItemIterator it(tree->findChild<QTreeWidget*>("tvwSelect")); *it; ++it) {
            if ((*it)->text(0) == text) return *it;
        }
        return nullptr;
    }
    // Lists the nodes of the tree's own model, not the items of the widget, so a failure message
    // helps to tell a node that was not built from one that did not reach the view.
    std::string dump() {
        std::string out;
        for (const auto& n : tree->tree().nodes()) out += n.Tag + "=" + n.Text + "; ";
        return out;
    }

    // Uses m_scratch of the base class, which is set up before the members of this class.
    std::filesystem::path m_data = m_scratch.path() / "data";
    // Answers must be queued before the act that asks for them. The requests pile up over a test,
    // so the checks look at the last one or at the count compared with an earlier one.
    platform::ui::ScopedMessageHandler messages;
    math::MathChannels math;
    frmChlTree* tree = nullptr;
    std::string dialogCaption;
    std::vector<std::string> listedSessions;
};

// One long session in which each step starts from what the step before left: unload all, add two
// outings, add a channel, change the lap, and delete an outing's last channel.
TEST_F(OutingTreeWindowTest, OutingsOpenedThroughTheDialogAndPickedInTheTreeDriveTheTimeGraph) {
    // Closing the tree asks to unload every outing; the window stays.
    auto* sub = qobject_cast<QMdiSubWindow*>(tree->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The question is asked while sub->close() runs, so its answer has to be waiting already.
    messages.queueAnswer(platform::ui::Answer::Yes);
    sub->close();
    EXPECT_TRUE(sub->isVisible());
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Unload All");
    EXPECT_FALSE(core::IsOutingLoaded(folder()));

    // The unload leaves the current outing slot where it was; start from slot 0, the model of
    // the outings added next.
    main->session().CurrentOuting = 0;
    const std::string first = writeOuting("RUN1.DAT", 0);
    const std::string second = writeOuting("RUN2.DAT", 1);
    throughTheDialog("mnuAddOutings");
    EXPECT_EQ(dialogCaption, "Add New Outing(s)");
    ASSERT_TRUE(folder().Outings[0].Loaded);
    ASSERT_TRUE(folder().Outings[1].Loaded);
    // Slot 0 must hold the first file and slot 1 the second; the later steps name the outings by
    // these slots.
    EXPECT_EQ(folder().Outings[0].DataFilePath, first);
    EXPECT_EQ(folder().Outings[1].DataFilePath, second);
    ASSERT_NE(node("000:000"), nullptr);
    ASSERT_NE(node("000:001"), nullptr);
    // A newly added outing shows its fast lap, so the tags are built from FastLap. The arg call
    // pads to three digits: lap 4 becomes "004", giving "000:001:004".
    const std::int16_t fast = folder().Outings[1].FastLap;
    EXPECT_NE(node(QStringLiteral("000:001:%1").arg(fast, 3, 10, QChar('0'))), nullptr) << dump();
    EXPECT_NE(node(QStringLiteral("000:000:%1:002").arg(folder().Outings[0].FastLap, 3, 10, QChar('0'))),
              nullptr)
        << "the first outing shows its System Speed";
    EXPECT_NE(node(QStringLiteral("000:001:%1:002").arg(fast, 3, 10, QChar('0'))), nullptr)
        << "the second outing shows the first one's channels, matched by name";

    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphRows() == 2; })) << graphRows();

    // A channel double-clicked in the available channels joins the current lap.
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(1);
    auto* available = tree->findChild<QTreeWidget*>("tvwSelect");
    QTreeWidgetItem* rpm = nullptr;
    for (QTreeWidgetItemIterator it(available); *it; ++it) {
        if ((*it)->text(0) == "RPM" && !rpm) rpm = *it;
    }
    ASSERT_NE(rpm, nullptr);
    // The signal is emitted directly instead of double-clicking the row, so the row need not be
    // scrolled into view.
    emit available->itemDoubleClicked(rpm, 0);
    // Two outings with System Speed gave two rows; RPM in the current lap makes three. That lap
    // belongs to the second outing, as the node checked below shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphRows() == 3; })) << graphRows();
    EXPECT_EQ(folder().CurrentChannel, 0);
    EXPECT_NE(node(QStringLiteral("000:001:%1:000").arg(fast, 3, 10, QChar('0'))), nullptr);

    // A click on the first outing's lap makes it current; the next lap then takes its place.
    const std::int16_t lap = folder().Outings[0].FastLap;
    QTreeWidgetItem* lapNode = node(QStringLiteral("000:000:%1").arg(lap, 3, 10, QChar('0')));
    ASSERT_NE(lapNode, nullptr);
    auto* view = tree->findChild<QTreeWidget*>("tvwChannels");
    view->scrollToItem(lapNode);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(lapNode).center());
    // The session and the folder each keep a current outing, and a click in the tree has to move
    // both together.
    EXPECT_EQ(main->session().CurrentOuting, 0);
    EXPECT_EQ(folder().CurrentOuting, 0);
    ASSERT_TRUE(main->actions().trigger("mnuNextLap"));
    EXPECT_EQ(folder().Outings[0].CurrentLap, lap + 1);
    EXPECT_NE(node(QStringLiteral("000:000:%1").arg(lap + 1, 3, 10, QChar('0'))), nullptr);
    // The next lap replaces the one shown, so the count stays the same: one trace for the first
    // outing and two for the second.
    EXPECT_EQ(graphRows(), 3);

    // Delete on the only channel of the outing's only lap unloads the outing; the graph follows.
    QTreeWidgetItem* channel = node(QStringLiteral("000:000:%1:002").arg(lap + 1, 3, 10, QChar('0')));
    ASSERT_NE(channel, nullptr);
    view->scrollToItem(channel);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(channel).center());
    // Keys go to the tree itself, while mouse events go to its viewport, which is the widget that
    // receives them in a scrolling view.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(folder().Outings[0].Loaded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphRows() == 2; })) << graphRows();

    // A dialog closed by its close box adds nothing, whatever the last one chose.
    throughTheDialog("mnuAddOutings", false);
    EXPECT_FALSE(folder().Outings[2].Loaded);
}

// File > Add Outing(s) opened on this program's default data folder ("Data"), where no download
// lands: on the sample the download program writes into "Sample". It now opens on the folder last
// confirmed in the dialog until a download comes, then where that download went (a car's own
// registered folder), else where the next download goes.
TEST_F(OutingTreeWindowTest, AddOutingsOpensWhereTheLastDownloadWentOrOnTheFolderLastUsed) {
    namespace fs = std::filesystem;
    writeOuting("RUN1.DAT", 0);
    const fs::path stored = m_scratch.path() / "Downloads";
    fs::create_directories(stored);
    const fs::path car = m_scratch.path() / "Car1";
    fs::create_directories(car);
    // The cases share one main window and its settings and run in the order listed, each on top of
    // what the earlier ones stored. They cannot be reordered or run singly without changing what
    // they expect.
    struct Case {
        const char* name;
        std::function<void()> before;
        fs::path opensOn;
        bool confirm;  // OK in m_data
    };
    // OK in m_data in the second case is why the third opens there without any new setting. The
    // fourth stores a download file in Car1, so its folder wins. The last names a folder that is
    // deliberately not created, and the dialog falls back to m_data, still the folder last
    // confirmed.
    const Case cases[] = {
        {"the sample's first run: no data folder stored", [] {}, fs::path(home) / "Sample", false},
        {"a data folder stored",
         [&] { ASSERT_TRUE(main->settings().saveString("Paths", "DataDirectory", stored.string())); }, stored,
         true},
        {"after OK in another folder", [] {}, m_data, false},
        {"a download since into car 1's own folder",
         [&] {
             ASSERT_TRUE(
                 main->settings().saveString("Logpull\\Download", "File", (car / "RUN7.DAT").string()));
         },
         car, false},
        {"a download since into a folder that is gone",
         [&] {
             ASSERT_TRUE(main->settings().saveString("Logpull\\Download", "File",
                                                     (m_scratch.path() / "Gone" / "RUN8.DAT").string()));
         },
         m_data, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Goes by the texts of the menu, so the entry a user sees is tested and not just the
        // command behind it.
        QAction* entry = menuEntry("&File", "&Add Outing(s)");
        ASSERT_NE(entry, nullptr);
        std::string opened;
        auto shown = test_support::onNextDialog<frmFileLoad>([&](frmFileLoad& dialog) {
            // Read before setFolder below changes the folder shown.
            opened = dialog.shownFolder();
            if (!c.confirm) {
                dialog.close();
                return;
            }
            dialog.setFolder(m_data.string());
            auto* list = test_support::child<QTreeWidget>(dialog, "lvwData");
            ASSERT_EQ(list->topLevelItemCount(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(0)).center());
            QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        entry->trigger();
        ASSERT_TRUE(shown.wait());
        // The expected path is brought to its resolved form, without links or dot parts, before it
        // is compared with the one the dialog shows. weakly_canonical also accepts a path whose
        // last parts do not exist.
        EXPECT_EQ(fs::path(opened), fs::weakly_canonical(c.opensOn));
    }
}

// Add Outing(s) beside a share whose server stopped answering: where the last download went and the
// recent files are looked at off the window's thread; the dialog says which share is not answering,
// naming it, and the window goes on.
TEST_F(OutingTreeWindowTest, AddOutingGoesOnBesideASilentShare) {
    namespace fs = std::filesystem;
    writeOuting("RUN1.DAT", 0);
    struct Case {
        const char* name;
        std::function<void(const fs::path& share)> before;
        int tab;                   // the dialog's page looked at
        const char* what;          // what the box says cannot be reached
        const char* under;         // its name on the share
        const char* listedSilent;  // the list's entry of a file on the share, or none
    };
    const Case cases[] = {
        {"the last download went to the share",
         [&](const fs::path& share) {
             ASSERT_TRUE(main->settings().saveString("Logpull\\Download", "File",
                                                     (share / "Car1" / "RUN7.DAT").string()));
         },
         0, "The folder", "Car1", nullptr},
        {"a recent file on the share",
         [&](const fs::path& share) {
             // Clears the download that the first case stored on its own share. Otherwise that
             // share could be asked as well, and the single message expected below would not be
             // certain.
             ASSERT_TRUE(main->settings().saveString("Logpull\\Download", "File", ""));
             ASSERT_TRUE(mainwindow::SaveRecentFiles(main->settings(), (share / "RUN9.DAT").string()));
         },
         1, "The file", "RUN9.DAT", "RUN9.DAT"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a mount folder of its own, Share1 and then Share2, so that nothing left
        // from the first share plays into the second case.
        const fs::path shareFolder = m_scratch.path() / ("Share" + std::to_string(++n));
        auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(10));
        // mount gives either the share or a text saying why there is none. A machine that cannot
        // mount one skips the rest of the test instead of failing it.
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        const auto share = std::move(std::get<0>(made));
        c.before(shareFolder);
        // For the first case this gives "The folder .../Share1/Car1 cannot be reached: ...": the
        // stored download is a file, but the dialog wants the folder it lies in. The second case
        // names the file itself, RUN9.DAT.
        const std::string said = std::string(c.what) + " " + (shareFolder / c.under).string() +
                                 " cannot be reached: the share " + test_support::SilentShare::kSource +
                                 " mounted at " + shareFolder.string() + " is not answering.";
        // Hides the fixture's handler of the same name, so each case starts with an empty list and
        // the count of one below speaks for this case alone.
        platform::ui::ScopedMessageHandler messages;
        bool answering = false;
        QStringList sessions;
        auto shown = test_support::onNextDialog<frmFileLoad>([&](frmFileLoad& dialog) {
            test_support::child<QTabBar>(dialog, "tabFiles")->setCurrentIndex(c.tab);
            // Run while the dialog is open and the share is silent: a timer can fire only if the
            // window's thread is not itself stuck waiting for the share.
            answering = test_support::timerFiresWhileSilent(*share);
            auto* list = test_support::child<QTreeWidget>(dialog, "lvwData");
            // When the case lists no file, listedSilent is null, which QString turns into an empty
            // text; whatever is gathered then is not checked.
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QString(c.listedSilent))
                    sessions << list->topLevelItem(i)->text(1);
            dialog.close();
        });
        ASSERT_TRUE(main->actions().trigger("mnuAddOutings"));
        ASSERT_TRUE(shown.wait());
        EXPECT_TRUE(answering);
        if (c.listedSilent) {
            // Exactly one row for the file, with " --- " in the session column because its
            // contents could not be read.
            EXPECT_EQ(sessions, QStringList{" --- "});
        }
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].text.toStdString(), said);
        EXPECT_EQ(messages.requests()[0].title, "Add New Outing(s)");
    }
}

// An outing picked to add or replace on a share whose server stopped answering: its file is read
// off the window's thread, so the window's loop goes on while the load waits; past the bound the
// window says the share is not answering, naming it, and the slot keeps the outing it held.
TEST_F(OutingTreeWindowTest, AnOutingFromASilentShareIsSaidAndTheSlotKeepsItsOuting) {
    main->session().CurrentOuting = 0;
    const std::string held = writeOuting("RUN1.DAT", 0);
    ASSERT_TRUE(main->OpenOutingFile(held));
    const std::string shareFolder = m_scratch.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    // Nothing is written at this path; it only has to lie below the mount for the load to run into
    // the silent share.
    const std::string onShare = shareFolder + "/Car1/RUN7.DAT";
    const std::size_t laps = folder().Outings[0].Laps.size();
    // The load of the first outing may have left requests behind, so the check below asks for
    // exactly one more than this count.
    const std::size_t said = messages.requests().size();

    // The timer fires only when the event loop runs on this thread. A load that blocked the window
    // would leave the count at 0, so any tick during the call shows that the loop was turning.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start();
    EXPECT_FALSE(tree->tree().LoadNewOuting(onShare));
    tick.stop();
    EXPECT_GT(ticks, 0) << "the window's loop went on while the load waited";
    EXPECT_FALSE(share->letGo()) << "the load waited on the share";

    ASSERT_EQ(messages.requests().size(), said + 1);
    EXPECT_EQ(messages.requests().back().title, "File Open");
    EXPECT_EQ(messages.requests().back().text.toStdString(),
              "The file " + onShare + " cannot be reached: the share " + test_support::SilentShare::kSource +
                  " mounted at " + shareFolder + " is not answering.");
    // The refused load must leave the slot untouched. Path and lap count are compared as well,
    // since a slot emptied and refilled halfway could still say that it is loaded.
    EXPECT_TRUE(folder().Outings[0].Loaded);
    EXPECT_EQ(folder().Outings[0].DataFilePath, held);
    EXPECT_EQ(folder().Outings[0].Laps.size(), laps);
}

TEST_F(OutingTreeWindowTest, LapsPickedInTheLapDialogJoinTheTreeAndTheTimeGraph) {
    // Closing the tree window does not close it but unloads every outing once the question is
    // answered, so the two files added next start from an empty folder.
    messages.queueAnswer(platform::ui::Answer::Yes);
    qobject_cast<QMdiSubWindow*>(tree->parentWidget())->close();
    main->session().CurrentOuting = 0;
    writeOuting("RUN1.DAT", 0);
    writeOuting("RUN2.DAT", 1);
    throughTheDialog("mnuAddOutings");
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return graphRows() == 2; })) << graphRows();
    for (const char* row :
         {"mnuAddLaps", "mnuAddLap", "Toolbar1(4)", "mnuReplaceCurrentLap", "mnuReplaceLap"}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(main->actions().isEnabled(row));
    }

    const std::int16_t slot = main->session().CurrentOuting;
    // A reference, so the checks after the dialog see what it changed. `current` is a copy for the
    // opposite reason: CurrentLap moves when laps are added.
    const core::OutingRecord& o = folder().Outings[static_cast<std::size_t>(slot)];
    const std::int16_t current = o.CurrentLap;
    std::vector<std::int16_t> picked;
    auto addLaps =
        test_support::onNextDialog<dialogs::ui::frmLapSelect>([&](dialogs::ui::frmLapSelect& dialog) {
            dialogCaption = dialog.windowTitle().toStdString();
            auto* list = test_support::child<QTreeWidget>(dialog, "lvwLaps");
            list->clearSelection();
            // Takes the first two laps other than the one already shown, going by the lap number
            // stored in each row. With laps 0, 1 and 2 listed and lap 1 current, it picks 0 and 2.
            // Adding the current lap again would bring no new trace and spoil the count below.
            for (int i = 0; i < list->topLevelItemCount() && picked.size() < 2; ++i) {
                QTreeWidgetItem* item = list->topLevelItem(i);
                if (item->data(0, Qt::UserRole).toInt() == current) continue;
                item->setSelected(true);
                picked.push_back(static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt()));
            }
            QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
    ASSERT_TRUE(main->actions().trigger("Toolbar1(4)"));
    EXPECT_EQ(dialogCaption, "Add Lap(s) To Outing");
    // Also catches a dialog that did not open, since the list would then still be empty.
    ASSERT_EQ(picked.size(), 2u);
    for (std::int16_t lap : picked) {
        EXPECT_TRUE(o.Laps[static_cast<std::size_t>(lap)].Shown) << lap;
        EXPECT_NE(
            node(QStringLiteral("000:%1:%2:002").arg(slot, 3, 10, QChar('0')).arg(lap, 3, 10, QChar('0'))),
            nullptr)
            << dump();
    }
    EXPECT_EQ(o.CurrentLap, picked.back());
    // Two traces before and one for each added lap: 2 + 2 = 4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphRows() == 4; })) << graphRows();

    // Closed by its close box, the dialog adds nothing.
    auto closeBox = test_support::onNextDialog([](QWidget& dialog) { dialog.close(); });
    ASSERT_TRUE(main->actions().trigger("mnuAddLaps"));
    EXPECT_EQ(graphRows(), 4);

    // The datum pop-up's "Datum Lap" lists the datum outing's laps and takes the first chosen.
    folder().DatumOuting = static_cast<std::int16_t>(1 - slot);
    // Starts from a lap other than the one chosen, so that the 2 expected below can only come from
    // the dialog.
    folder().DatumLap = 0;
    const std::int16_t folderSlot = folder().CurrentOuting;
    ASSERT_TRUE(main->actions().trigger("mnuDatum"));
    auto datumLap =
        test_support::onNextDialog<dialogs::ui::frmLapSelect>([&](dialogs::ui::frmLapSelect& dialog) {
            dialogCaption = dialog.windowTitle().toStdString();
            auto* list = test_support::child<QTreeWidget>(dialog, "lvwLaps");
            list->clearSelection();
            // Row 2 stands for lap 2, as the check on DatumLap shows.
            list->topLevelItem(2)->setSelected(true);
            QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
    ASSERT_TRUE(main->actions().trigger("mnuDatumLap"));
    EXPECT_EQ(dialogCaption, "Select Datum Lap");
    EXPECT_EQ(folder().DatumLap, 2);
    EXPECT_EQ(main->session().CurrentOuting, folderSlot) << "the folder's current outing comes back";
    EXPECT_EQ(folder().CurrentOuting, folderSlot);
    EXPECT_FALSE(main->actions().isEnabled("mnuSelectDatumLap")) << "the basic edition keeps it off";
}

TEST_F(OutingTreeWindowTest, TheTreeDividerMovesByTheDroppedBarAndLivesOnFromRunToRun) {
    // The height of the surrounding subwindow with its frame, not of the tree window. The divider
    // is a fraction of this height.
    const auto outerHeight = [this] { return tree->parentWidget()->height(); };
    const auto barTop = [this] {
        // In a QSplitter handle 0 is hidden; handle 1 is the bar between the first and second
        // panes. Its place is relative to the splitter, so the splitter's own y is added to get
        // pixels in the tree window.
        auto* split = tree->findChild<QSplitter*>("picSplit");
        return split->y() + split->handle(1)->y();
    };
    // Drops the bar with its top at `top` (pixels in the tree window).
    const auto dropBarAt = [this](int top) {
        auto* split = tree->findChild<QSplitter*>("picSplit");
        QWidget* handle = split->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        // Mouse positions are relative to the handle, so the target is the grip plus the distance
        // to travel. With the bar at 300, a wanted top of 180 and the grip at 2, the mouse goes to
        // 2 + 180 - 300 = -118.
        const QPoint to(grip.x(), grip.y() + top - (split->y() + handle->y()));
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(barTop() - outerHeight() / 2) <= 1; }))
        << "a first run starts the page at half the outer height: " << barTop() << " of " << outerHeight();

    // Whole pixels, so the fraction is checked against `top` and not against 0.3: a height of 505
    // gives 151, and 151 / 505 is about 0.299.
    const int top = outerHeight() * 3 / 10;
    dropBarAt(top);
    EXPECT_FLOAT_EQ(tree->vDivider(), static_cast<float>(top) / static_cast<float>(outerHeight()));
    EXPECT_EQ(barTop(), top);
    const float divider = tree->vDivider();
    EXPECT_FLOAT_EQ(main->windows().layout(mainwindow::LayoutKind::Channels).vDivider, divider);

    // Too close to the tree's top or to the bottom: the bar springs back.
    auto* split = tree->findChild<QSplitter*>("picSplit");
    // One pixel past each limit: just under 250 twips below the splitter's top, and just under
    // 1250 twips above the bottom of the outer height.
    for (const int refused : {split->y() + platform::ui::twipsToPixels(250) - 1,
                              outerHeight() - platform::ui::twipsToPixels(1250) + 1}) {
        SCOPED_TRACE(refused);
        dropBarAt(refused);
        EXPECT_FLOAT_EQ(tree->vDivider(), divider);
        EXPECT_EQ(barTop(), top);
    }

    main->close();
    // The old window has to be gone before the new one starts from the stored settings. barTop and
    // outerHeight read `tree` through `this` and so follow the new window; `split` belongs to the
    // old one and must not be used from here on.
    main.reset();
    openMain();
    EXPECT_FLOAT_EQ(tree->vDivider(), divider);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(barTop() - top) <= 1; })) << barTop() << " for " << top;
}

// The Data Manager remembered wider than the workspace comes back within it, its buttons in
// reach, as every window of the workspace does; the place it remembers stays as it was.
TEST_F(OutingTreeWindowTest, TheDataManagerComesBackWithinTheWorkspaceAndKeepsItsPlace) {
    main->close();
    main.reset();
    {
        // The store is opened while no main window runs, and the block closes it again before
        // openMain, so the new window reads the values written here.
        auto store = platform::SettingsStore::open(m_scratch.file("settings.db"));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Analysis\\Channels", "Width", "24000"));
        ASSERT_TRUE((*store)->saveString("Analysis\\Channels", "Left", "600"));
    }
    openMain();
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(tree->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Subwindows are children of the area's viewport, so their geometry and this rectangle share
    // the same coordinates and can be compared directly.
    const QRect area = main->mdiArea()->viewport()->rect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }));
    EXPECT_TRUE(area.contains(frame->geometry()))
        << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->geometry().width() << "x"
        << frame->geometry().height() << " in " << area.width() << "x" << area.height();
    // Closing is when the fitted size could overwrite the remembered one. The store is read again
    // only after that, to show that the window shown smaller did not change the values.
    main->close();
    main.reset();
    auto store = platform::SettingsStore::open(m_scratch.file("settings.db"));
    ASSERT_TRUE(store.ok());
    EXPECT_EQ((*store)->getString("Analysis\\Channels", "Width"), "24000");
    EXPECT_EQ((*store)->getString("Analysis\\Channels", "Left"), "600");
}

TEST_F(OutingTreeWindowTest, TheDetailsPageDescribesTheCurrentOuting) {
    messages.queueAnswer(platform::ui::Answer::Yes);
    qobject_cast<QMdiSubWindow*>(tree->parentWidget())->close();
    writeOuting("RUN1.DAT", 4);
    writeOuting("RUN2.DAT", 5);
    throughTheDialog("mnuAddOut");
    // The page under the tree follows this tab: 0 shows the outing's details, 1 the available
    // channels and 2 the channel properties.
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(0);
    auto* grid = tree->findChild<QTableWidget*>("grdDetails");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 29);
    // In both grids column 0 holds the caption and column 1 the value, so the checks go by row
    // number; a row added or removed above shifts them.
    EXPECT_EQ(grid->item(1, 1)->text(),
              QString::fromStdString(folder().Outings[main->session().CurrentOuting].OutingLabel));
    EXPECT_EQ(grid->item(17, 0)->text(), "Channel");
    // Trimmed because the value may carry padding around the name.
    EXPECT_EQ(grid->item(17, 1)->text().trimmed(), "System Speed");
    EXPECT_EQ(grid->item(23, 1)->text(), "1234");
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(2);
    auto* properties = tree->findChild<QTableWidget*>("grdProperties");
    ASSERT_EQ(properties->rowCount(), 38);
    EXPECT_EQ(properties->item(1, 1)->text(), "System Speed");
}

// The channel properties page follows another program's save of the descriptor file at the main
// window's tick, without another click.
TEST_F(OutingTreeWindowTest, ThePropertiesPageShowsAnotherProgramsSaveAtTheTick) {
    messages.queueAnswer(platform::ui::Answer::Yes);
    qobject_cast<QMdiSubWindow*>(tree->parentWidget())->close();
    writeOuting("RUN1.DAT", 4);
    writeOuting("RUN2.DAT", 5);
    throughTheDialog("mnuAddOut");
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(2);
    auto* properties = tree->findChild<QTableWidget*>("grdProperties");
    ASSERT_EQ(properties->item(1, 1)->text(), "System Speed");
    const core::OutingRecord& outing =
        folder().Outings[static_cast<std::size_t>(main->session().CurrentOuting)];
    // Two steps lead to the descriptor: the folder's current channel is an index into the outing's
    // channels, and that entry holds the index into the descriptor table.
    const std::int16_t index =
        outing.Channels.at(static_cast<std::size_t>(folder().CurrentChannel)).DescriptorIndex;
    const std::string setup = main->session().SetupDirectory;
    // A table of its own, read from the setup folder and saved back there, plays the other
    // program. The tables held by the main window are not touched, so it can learn of the change
    // only from the file.
    shared::ChannelDescriptorTable there;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, there));
    shared::ChannelDescriptor d = there.Descriptors.at(static_cast<std::size_t>(index));
    // If the units were already "knots", the last check would pass without any refresh.
    EXPECT_NE(properties->item(3, 1)->text(), "knots");
    platform::storeText(d.ChannelUnits, "knots");
    ASSERT_TRUE(shared::UpdateChannelDescriptor(setup, there, d, platform::fetchText(d.ChannelName)));
    // Calls the tick's handler directly instead of waiting for the timer to come round.
    main->Timer1_Timer();
    EXPECT_EQ(properties->item(3, 1)->text(), "knots");
}

TEST_F(OutingTreeWindowTest, ASupportItemDoubleClickedOpensItsEditor) {
    // A folder without a track names no track file: its track item reads "(Empty)".
    ASSERT_NE(node("TRAK"), nullptr);
    EXPECT_EQ(node("TRAK")->text(0).toStdString(), "(Empty)");

    openTwoOutings();
    // openMain does not register the track builder; this test adds it for the track commands it
    // triggers below.
    track::ui::registerTrackBuilder(*main);
    // The Track menu opened with no track loaded disables its "&Track Data"; the track item
    // opens the track data dialog all the same.
    ASSERT_TRUE(main->actions().trigger("mnuTrack"));
    ASSERT_FALSE(main->actions().isEnabled("mnuTrackData"));
    const std::pair<const char*, const char*> cases[] = {
        {"CNST", "frmConstants"},
        {"MATH", "frmEditMath"},
        {"CDEF", "frmChlData"},
        {"TRAK", "frmTrackData"},
    };
    for (const auto& [tag, editor] : cases) {
        SCOPED_TRACE(tag);
        // Looked up afresh in each round, as the editor opened in the round before may have led to
        // a rebuild of the tree.
        QTreeWidgetItem* item = node(tag);
        ASSERT_NE(item, nullptr);
        view()->scrollToItem(item);
        const QPoint at = view()->visualItemRect(item).center();
        // The first click of a double click makes the node current, the second opens its editor.
        EXPECT_EQ(modalOpenedBy([&] {
                      QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
                      QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
                  }),
                  editor);
    }
}

TEST_F(OutingTreeWindowTest, SteppingTheAxisChannelSelectsItsNodeInTheTree) {
    openTwoOutings();
    // A second trace in the current lap, so that each step lands on another node.
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(1);
    QTreeWidgetItem* rpm = availableNode("RPM");
    ASSERT_NE(rpm, nullptr);
    emit tree->findChild<QTreeWidget*>("tvwSelect")->itemDoubleClicked(rpm, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graphRows() == 3; })) << graphRows();

    auto* picture = main->folderWindow(WindowKind::Graph)->findChild<QWidget*>("picGraph");
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Next Channel", [&] { ASSERT_TRUE(main->actions().trigger("mnuAxisChannel(0)")); }},
        {"Previous Channel", [&] { ASSERT_TRUE(main->actions().trigger("mnuAxisChannel(1)")); }},
        {"Down on the graph", [&] { QTest::keyClick(picture, Qt::Key_Down); }},
        {"Up on the graph", [&] { QTest::keyClick(picture, Qt::Key_Up); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // Taken before the step: if the step did nothing, the tree and the current trace would
        // still agree, and the second check alone would not notice.
        const std::string before = currentTraceTag();
        step();
        EXPECT_NE(currentTraceTag(), before) << "the axis channel moves on";
        EXPECT_EQ(selectedTag(), currentTraceTag()) << "the tree selects the new axis channel's node";
    }
}

TEST_F(OutingTreeWindowTest, AChannelDroppedOnTheTimeGraphJoinsTheCurrentLap) {
    openTwoOutings();
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(1);

    // A group stands for no channel: the graph takes the drop and nothing changes.
    QTreeWidgetItem* digital = availableNode("Digital");
    ASSERT_NE(digital, nullptr);
    EXPECT_TRUE(dropOnGraph(digital));
    EXPECT_EQ(graphRows(), 2);

    QTreeWidgetItem* rpm = availableNode("RPM");
    ASSERT_NE(rpm, nullptr);
    EXPECT_TRUE(dropOnGraph(rpm));
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphRows() == 3; })) << graphRows();
    EXPECT_EQ(folder().CurrentChannel, 0) << "the dropped channel becomes the current channel";
    const std::int16_t slot = main->session().CurrentOuting;
    const std::int16_t lap = folder().Outings[static_cast<std::size_t>(slot)].CurrentLap;
    EXPECT_NE(node(QStringLiteral("000:%1:%2:000").arg(slot, 3, 10, QChar('0')).arg(lap, 3, 10, QChar('0'))),
              nullptr)
        << dump();
    EXPECT_EQ(availableNode("RPM"), nullptr) << "a shown channel leaves the available channels";
}

TEST_F(OutingTreeWindowTest, TheTreePopUpsShowTheirDefaultEntryAndTheClickedOutingsHiddenMark) {
    openTwoOutings();
    const std::int16_t lap = folder().Outings[1].CurrentLap;
    const QString lapTag = QStringLiteral("000:001:%1").arg(lap, 3, 10, QChar('0'));
    // Each tag is paired with the object name of the menu's default entry, the one shown in bold.
    // An empty name means that a menu opens but has no default entry.
    const std::pair<QString, std::string> cases[] = {
        {"000", ""},
        {"000:D", ""},
        {"000:001", "mnuReplaceOuting"},
        {lapTag, "mnuReplaceLap"},
        {lapTag + ":002", "mnuReplaceChannel"},
    };
    for (const auto& [tag, bold] : cases) {
        SCOPED_TRACE(tag.toStdString());
        QTreeWidgetItem* item = node(tag);
        ASSERT_NE(item, nullptr) << dump();
        // The mark stays if the menu was not looked at, which keeps "no menu" apart from "a menu
        // without a default entry", where the text becomes empty.
        std::string shownBold = "?";
        EXPECT_TRUE(popUpOn(item, [&](QMenu& menu) {
            shownBold = menu.defaultAction() ? menu.defaultAction()->objectName().toStdString() : "";
        }));
        EXPECT_EQ(shownBold, bold);
    }
    for (const char* tag : {"", "CNST"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(popUpOn(node(tag), [](QMenu&) {})) << "the support branch has no menu";
    }

    // "&Hide Outing" is checked by the outing whose menu it is.
    const auto hiddenMark = [&](const char* tag, bool choose) {
        bool checked = false;
        EXPECT_TRUE(popUpOn(node(tag), [&](QMenu& menu) {
            // Read before the click, because the click toggles it. The result is therefore the
            // mark as the menu opened: the first call below gives false although it hides the
            // outing, and the third gives true although it shows it again.
            checked = entryOf(menu, "mnuOutingHidden")->isChecked();
            if (choose) click(menu, "mnuOutingHidden");
        }));
        return checked;
    };
    EXPECT_FALSE(hiddenMark("000:001", true));
    EXPECT_TRUE(folder().Outings[1].Hidden);
    EXPECT_FALSE(hiddenMark("000:000", false)) << "the shown outing's menu has no mark";
    EXPECT_TRUE(hiddenMark("000:001", true));
    EXPECT_FALSE(folder().Outings[1].Hidden) << "chosen twice, the outing is shown again";
    EXPECT_FALSE(folder().Outings[0].Hidden);
}

TEST_F(OutingTreeWindowTest, TheChannelPopUpOpensTheChannelPropertyWindow) {
    openTwoOutings();
    const std::int16_t lap = folder().Outings[0].CurrentLap;
    QTreeWidgetItem* channel = node(QStringLiteral("000:000:%1:002").arg(lap, 3, 10, QChar('0')));
    ASSERT_NE(channel, nullptr) << dump();
    // Counts only visible windows, so one that was closed but is still listed in the area does not
    // add to the count.
    const auto propertyWindows = [this] {
        std::vector<dialogs::ui::frmChlProperties*> found;
        for (QMdiSubWindow* w : main->findChild<QMdiArea*>("mdiArea")->subWindowList()) {
            if (auto* p = qobject_cast<dialogs::ui::frmChlProperties*>(w->widget()); p && w->isVisible())
                found.push_back(p);
        }
        return found;
    };
    // Run twice to show that asking for the properties again leaves one window on screen, not two.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        std::string caption;
        EXPECT_TRUE(popUpOn(channel, [&](QMenu& menu) {
            QAction* entry = entryOf(menu, "mnuChannelProperties");
            ASSERT_NE(entry, nullptr);
            caption = entry->text().toStdString();
            EXPECT_TRUE(entry->isEnabled());
            click(menu, "mnuChannelProperties");
        }));
        EXPECT_EQ(caption, "Pr&operties");
        ASSERT_TRUE(QTest::qWaitFor([&] { return propertyWindows().size() == 1; }))
            << "one window, made afresh: " << propertyWindows().size();
        dialogs::ui::frmChlProperties* window = propertyWindows().front();
        // window() climbs to the top-level window, which is the main window only if the property
        // window is embedded in its workspace.
        EXPECT_EQ(window->window(), main.get()) << "a child window of the main window";
        EXPECT_EQ(window->findChild<QTableWidget*>("grdProperties")->item(1, 1)->text().toStdString(), "RPM");
        // Refresh the channel node: the menu's commands may have rebuilt the tree.
        channel = node(QStringLiteral("000:000:%1:002").arg(lap, 3, 10, QChar('0')));
        ASSERT_NE(channel, nullptr);
    }
}

// A key that moves the highlight makes its node current as a click does: Enter, Delete and the
// channel menu's entries act on the highlighted channel, not on the one clicked before, and a
// rebuild of the tree neither moves the highlight nor runs the click's work.
TEST_F(OutingTreeWindowTest, TheKeysMoveTheNodeThatEnterDeleteAndTheChannelMenuActOn) {
    openTwoOutings();
    // RPM joins the current lap beside System Speed.
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(1);
    QTreeWidgetItem* rpm = availableNode("RPM");
    ASSERT_NE(rpm, nullptr);
    emit tree->findChild<QTreeWidget*>("tvwSelect")->itemDoubleClicked(rpm, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graphRows() == 3; })) << graphRows();
    tree->findChild<QTabBar*>("tabTree")->setCurrentIndex(2);

    const std::int16_t slot = main->session().CurrentOuting;
    const std::int16_t lap = folder().Outings[static_cast<std::size_t>(slot)].CurrentLap;
    // Slot and lap stay the same for the whole test, so a channel number is enough to name a node:
    // 2 gives the System Speed node of the current lap.
    const auto tagOf = [&](int channel) {
        return QStringLiteral("000:%1:%2:%3")
            .arg(slot, 3, 10, QChar('0'))
            .arg(lap, 3, 10, QChar('0'))
            .arg(channel, 3, 10, QChar('0'));
    };
    int clicks = 0;  // runs of the click's work: it redraws the axis labels
    auto& services = tree->tree().services();
    // `inner` takes a copy of the service before the assignment replaces it, so the wrapper counts
    // and then still does the original work. An empty std::function would throw when called, hence
    // the test.
    services.RedrawAxisLabels = [&clicks, inner = services.RedrawAxisLabels] {
        ++clicks;
        if (inner) inner();
    };
    const auto clickOn = [&](int channel) {
        QTreeWidgetItem* item = node(tagOf(channel));
        ASSERT_NE(item, nullptr) << dump();
        view()->scrollToItem(item);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualItemRect(item).center());
    };
    // Replaces the current channel through the channel pick dialog with `name`.
    const auto replaceWith = [&](const QString& name, const std::function<void()>& command) {
        // Stays empty if no dialog opens, so the caption check at the end also shows that the
        // command led to one.
        std::string caption;
        auto shown =
            test_support::onNextDialog<dialogs::ui::frmChlSelect>([&](dialogs::ui::frmChlSelect& dialog) {
                caption = dialog.windowTitle().toStdString();
                auto* list = test_support::child<QListWidget>(dialog, "lstChannel");
                list->clearSelection();
                // The match has to be exact, or "Speed" would find "System Speed" as well.
                const auto found = list->findItems(name, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                found.front()->setSelected(true);
                QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
            });
        command();
        EXPECT_EQ(caption, "Replace Channel in Lap");
    };
    struct Case {
        const char* name;
        int clicked;
        Qt::Key move;
        int highlighted;
        std::string highlightedName;
        std::function<void()> act;  // the edit of the current channel
        std::vector<int> shownAfter;
    };
    // Each case starts from the channels the last one left. From {0, 2}: click 0, Down to 2,
    // replaced by Speed, gives {0, 1}. Click 1, Up to 0, replaced by System Speed, gives {1, 2}.
    // Click 2, Up to 1, Delete, gives {2}. In each case an edit of the clicked channel instead of
    // the highlighted one would leave a different set.
    const Case cases[] = {
        {"Down, then Enter",
         0,
         Qt::Key_Down,
         2,
         "System Speed",
         [&] { replaceWith("Speed", [&] { QTest::keyClick(view(), Qt::Key_Return); }); },
         {0, 1}},
        {"Up, then the channel menu's Replace Channel",
         1,
         Qt::Key_Up,
         0,
         "RPM",
         [&] {
             replaceWith("System Speed", [&] { ASSERT_TRUE(main->actions().trigger("mnuReplaceChannel")); });
         },
         {1, 2}},
        {"Up, then Delete", 2, Qt::Key_Up, 1, "Speed", [&] { QTest::keyClick(view(), Qt::Key_Delete); }, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickOn(c.clicked);
        ASSERT_EQ(folder().CurrentChannel, c.clicked);
        // clickOn has done the click's work once already; the count starts again so that only the
        // key's share is measured.
        clicks = 0;
        QTest::keyClick(view(), c.move);
        EXPECT_EQ(selectedTag(), tagOf(c.highlighted).toStdString());
        EXPECT_EQ(folder().CurrentChannel, c.highlighted) << "the highlighted channel is the current one";
        EXPECT_EQ(clicks, 1) << "the move does the click's work once";
        EXPECT_EQ(tree->findChild<QTableWidget*>("grdProperties")->item(1, 1)->text().toStdString(),
                  c.highlightedName)
            << "the page under the tree describes the highlighted channel";

        // A rebuild keeps the highlight and the current channel, and does no click's work.
        clicks = 0;
        // Rebuilding replaces the items and could make the widget report a new current item. The
        // count of 0 below shows that this is not taken for a user's choice.
        tree->LoadTreeData();
        EXPECT_EQ(selectedTag(), tagOf(c.highlighted).toStdString());
        EXPECT_EQ(folder().CurrentChannel, c.highlighted);
        EXPECT_EQ(clicks, 0);

        c.act();
        // Checks all three channels, so that one left over is noticed as well as one missing.
        for (int channel = 0; channel < 3; ++channel) {
            const bool shown =
                std::find(c.shownAfter.begin(), c.shownAfter.end(), channel) != c.shownAfter.end();
            EXPECT_EQ(node(tagOf(channel)) != nullptr, shown) << channel << ": " << dump();
        }
    }

    // A click does the click's work once; a key that does not move the highlight does none;
    // a press dragged from one node onto another makes the other current, once.
    ASSERT_NE(node(tagOf(2)), nullptr);
    QTreeWidgetItem* lapNode =
        node(QStringLiteral("000:%1:%2").arg(slot, 3, 10, QChar('0')).arg(lap, 3, 10, QChar('0')));
    ASSERT_NE(lapNode, nullptr);
    clicks = 0;
    clickOn(2);
    EXPECT_EQ(clicks, 1);
    clicks = 0;
    QTest::keyClick(view(), Qt::Key_Shift);
    EXPECT_EQ(clicks, 0);
    // Both points are taken after the click has scrolled the channel into view and before the
    // press, so they fit the same scroll position.
    const QPoint from = view()->visualItemRect(node(tagOf(2))).center();
    const QPoint to = view()->visualItemRect(lapNode).center();
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view()->viewport(), to);
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(view()->currentItem(), lapNode) << "the highlight follows the dragged press";
    EXPECT_EQ(clicks, 1) << "the drag's end chose the node it ended on, once";
    // The highlight belongs to the widget; this shows that the tree's own record of the selection
    // has moved to the lap too.
    EXPECT_EQ(tree->tree().SelectedNodeKind, kLapNode);
}

}  // namespace
}  // namespace analysis::tree::ui
