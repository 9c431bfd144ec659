// The main window with the outing tree and the time graph joined, as the program runs them:
// two folders in use, the new-data pick-up and the global outing commands reaching the folder
// behind the other tab, and entries that act on these windows, driven through the menus the
// user sees.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/mainwindow/new_data.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/tree/ui/tree_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/surface_view.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"

namespace analysis::mainwindow::ui {
namespace {

QAction* actionIn(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String(name)) return a;
    }
    return nullptr;
}

class JoinedWindowsTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        std::filesystem::create_directories(m_data);
        std::filesystem::create_directories(m_other);
        auto opened = platform::SettingsStore::open(m_scratch.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
    }
    /// Folders 0 and 1 come back from the last state, each with its outing and its time graph
    /// open; folder 1 asks for new data.
    void twoFolders() {
        for (int f : {0, 1}) {
            const std::string n = std::to_string(f);
            const std::string section = "Analysis\\LastState\\F" + n + "\\Outing0";
            ASSERT_TRUE(store->saveString(
                section, "FileName",
                writeOuting(m_data / ("RUN" + n + ".DAT"), static_cast<std::int16_t>(f + 1))));
            ASSERT_TRUE(store->saveString(section, "Lap001,-1", "002,"));
            ASSERT_TRUE(store->saveString("Analysis\\Graph\\F" + n, "Active", "True"));
        }
        ASSERT_TRUE(store->saveString("Analysis\\UserOptions\\F1", "UpdateOnNewData", "True"));
    }
    /// Starts the main window over the test's settings, as a run of the program does.
    void openMain() {
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        tree = tree::ui::registerOutingTree(*main);
        ASSERT_NO_FATAL_FAILURE(startMain());
    }

    std::string writeOuting(const std::filesystem::path& path, std::int16_t session) {
        return analysis::test::writeThreeChannelOuting(path, session);
    }

    /// The child windows on screen, with their places.
    std::vector<std::pair<QMdiSubWindow*, QRect>> shownWindows() const {
        std::vector<std::pair<QMdiSubWindow*, QRect>> shown;
        for (QMdiSubWindow* w : main->findChild<QMdiArea*>("mdiArea")->subWindowList()) {
            if (w->isVisible()) shown.emplace_back(w, w->geometry());
        }
        return shown;
    }
    /// The texts of the outing tree as the user reads them.
    QStringList treeTexts() const {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree->findChild<QTreeWidget*>("tvwChannels")); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
    void selectTab(int folder) {
        QTabBar* tabs = main->tabStrip();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabData(i).toInt() == folder)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
    }
    const core::OutingRecord& outing(int folder, int slot) const {
        return main->session()
            .Folders[static_cast<std::size_t>(folder)]
            .Outings[static_cast<std::size_t>(slot)];
    }
    /// The entry of a menu on the menu bar, the menu opened first as a click on it does.
    QAction* menuEntry(const QString& menuCaption, const QStringList& path) {
        QMenu* menu = nullptr;
        for (QAction* a : main->menuBar()->actions()) {
            if (a->text() == menuCaption && a->isVisible()) menu = a->menu();
        }
        if (!menu) return nullptr;
        for (const QString& caption : path) {
            emit menu->aboutToShow();
            QAction* found = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->text() == caption) found = a;
            }
            if (!found) return nullptr;
            if (&caption == &path.back()) return found;
            menu = found->menu();
            if (!menu) return nullptr;
        }
        return nullptr;
    }

    std::filesystem::path m_data = m_scratch.path() / "data";
    std::filesystem::path m_other = m_scratch.path() / "other";
    std::unique_ptr<platform::SettingsStore> store;
    platform::ui::ScopedMessageHandler messages;
    tree::ui::frmChlTree* tree = nullptr;
};

// Started while another program held the settings against readers, the window comes up on the
// defaults, without the two folders of the last state. The other program lets go; the user opens
// an outing and closes the window: every stored row stays as it was, the last state among them;
// only the recent files, read afresh when the outing was opened, take the new outing.
TEST_F(JoinedWindowsTest, ARunThatStartedOnTheDefaultsWritesNothingBackAtClose) {
    ASSERT_NO_FATAL_FAILURE(twoFolders());
    store.reset();
    const std::string path = m_scratch.file("settings.db");
    const auto before = test_support::settingsRows(path);
    {
        test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
        ASSERT_TRUE(holder.held());
        ASSERT_NO_FATAL_FAILURE(openMain());
    }
    EXPECT_EQ(main->tabStrip()->count(), 1);
    ASSERT_TRUE(main->OpenOutingFile(writeOuting(m_other / "NEXT.DAT", 3)));
    main->close();
    auto expected = before;
    expected.push_back("Analysis\\RecentFiles|RecentFile1|" + (m_other / "NEXT.DAT").string());
    EXPECT_EQ(test_support::settingsRows(path), expected);
}

// In a run that started while another program held the settings, Options > OK saves the options
// the user set there at once (the run writes nothing back at its close), merged at the value
// against the options the window opened on (the settings as they stood then, not the defaults the
// run read), over the settings as they stand: another
// program's change of another option, before the window opened or while it is open, stands with
// no box; the same option changed on both sides is asked, naming it and both values: Yes writes the
// window's, No writes nothing and leaves the window open with the user's choice.
TEST_F(JoinedWindowsTest, OptionsOkOnHeldSettingsMergesTheOptionsSetThereAtTheValue) {
    using platform::ui::Answer;
    enum class When { Before, Meanwhile };
    const struct {
        const char* name;
        When when;
        const char* changed;  // the option another program changes
        const char* to;
        Answer answer;
    } cases[] = {
        {"another option, before Options opens", When::Before, "ZoomPercent", "10", {}},
        {"another option, while Options is open", When::Meanwhile, "ZoomPercent", "10", {}},
        {"the same option: Yes", When::Meanwhile, "ScrollPercent", "75", Answer::Yes},
        {"the same option: No", When::Meanwhile, "ScrollPercent", "75", Answer::No},
    };
    constexpr const char* kOptions = "Analysis\\UserOptions";
    const std::string path = m_scratch.file("settings.db");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (main) main->close();
        main.reset();
        if (!store) {
            auto opened = platform::SettingsStore::open(path);
            ASSERT_TRUE(opened.ok());
            store = std::move(*opened);
        }
        ASSERT_TRUE(store->saveString(kOptions, "ZoomPercent", "75"));
        ASSERT_TRUE(store->saveString(kOptions, "ScrollPercent", "10"));
        store.reset();
        {
            test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
            ASSERT_TRUE(holder.held());
            ASSERT_NO_FATAL_FAILURE(openMain());
        }
        ASSERT_EQ(main->session().Options.ScrollPercent, 25.0f) << "read as its default";
        auto opened = platform::SettingsStore::open(path);
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        if (c.when == When::Before) {
            ASSERT_TRUE(store->saveString(kOptions, c.changed, c.to));
        }
        const bool asked = std::string_view(c.changed) == "ScrollPercent";
        const bool no = asked && c.answer == Answer::No;
        auto options = test_support::onNextDialog([&](QWidget& dialog) {
            if (c.when == When::Meanwhile) {
                ASSERT_TRUE(store->saveString(kOptions, c.changed, c.to));
            }
            auto* scroll = test_support::child<QComboBox>(dialog, "cboScroll");
            scroll->setCurrentIndex(scroll->findText("50"));
            const auto rows = test_support::settingsRows(path);
            const auto questions = messages.requests().size();
            if (asked) messages.queueAnswer(c.answer);
            test_support::child<QPushButton>(dialog, "cmdOK")->click();
            ASSERT_EQ(messages.requests().size(), questions + (asked ? 1u : 0u))
                << messages.requests().back().text.toStdString();
            if (asked) {
                const QString said = messages.requests().back().text;
                EXPECT_TRUE(
                    said.contains("Options, Scroll Percent: the file now holds 75, "
                                  "this window 50"))
                    << said.toStdString();
            }
            EXPECT_EQ(dialog.isVisible(), no);
            if (no) {
                EXPECT_EQ(test_support::settingsRows(path), rows) << "No writes nothing";
                EXPECT_EQ(scroll->currentText(), "50");
                EXPECT_EQ(main->session().Options.ScrollPercent, 10.0f) << "as the window opened on it";
                test_support::child<QPushButton>(dialog, "cmdCancel")->click();
            }
        });
        ASSERT_TRUE(main->actions().trigger("mnuOptions"));
        EXPECT_TRUE(options.wait());
        EXPECT_EQ(store->getString(kOptions, "ZoomPercent"), asked ? "75" : "10");
        EXPECT_EQ(store->getString(kOptions, "ScrollPercent"), no ? "75" : "50");
        EXPECT_EQ(main->session().Options.ScrollPercent, no ? 10.0f : 50.0f);
    }
}

// The download program announces a new file while folder 0 is on screen and folder 1, behind
// its tab, asks for new data: folder 1 takes the file into its data, and neither its windows nor
// its tree appear over folder 0; they show the new outing once its tab is chosen.
TEST_F(JoinedWindowsTest, ANewOutingForTheFolderBehindAnotherTabWaitsThereForItsTab) {
    twoFolders();
    openMain();
    ASSERT_EQ(main->tabStrip()->count(), 2);
    ASSERT_EQ(main->session().CurrentFolder, 0);
    ASSERT_NE(main->folderWindow(WindowKind::Graph), nullptr);
    const auto windowsBefore = shownWindows();
    const QStringList treeBefore = treeTexts();
    ASSERT_TRUE(treeBefore.join("|").contains(QString::fromStdString(outing(0, 0).OutingLabel)));

    const std::string announced = writeOuting(m_other / "NEW.DAT", 7);
    ASSERT_TRUE(store->saveString(kDownloadNotice, "File", announced));
    ASSERT_TRUE(store->saveString(kDownloadNotice, "New", "TRUE"));
    main->Timer1_Timer();
    QCoreApplication::processEvents();

    EXPECT_EQ(store->getString(kDownloadNotice, "New"), "False");
    EXPECT_EQ(outing(1, 0).DataFilePath, announced);
    EXPECT_NE(outing(0, 0).DataFilePath, announced);
    EXPECT_EQ(main->session().CurrentFolder, 0);
    EXPECT_EQ(shownWindows(), windowsBefore) << "another folder's window appeared over folder 0";
    EXPECT_EQ(treeTexts().join(" | ").toStdString(), treeBefore.join(" | ").toStdString());
    EXPECT_TRUE(messages.requests().empty() || messages.requests().back().title != "File Open");

    selectTab(1);
    EXPECT_EQ(main->session().CurrentFolder, 1);
    EXPECT_TRUE(treeTexts().join("|").contains(QString::fromStdString(outing(1, 0).OutingLabel)))
        << treeTexts().join("|").toStdString();
    QWidget* graph = main->folderWindow(WindowKind::Graph);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    std::size_t shown = 0;
    for (const auto& [window, place] : shownWindows()) {
        if (window->widget()->objectName() == "frmGraph") ++shown;
    }
    EXPECT_EQ(shown, 1u) << "only the chosen folder's time graph is on screen";
}

// The program starts on the last state: folder 0's outing with its time graph open. The graph
// shows its traces drawn once at the size it is shown at, not drawn again at every step of the
// window's opening (placing, showing, laying out); so it is when opened again from the menu.
TEST_F(JoinedWindowsTest, TheTimeGraphIsDrawnOnceBeforeItsFirstPaintAtStartUp) {
    twoFolders();
    ASSERT_NO_FATAL_FAILURE(makeMain());
    timegraph::registerTimeGraph(*main);
    tree = tree::ui::registerOutingTree(*main);
    ASSERT_TRUE(main->MDIForm_Load());
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    auto* picGraph = graph->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    ASSERT_NE(picGraph, nullptr);
    // The redraws made by the time the picture is first painted, and its size then.
    struct FirstPaint : QObject {
        const timegraph::TimeGraph* engine = nullptr;
        std::optional<std::uint64_t> redraws;
        QSize imageSize;
        QSize shownSize;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && !redraws) {
                auto* view = static_cast<platform::ui::SurfaceView*>(watched);
                redraws = engine->fullRedraws();
                imageSize = view->surface().image().size();
                shownSize = view->size();
            }
            return false;
        }
    } firstPaint;
    firstPaint.engine = &graph->graph();
    picGraph->installEventFilter(&firstPaint);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.redraws.has_value(); }));
    EXPECT_EQ(*firstPaint.redraws, 1u);
    EXPECT_EQ(firstPaint.imageSize, firstPaint.shownSize) << "drawn at the size it is shown at";
    // Nothing left waiting draws it again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph->graph().fullRedraws(), 1u);

    // Closed and opened again from the menu, it is drawn once more, once.
    auto* frame = qobject_cast<QMdiSubWindow*>(graph->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    ASSERT_FALSE(picGraph->isVisible());
    firstPaint.redraws.reset();
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstPaint.redraws.has_value(); }));
    EXPECT_EQ(*firstPaint.redraws, 2u);
    EXPECT_EQ(firstPaint.imageSize, firstPaint.shownSize);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph->graph().fullRedraws(), 2u);
}

// "Add &Global" and "R&eplace Global" of the outing pop-up work through every folder in use;
// the tree and the windows stay with the folder on screen.
TEST_F(JoinedWindowsTest, GlobalOutingCommandsLeaveTheShownFolderOnScreen) {
    twoFolders();
    openMain();
    const std::string added = writeOuting(m_other / "GLOBAL.DAT", 9);
    const auto windowsBefore = shownWindows();
    QMenu* popup = main->popupMenu("mnuOuting");
    ASSERT_NE(popup, nullptr);
    auto entry = [popup](const char* name) { return actionIn(popup, name); };
    ASSERT_NE(entry("mnuAddGlobalOuting"), nullptr);

    struct Step {
        const char* name;
        std::string file;
    };
    const std::string replacement = writeOuting(m_scratch.path() / "REPLACED.DAT", 11);
    for (const Step& step :
         {Step{"mnuAddGlobalOuting", added}, Step{"mnuReplaceGlobalOuting", replacement}}) {
        SCOPED_TRACE(step.name);
        const std::filesystem::path folder = std::filesystem::path(step.file).parent_path();
        auto shown =
            test_support::onNextDialog<dialogs::ui::frmFileLoad>([folder](dialogs::ui::frmFileLoad& dialog) {
                dialog.setFolder(folder.string());
                auto* list = test_support::child<QTreeWidget>(dialog, "lvwData");
                ASSERT_GE(list->topLevelItemCount(), 1);
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1)).center());
                QTest::mouseClick(test_support::child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
            });
        ASSERT_TRUE(entry(step.name)->isEnabled());
        entry(step.name)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(main->session().CurrentFolder, 0);
        EXPECT_EQ(shownWindows(), windowsBefore) << "another folder's window appeared over folder 0";
        const QString tree = treeTexts().join("|");
        EXPECT_TRUE(
            tree.startsWith("Folder - " + QString::fromStdString(main->session().Folders[0].FolderName)))
            << tree.toStdString();
    }
    // Both folders took the new outing beside their own, then had it replaced.
    for (int f : {0, 1}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(outing(f, 1).DataFilePath, replacement);
        EXPECT_NE(outing(f, 0).DataFilePath, replacement);
    }
    EXPECT_EQ(main->session().CurrentOuting, 1);
    EXPECT_TRUE(treeTexts().join("|").contains(QString::fromStdString(outing(0, 1).OutingLabel)));
}

// Data > "&Hide File Folder" hides the outing tree window and checks itself; F5 brings the
// window back.
TEST_F(JoinedWindowsTest, HideFileFolderHidesTheTreeWindowAndF5BringsItBack) {
    openMain();
    auto* frame = qobject_cast<QMdiSubWindow*>(tree->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    QAction* hide = menuEntry("&Data", {"&Hide File Folder"});
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_EQ(hide->shortcut(), QKeySequence(Qt::Key_F5));
    hide->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(hide->isChecked());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F5);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(hide->isChecked());
}

// "&Insert Beacon", in Data > Zoom and in the time graph's pop-up, splits the current lap at
// the graph's cursor and writes the new beacon into the outing's file.
TEST_F(JoinedWindowsTest, InsertBeaconFromTheMenusSplitsTheLapAtTheCursor) {
    twoFolders();
    openMain();
    core::FolderRecord& folder = main->session().Folders[0];
    const std::string path = outing(0, 0).DataFilePath;
    auto beaconCount = [&path] {
        std::ifstream file(path, std::ios::binary);
        file.seekg(0x4A);
        unsigned char b[2] = {};
        file.read(reinterpret_cast<char*>(b), 2);
        return static_cast<int>(b[0] | (b[1] << 8));
    };
    const int lapsBefore = outing(0, 0).LapCount;
    const int beaconsBefore = beaconCount();

    // Through the menu bar.
    QAction* insert = menuEntry("&Data", {"&Zoom", "&Insert Beacon"});
    ASSERT_NE(insert, nullptr);
    EXPECT_TRUE(insert->isEnabled());
    folder.CursorTime = 500;  // into the lap shown
    messages.queueAnswer(platform::ui::Answer::Yes);
    insert->trigger();
    ASSERT_FALSE(messages.requests().empty());
    EXPECT_EQ(messages.requests().back().title, "Insert Beacon");
    EXPECT_EQ(messages.requests().back().text, "Insert a Beacon at time : 0:00.500");
    EXPECT_EQ(outing(0, 0).LapCount, lapsBefore);  // at or below 1 s nothing is inserted

    folder.CursorTime = 1500;
    messages.queueAnswer(platform::ui::Answer::Yes);
    insert->trigger();
    EXPECT_EQ(outing(0, 0).LapCount, lapsBefore + 1);
    // The file's table holds the starts of laps 1 to N, its last entry the closing time.
    EXPECT_EQ(beaconCount(), lapsBefore + 1);
    EXPECT_NE(beaconCount(), beaconsBefore);

    // Through the time graph's pop-up: a right click in its plot area.
    auto* graph = main->folderWindow(WindowKind::Graph);
    ASSERT_NE(graph, nullptr);
    auto* picture = graph->findChild<QWidget*>("picGraph");
    ASSERT_NE(picture, nullptr);
    QMenu* zoom = main->popupMenu("mnuZoomTools");
    ASSERT_NE(zoom, nullptr);
    const QPoint inside(picture->width() / 2, picture->height() / 2);
    QTest::mousePress(picture, Qt::RightButton, {}, inside);
    QTest::mouseRelease(picture, Qt::RightButton, {}, inside);
    ASSERT_TRUE(QTest::qWaitFor([zoom] { return zoom->isVisible(); }));
    QAction* popupInsert = actionIn(zoom, "mnuInsertBeacon");
    ASSERT_NE(popupInsert, nullptr);
    EXPECT_TRUE(popupInsert->isEnabled());
    zoom->close();
    folder.CursorTime = 1500;
    messages.queueAnswer(platform::ui::Answer::No);
    popupInsert->trigger();
    EXPECT_EQ(outing(0, 0).LapCount, lapsBefore + 1);  // No changes nothing
}

}  // namespace
}  // namespace analysis::mainwindow::ui
