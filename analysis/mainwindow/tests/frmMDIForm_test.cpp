// The main window offscreen: start-up, the basic edition, window openers and their refusals,
// the Log Book checks, the measure cursor, folder names and the pop-up and Track menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <variant>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/bounded_call.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/raw_write.h"
#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/suite_icon.h"
#include "platform/ui/url_opener.h"
#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"
#include "shared/login.h"
#include "shared/palette.h"
#include "shared/ui/help_window.h"
#include "shared/ui/print_job.h"
#include "session_fixture.h"
#include "tools/helpfile/help_file.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settled_file.h"

namespace analysis::mainwindow::ui {
namespace {

// A folder window whose picture is laid out inside it, as the graph windows' pictures are.
class DummyWindow : public QWidget, public FolderWindow {
public:
    DummyWindow() : picture(new QWidget) { (new QVBoxLayout(this))->addWidget(picture); }
    void Redraw() override {
        ++redraws;
        drawnAt = picture->size();
    }
    QWidget* picture;
    int redraws = 0;
    QSize drawnAt;
};

class MainWindowTest : public test::SessionFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        SessionFixture::SetUp();
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", dir.str()));
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        form.reset();
        SessionFixture::TearDown();
    }
    void registerDummy(WindowKind kind) {
        form->registerWindowKind(kind, [this](FolderHost&, int) {
            auto* w = new DummyWindow;
            windows.push_back(w);
            return w;
        });
    }
    void loadOuting() {
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
    }
    std::vector<platform::ui::MessageRequest> messages() const { return boxes.requests(); }

    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<frmMDIForm> form;
    std::vector<DummyWindow*> windows;
};

TEST_F(MainWindowTest, StartUpAppliesTheBasicEditionAndShowsTheFirstFolder) {
    ASSERT_TRUE(form->MDIForm_Load());
    EXPECT_TRUE(form->windowTitle().startsWith("Vantrel 2 - Analysis - ("));
    EXPECT_EQ(form->windowTitle(),
              "Vantrel 2 - Analysis - (" +
                  QString::fromStdString(std::string(platform::trimRight(form->versionText()))) + ")");
    EXPECT_EQ(form->versionText().size(), 8u);
    const ActionTable& a = form->actions();
    for (int i = 0; i < 48; ++i) EXPECT_TRUE(a.exists("mnuChlMacro(" + std::to_string(i) + ")"));
    EXPECT_TRUE(a.isVisible("mnuChlMacro(7)"));  // the default groups
    EXPECT_FALSE(a.isVisible("mnuChlMacro(10)"));
    EXPECT_FALSE(a.isEnabled("mnuXYPlots"));
    EXPECT_FALSE(a.isEnabled("Toolbar1(2)"));
    EXPECT_EQ(form->tabStrip()->count(), 1);
    EXPECT_EQ(form->session().Folders[0].InUse, core::kTrue);
    EXPECT_EQ(form->session().Folders[3].DatumOuting, -1);
}

TEST_F(MainWindowTest, AMissingDescriptorFileEndsTheStartWithItsMessage) {
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    int loads = 0;
    form->loadMathChannels = [&] { ++loads; };
    ReportServices reports;
    reports.ReadReportDefinitions = [&] { ++loads; };
    form->registerReports(reports);
    EXPECT_FALSE(form->MDIForm_Load());
    EXPECT_EQ(loads, 0);  // no math, constants or report definitions after the message
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title, "Read Channels");
    EXPECT_EQ(messages().back().text, "Error: Channel descriptor file not found");
    EXPECT_FALSE(form->startedUp());
}

// A channel descriptor file that is there and cannot be used (a link to a share that is
// offline, a folder, a FIFO, bytes that are no descriptor file) is named with the reason after
// the text of a missing one, and the program ends writing nothing beside it, even when the share
// comes back while the message shows. Started again, it runs and closes, and every file of the
// setup folder is as it was. (A file cut short keeps its heading and reads as what it holds.)
TEST_F(MainWindowTest, ADescriptorFileThatCannotBeUsedIsNamedAndKept) {
    const std::filesystem::path dsc = dir.path() / "CHANNEL.DSC";
    const auto good = *platform::readFile(dsc.string());
    form.reset();
    const auto setupFiles = [&] {
        auto files = test_support::snapshotFolder(dir.path());
        std::erase_if(files, [](const auto& entry) { return entry.first.rfind("settings.db", 0) == 0; });
        return files;
    };
    const auto goodFolder = setupFiles();
    const QString readChannels = QString::fromStdString(std::string(shared::kReadChannelsTitle));
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        if (c.form == test_support::FileForm::CutShort) continue;
        const test_support::MadeFileForm made(dsc, c, good);
        if (!made) continue;
        {
            auto window = analysis::test::makeMainWindow(dir.file("settings.db"));
            ASSERT_NE(window, nullptr);
            std::vector<platform::ui::MessageRequest> shown;
            platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
                if (request.title == readChannels) {
                    shown.push_back(request);
                    test_support::restoreFile(dsc, good);  // the share comes back while the box shows
                }
                return platform::ui::MessageReply{platform::ui::Answer::Ok, {}};
            });
            EXPECT_FALSE(window->MDIForm_Load());
            EXPECT_FALSE(window->startedUp());
            ASSERT_EQ(shown.size(), 1u);
            const std::string text = shown[0].text.toStdString();
            EXPECT_TRUE(text.starts_with(testdata::unusableDescriptorFileText(dsc))) << text;
        }
        auto after = setupFiles();
        EXPECT_TRUE(after == goodFolder) << test_support::snapshotDifference(goodFolder, after);

        auto window = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->MDIForm_Load());
        window->close();
        window.reset();
        after = setupFiles();
        EXPECT_TRUE(after == goodFolder) << test_support::snapshotDifference(goodFolder, after);
    }
}

// Closed while a start-up message waits (a termination request closes the window): the
// start-up stops there and writes back nothing, so what it had not restored yet stays stored.
// Here the last state lists a file that cannot be read before one that can.
TEST_F(MainWindowTest, ClosedDuringStartUpWritesNothingBack) {
    const std::string good = writeOuting("RUN.DAT");
    const std::string bad = dir.file("BAD.DAT");
    std::ofstream(bad) << "not a data file";
    const std::string first = analysisSection("LastState\\F0\\Outing0");
    const std::string second = analysisSection("LastState\\F0\\Outing1");
    ASSERT_TRUE(store->saveString(first, "FileName", bad));
    ASSERT_TRUE(store->saveString(second, "FileName", good));
    ASSERT_TRUE(store->saveString(second, "Lap001,-1", "003,"));
    const std::vector<std::string> sections = {first, second, analysisSection("LastState\\F0"), "Paths",
                                               folderSection("UserOptions", 0)};
    std::vector<std::vector<std::pair<std::string, std::string>>> before;
    for (const auto& section : sections) before.push_back(store->getAllSettings(section));

    const QString helpTitle = QString::fromStdString(std::string(shared::kLoadHelpTitle));
    struct Case {
        const char* name;
        std::function<bool(const platform::ui::MessageRequest&)> closesAt;
    };
    const Case cases[] = {
        {"the help warning", [&](const auto& r) { return r.title == helpTitle; }},
        {"the last state's unreadable file", [&](const auto& r) { return r.title != helpTitle; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(window, nullptr);
        bool closed = false;
        platform::ui::ScopedMessageHandler interrupt([&](const platform::ui::MessageRequest& request) {
            if (!closed && c.closesAt(request)) {
                closed = true;
                window->close();
            }
            return platform::ui::MessageReply{platform::ui::Answer::Ok, {}};
        });
        if (std::string(c.name) == "the help warning" && shared::FindHelpFile(kProgramTitle)) {
            continue;  // a help file is installed: no warning to close at
        }
        EXPECT_FALSE(window->MDIForm_Load());
        EXPECT_TRUE(closed);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->session().Folders[0].Outings[1].Loaded) << "the start-up went on";
        for (std::size_t i = 0; i < sections.size(); ++i)
            EXPECT_EQ(store->getAllSettings(sections[i]), before[i]) << sections[i];
    }
}

TEST_F(MainWindowTest, WindowOpenersRefuseWithoutWhatTheyNeed) {
    registerDummy(WindowKind::Graph);
    registerDummy(WindowKind::Contour);
    registerDummy(WindowKind::TrackMap);
    ASSERT_TRUE(form->MDIForm_Load());
    form->actions().setEnabled("mnuContourMap", true);  // past the basic edition, as the window's own method
    struct Case {
        const char* action;
        const char* text;
        const char* title;
    };
    const Case refusals[] = {
        {"mnuGraph", "No Outing Loaded", "Graph Window"},
        {"mnuContourMap", "No Outing Loaded", "Contour Window"},
        {"mnuShowTrack", "No Current Track Selected", "Track Window"},
    };
    form->actions().setEnabled("mnuShowTrack", true);
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.action);
        const std::size_t before = messages().size();
        EXPECT_TRUE(form->actions().trigger(c.action));
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back().text, c.text);
        EXPECT_EQ(messages().back().title, c.title);
    }
    loadOuting();
    EXPECT_TRUE(form->actions().trigger("mnuContourMap"));
    EXPECT_EQ(messages().back().text, "No Track Loaded");
    EXPECT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(form->windows().isOpen(WindowKind::Graph));
    EXPECT_EQ(windows[0]->redraws, 1);
    EXPECT_FALSE(form->actions().isEnabled("mnuDistance"));  // its window comes later
}

TEST_F(MainWindowTest, LogBookRefusesWithoutAnOutingAndForEcuFiles) {
    registerDummy(WindowKind::Logbook);
    ASSERT_TRUE(form->MDIForm_Load());
    EXPECT_TRUE(form->actions().trigger("mnuLogBook"));
    EXPECT_EQ(messages().back().text, "No Outing Loaded");
    EXPECT_EQ(messages().back().title, "Logbook");
    EXPECT_TRUE(windows.empty());
    loadOuting();
    auto& magic = form->session().Folders[0].Outings[0].HeaderMagic;
    std::copy_n("ZAQ ECU LOG     ", 16, magic.begin());
    EXPECT_TRUE(form->actions().trigger("mnuLogBook"));
    EXPECT_EQ(messages().back().text, "Logbook not available");
    std::copy_n("ZAQ V8.0 DATA   ", 16, magic.begin());
    const std::size_t before = messages().size();
    EXPECT_TRUE(form->actions().trigger("mnuLogBook"));
    EXPECT_EQ(messages().size(), before);
    EXPECT_EQ(windows.size(), 1u);
}

TEST_F(MainWindowTest, MeasureCursorTwiceRedrawsTheOpenGraphAndEndsOff) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    for (bool expected : {true, false}) {
        EXPECT_TRUE(form->actions().trigger("mnuMeasure"));
        EXPECT_EQ(form->plotContext().globals.MeasureCursor != 0, expected);
        EXPECT_EQ(form->actions().isChecked("mnuMeasure"), expected);
        EXPECT_EQ(form->actions().isChecked("Toolbar1(20)"), expected);
    }
    EXPECT_EQ(windows[0]->redraws, 3);
}

TEST_F(MainWindowTest, EditNameStoresSixteenCharactersAndTheTabShowsTen) {
    ASSERT_TRUE(form->MDIForm_Load());
    boxes.queueInput(QString("A very long folder name"));
    EXPECT_TRUE(form->actions().trigger("mnuEditFolder"));
    EXPECT_EQ(form->session().Folders[0].FolderName, "A very long fold");
    EXPECT_EQ(form->tabStrip()->tabText(0), "A very lon");
    EXPECT_EQ(form->tabStrip()->tabToolTip(0), "A very long fold");
    boxes.queueInput(QString("abc"));
    EXPECT_TRUE(form->actions().trigger("mnuEditFolder"));
    EXPECT_EQ(form->tabStrip()->tabText(0), "abc       ");
    boxes.queueInput(std::nullopt);  // Cancel changes nothing
    EXPECT_TRUE(form->actions().trigger("mnuEditFolder"));
    EXPECT_EQ(form->session().Folders[0].FolderName, "abc             ");
}

TEST_F(MainWindowTest, OpeningTheTrackMenuFollowsTheLoadedTrack) {
    ASSERT_TRUE(form->MDIForm_Load());
    ActionTable& a = form->actions();
    // The commands come with the track windows; bound here as those windows bind them.
    const char* const entries[] = {"mnuUnloadTrack", "mnuEditSplits", "mnuTrackData"};
    for (const char* name : entries) a.bind(name, [] {});
    EXPECT_FALSE(a.isEnabled("mnuUnloadTrack"));  // the basic edition
    for (bool loaded : {true, false, true}) {
        SCOPED_TRACE(loaded);
        form->session().Track.Loaded = loaded ? core::kTrue : core::kFalse;
        ASSERT_TRUE(a.trigger("mnuTrack"));
        for (const char* name : entries) EXPECT_EQ(a.isEnabled(name), loaded) << name;
    }
}

TEST_F(MainWindowTest, EventMarkersTwiceReturnToTheFirstState) {
    ASSERT_TRUE(form->MDIForm_Load());
    const bool first = form->session().Options.EventMarkers != 0;
    form->actions().trigger("mnuEventMarkers");
    EXPECT_NE(form->session().Options.EventMarkers != 0, first);
    EXPECT_EQ(form->plotContext().options.EventMarkers != 0, !first);
    form->actions().trigger("mnuEventMarkers");
    EXPECT_EQ(form->session().Options.EventMarkers != 0, first);
    EXPECT_EQ(form->actions().isChecked("mnuEventMarkers"), first);
}

TEST_F(MainWindowTest, ARightButtonReleaseOnTheTabsOpensTheFolderMenu) {
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    QMenu* menu = form->popupMenu("mnuFolder");
    ASSERT_NE(menu, nullptr);
    QTest::mouseRelease(form->tabStrip(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseRelease(form->tabStrip(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(MainWindowTest, ReportEntriesWaitForTheReportsAndTheListNeedsAnOuting) {
    ActionTable& a = form->actions();
    const char* const entries[] = {"mnuReport", "Toolbar1(11)", "mnuReportSetup", "mnuCloseReports"};
    for (const char* name : entries) {
        EXPECT_TRUE(a.exists(name)) << name;
        EXPECT_FALSE(a.isEnabled(name)) << name;
    }
    std::vector<std::string> calls;
    bool confirm = false;
    ReportServices reports;
    reports.ShowOpenReports = [&] {
        calls.push_back(form->guard().busy() ? "list" : "list without the guard");
        return confirm;
    };
    reports.OpenReportWorkbook = [&] { calls.push_back("workbook"); };
    reports.RefreshOpenReports = [&] { calls.push_back("refresh"); };
    reports.ReadReportDefinitions = [&] { calls.push_back("definitions"); };
    form->registerReports(reports);
    ASSERT_TRUE(form->MDIForm_Load());
    EXPECT_EQ(calls, (std::vector<std::string>{"definitions"}));  // read once at start-up
    calls.clear();
    EXPECT_TRUE(a.isEnabled("mnuReport"));
    EXPECT_TRUE(a.isEnabled("Toolbar1(11)"));
    EXPECT_FALSE(a.isEnabled("mnuReportSetup"));  // not given

    const std::size_t before = messages().size();
    EXPECT_TRUE(a.trigger("mnuReport"));  // no outing: nothing shown, nothing said
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(messages().size(), before);
    loadOuting();
    EXPECT_TRUE(a.trigger("Toolbar1(11)"));  // the list cancelled
    EXPECT_EQ(calls, (std::vector<std::string>{"list"}));
    confirm = true;
    calls.clear();
    EXPECT_TRUE(a.trigger("mnuReport"));
    EXPECT_EQ(calls, (std::vector<std::string>{"list", "workbook", "refresh"}));
}

TEST_F(MainWindowTest, RestoreBeaconsRefusesWithoutAnOutingAndTakesTheLapsFromTheFile) {
    ASSERT_TRUE(form->MDIForm_Load());
    ActionTable& a = form->actions();
    EXPECT_FALSE(a.isVisible("mnuEditBeacon(2)"));  // hidden in the window's design
    EXPECT_TRUE(a.trigger("mnuEditBeacon(2)"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, "No Outing Loaded");
    EXPECT_EQ(messages().back().title, "Edit Beacons");

    loadOuting();
    core::OutingRecord& o = form->session().Folders[0].Outings[0];
    o.LapCount = 1;
    const std::size_t before = messages().size();
    EXPECT_TRUE(a.trigger("mnuEditBeacon(2)"));
    EXPECT_EQ(messages().size(), before);
    EXPECT_EQ(o.LapCount, 3);
    EXPECT_EQ(o.Laps[2].BeaconTime, 2000);

    const std::string path = o.DataFilePath;
    std::filesystem::remove(path);
    o.LapCount = 1;
    EXPECT_TRUE(a.trigger("mnuEditBeacon(2)"));
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().title, "File Open");
    EXPECT_EQ(messages().back().text, "Unable to open file " + QString::fromStdString(path));
    EXPECT_EQ(o.LapCount, 1);
}

TEST_F(MainWindowTest, TheLastStateComesBackWithItsOpenWindowsOverTheShownLap) {
    registerDummy(WindowKind::Graph);
    const std::string path = writeOuting("RUN.DAT");
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", path));
    ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing0", "Lap001,-1", "000,"));
    ASSERT_TRUE(store->saveString("Analysis\\Graph\\F0", "Active", "True"));
    ASSERT_TRUE(form->MDIForm_Load());
    const core::FolderRecord& folder = form->session().Folders[0];
    EXPECT_EQ(folder.Outings[0].Loaded, core::kTrue);
    // The time window spans the shown lap (1 s to 2 s), and the time graph is drawn over it.
    EXPECT_EQ(folder.TimeZoomRange.Start, 0);
    EXPECT_EQ(folder.TimeZoomRange.End, 1000);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_GE(windows[0]->redraws, 1);
    EXPECT_TRUE(form->windows().isOpen(WindowKind::Graph));
}

// A stored outing that no longer opens is said in one box, naming the file and why; the outing
// after it still comes back.
TEST_F(MainWindowTest, AStoredOutingThatNoLongerOpensIsSaidInOneBox) {
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "The file is empty"},
        {"garbage", std::string(20000, '\x5A'), ""},
        {"cut inside its header", std::string(100, '\0'), "The file holds 100 of the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        const std::string bad = dir.file("BAD.DAT");
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.bytes;
        ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", bad));
        ASSERT_TRUE(
            store->saveString("Analysis\\LastState\\F0\\Outing1", "FileName", writeOuting("RUN.DAT")));
        const std::size_t before = messages().size();
        ASSERT_TRUE(form->MDIForm_Load());
        std::vector<platform::ui::MessageRequest> said;
        const auto all = messages();
        std::copy_if(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), std::back_inserter(said),
                     [&](const auto& m) {
                         return m.text.contains(QString::fromStdString(bad)) || m.title == "Process header";
                     });
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].text.contains(c.reason)) << said[0].text.toStdString();
        EXPECT_EQ(form->session().Folders[0].Outings[1].Loaded, core::kTrue);
    }
}

TEST_F(MainWindowTest, WindowsOfTheStartUpStandWhereTheyStoodWithinTheWorkspace) {
    // Twips: 15 to a pixel. The main window opens at 1,000 x 733 pixels.
    const struct {
        const char* what;
        int left, top, width, height;
        int state;
        bool keptAsStored;
    } cases[] = {
        {"near the left edge", 150, 150, 6000, 4500, 0, true},
        {"laid out for a wider workspace", 18000, 0, 6000, 13170, 0, false},
        {"larger than the workspace", 0, 0, 24000, 16000, 0, false},
        {"maximised", 3000, 3000, 6000, 4500, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        windows.clear();
        registerDummy(WindowKind::Numeric);
        const std::string path = writeOuting("RUN.DAT");
        ASSERT_TRUE(store->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", path));
        const std::string section = "Analysis\\Numeric\\F0";
        ASSERT_TRUE(store->saveString(section, "Active", "True"));
        ASSERT_TRUE(store->saveString(section, "Left", std::to_string(c.left)));
        ASSERT_TRUE(store->saveString(section, "Top", std::to_string(c.top)));
        ASSERT_TRUE(store->saveString(section, "Width", std::to_string(c.width)));
        ASSERT_TRUE(store->saveString(section, "Height", std::to_string(c.height)));
        ASSERT_TRUE(store->saveString(section, "State", std::to_string(c.state)));
        ASSERT_TRUE(form->MDIForm_Load());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_EQ(windows.size(), 1u);
        auto* frame = qobject_cast<QMdiSubWindow*>(form->folderWindow(WindowKind::Numeric)->parentWidget());
        ASSERT_NE(frame, nullptr);
        const QRect view = frame->mdiArea()->viewport()->rect();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(view.contains(frame->geometry()))
            << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x"
            << frame->height() << " in " << view.width() << "x" << view.height();
        EXPECT_EQ(frame->isMaximized(), c.state == 2);
        if (c.keptAsStored) {
            EXPECT_EQ(frame->geometry(), QRect(10, 10, 400, 300));
        }
    }
}

// Answers the next modal dialog by clicking one of its buttons, once its event loop runs.
test_support::NextDialogWatch clickInNextDialog(const char* button) {
    return test_support::onNextDialog(
        [button](QWidget& dialog) { test_support::child<QPushButton>(dialog, button)->click(); });
}

TEST_F(MainWindowTest, AboutShowsTheProgramTitleAndVersionModally) {
    ASSERT_TRUE(form->MDIForm_Load());
    QString caption, version;
    auto about = test_support::onNextDialog([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        version = test_support::child<QLabel>(dialog, "lblVersion")->text();
        test_support::child<QPushButton>(dialog, "cmdOK")->click();
    });
    EXPECT_TRUE(form->actions().trigger("mnuAbout"));
    EXPECT_EQ(caption, "About Data Analysis");
    EXPECT_EQ(version, QString::fromStdString("Version " + form->session().ProgramVersion));
}

TEST_F(MainWindowTest, TheColourPaletteRedrawsTheFolderOnlyWhenConfirmed) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    QCoreApplication::processEvents();  // the redraw once the window is laid out
    const int drawn = windows[0]->redraws;
    auto cancel = clickInNextDialog("cmdCancel");
    EXPECT_TRUE(form->actions().trigger("mnuColorPalette"));
    EXPECT_EQ(windows[0]->redraws, drawn);
    auto ok = clickInNextDialog("cmdOK");
    EXPECT_TRUE(form->actions().trigger("mnuColorPalette"));
    EXPECT_EQ(windows[0]->redraws, drawn + 1);
    // OK with no colour changed stores none.
    EXPECT_FALSE(store->find("Analysis\\UserOptions\\Palette", "Color00").has_value());
}

// Another program saves the colours: at the next tick the windows draw with them, whether no
// window stood or Color Palette stood and the user pressed Cancel.
TEST_F(MainWindowTest, ThePaletteFollowsAnotherProgramsSaveOfTheColours) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    QCoreApplication::processEvents();  // the redraw once the window is laid out
    struct Case {
        const char* what;
        bool inPaletteWindow;
        shared::ColorValue theirs;
    };
    for (const Case& c :
         {Case{"no window open", false, 0x123456}, Case{"Cancel in Color Palette", true, 0x654321}}) {
        SCOPED_TRACE(c.what);
        const int drawn = windows[0]->redraws;
        const auto anotherProgramSaves = [&] {
            ASSERT_TRUE(store->saveString(shared::kPaletteSection, shared::PaletteValueName(0),
                                          std::to_string(c.theirs)));
            form->Timer1_Timer();
        };
        if (c.inPaletteWindow) {
            auto cancel = test_support::onNextDialog([&](QWidget& dialog) {
                anotherProgramSaves();
                test_support::child<QPushButton>(dialog, "cmdCancel")->click();
            });
            EXPECT_TRUE(form->actions().trigger("mnuColorPalette"));
            EXPECT_TRUE(cancel.wait());
        } else {
            anotherProgramSaves();
        }
        EXPECT_EQ(form->plotContext().palette[0], c.theirs);
        EXPECT_GT(windows[0]->redraws, drawn) << "drawn anew with the colours saved";
    }
}

// A download announced into a folder of a share whose server stopped answering: the timer's look at
// the file is made off the window's thread, the notice stands for a later tick, and the share is
// said once in the status bar however many ticks find it silent, gone once the share answers.
TEST_F(MainWindowTest, NewDataOnASilentShareIsSaidOnceAndTheWindowGoesOn) {
    ASSERT_TRUE(form->MDIForm_Load());
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string announced = shareFolder + "/Car1/RUN7.DAT";
    ASSERT_TRUE(store->saveString("Logpull\\Download", "File", announced));
    ASSERT_TRUE(store->saveString("Logpull\\Download", "New", "TRUE"));
    auto* bar = test_support::child<QStatusBar>(*form, "stbGraph");
    QStringList said;
    QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) { said << text; });
    for (int tick = 0; tick < 3; ++tick) form->Timer1_Timer();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    const QString words = QString::fromStdString("The file " + announced + " cannot be reached: the share " +
                                                 test_support::SilentShare::kSource + " mounted at " +
                                                 shareFolder + " is not answering.");
    EXPECT_EQ(said, QStringList{words});
    EXPECT_TRUE(store->getBool("Logpull\\Download", "New", false));

    share->letGoNow();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        form->Timer1_Timer();
        return bar->currentMessage().isEmpty();
    }));
    EXPECT_FALSE(store->getBool("Logpull\\Download", "New", true));
}

// A followed file stands on a share whose server stopped answering: the set-up folder's descriptor
// file, an open outing's data file. The ticks look at the files off the window's thread, so the
// window goes on answering; the session's copies stay as they were (none taken as changed, missing
// or unusable), the status bar names the share once, and the words go once the share answers
// again (let go, the folder is there as before).
TEST_F(MainWindowTest, AFollowedFileOnASilentShareHoldsNoTickAndTheShareIsSaidUntilItAnswers) {
    const std::filesystem::path setup = dir.path() / "Setup";
    const std::filesystem::path outings = dir.path() / "Outings";
    std::filesystem::create_directories(setup);
    std::filesystem::create_directories(outings);
    std::filesystem::copy_file(dir.path() / "CHANNEL.DSC", setup / "CHANNEL.DSC");
    const std::string outing = writeOuting("Outings/RUN.DAT");
    ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.string()));
    for (const std::filesystem::path& folder : {setup, outings}) {
        SCOPED_TRACE(folder.filename().string());
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->MDIForm_Load());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(outing));
        ASSERT_TRUE(test_support::waitUntilSettled({(setup / "CHANNEL.DSC").string(), outing}));
        form->Timer1_Timer();  // their stamps stand for the copies from here on
        const auto& session = form->session();
        const auto shown = [&] {
            const core::OutingRecord& o = session.Folders[0].Outings[0];
            return std::tuple(session.Descriptors.State.describe(), session.Descriptors.Descriptors.size(),
                              o.Loaded, o.DataFilePath, o.HeaderRead);
        };
        const auto before = shown();
        const std::size_t boxed = messages().size();

        auto made = test_support::SilentShare::mount(folder.string(), std::chrono::seconds(20));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        auto share = std::move(std::get<0>(made));
        auto* bar = test_support::child<QStatusBar>(*form, "stbGraph");
        QStringList said;
        QObject::connect(bar, &QStatusBar::messageChanged, form.get(),
                         [&](const QString& text) { said << text; });
        for (int tick = 0; tick < 3; ++tick) form->Timer1_Timer();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        const QString words =
            QString::fromStdString(std::string("The share ") + test_support::SilentShare::kSource +
                                   " mounted at " + folder.string() + " is not answering.");
        EXPECT_EQ(said, QStringList{words});
        EXPECT_EQ(bar->currentMessage(), words);
        EXPECT_EQ(shown(), before) << "a copy changed while its share was silent";

        share.reset();  // let go and taken away: the folder answers again, its files as they were
        EXPECT_TRUE(QTest::qWaitFor([&] { return !platform::stillWaiting(folder.string()); }, 30000));
        form->Timer1_Timer();
        EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(messages().size(), boxed) << "no box";
        form.reset();
    }
}

// Another program saved a followed file (the set-up folder's descriptor file, an open outing's data
// file), and the share holding it stopped answering between the tick's look at its stamp and the
// read that follows it (a share that answers the look and not the read): the window goes on
// answering, the session's copy stays as it was, and the status bar names the share; once the
// share answers again, the next tick reads the file and the copy takes the save.
TEST_F(MainWindowTest, AFileWhoseShareStopsAnsweringAfterItsLookIsReadOnceTheShareAnswers) {
    const std::filesystem::path setup = dir.path() / "Setup";
    std::filesystem::create_directories(setup);
    std::filesystem::copy_file(dir.path() / "CHANNEL.DSC", setup / "CHANNEL.DSC");
    ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", setup.string()));
    const std::string outing = writeOuting("RUN.DAT");
    const std::string theirs = "Theirs";
    struct Case {
        const char* name;
        std::string file;
        std::size_t at;  // where another program's save writes "Theirs"
        std::function<std::string(const core::AnalysisSession&)> shown;
    };
    const Case cases[] = {
        {"the descriptor file", (setup / "CHANNEL.DSC").string(),
         static_cast<std::size_t>(shared::descriptorOffset(0)),
         [](const core::AnalysisSession& s) {
             return platform::fetchText(s.Descriptors.Descriptors[0].ChannelName);
         }},
        {"an outing's data file", outing, 0x140,
         [](const core::AnalysisSession& s) {
             return platform::fetchText(s.Folders[0].Outings[0].Comment1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->MDIForm_Load());
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(outing));
        ASSERT_TRUE(test_support::waitUntilSettled({(setup / "CHANNEL.DSC").string(), outing}));
        form->Timer1_Timer();  // their stamps stand for the copies from here on
        const auto& session = form->session();
        const std::string before = c.shown(session);
        ASSERT_FALSE(before.starts_with(theirs));
        const std::size_t boxed = messages().size();
        const auto original = *platform::readFile(c.file);
        auto bytes = original;
        std::copy(theirs.begin(), theirs.end(), bytes.begin() + static_cast<long>(c.at));
        ASSERT_TRUE(platform::writeFileAtomically(c.file, bytes));

        auto made = test_support::SilentShare::mountAnsweringStamps(c.file, std::chrono::seconds(20));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        auto share = std::move(std::get<0>(made));
        auto* bar = test_support::child<QStatusBar>(*form, "stbGraph");
        QStringList said;
        QObject::connect(bar, &QStatusBar::messageChanged, form.get(),
                         [&](const QString& text) { said << text; });
        for (int tick = 0; tick < 3; ++tick) form->Timer1_Timer();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        const QString words =
            QString::fromStdString(std::string("The share ") + test_support::SilentShare::kSource +
                                   " mounted at " + c.file + " is not answering.");
        EXPECT_EQ(said, QStringList{words});
        EXPECT_EQ(c.shown(session), before) << "the copy took a file not read";

        share.reset();  // let go and taken away: the file answers again, as the other program saved it
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !platform::stillWaiting(platform::fileSystemKeyOf(c.file)); }, 30000));
        form->Timer1_Timer();
        EXPECT_NE(bar->currentMessage(), words) << "the share is still said";
        EXPECT_TRUE(c.shown(session).starts_with(theirs)) << "the file was not read once its share answered";
        EXPECT_EQ(messages().size(), boxed) << "no box";
        form.reset();
        // The next case starts from the files as they were.
        ASSERT_TRUE(platform::writeFileAtomically(c.file, original));
    }
}

TEST_F(MainWindowTest, TheOptionsDialogStoresTheFloppyFolderOnlyWhenConfirmed) {
    ASSERT_TRUE(form->MDIForm_Load());
    ASSERT_TRUE(store->saveString("Paths", "FloppyDirectory", "/media/old"));
    for (const char* button : {"cmdCancel", "cmdOK"}) {
        SCOPED_TRACE(button);
        QString shown;
        auto options = test_support::onNextDialog([&](QWidget& dialog) {
            auto* box = test_support::child<QLineEdit>(dialog, "txtFloppy");
            shown = box->text();
            box->setText("/media/floppy");
            test_support::child<QPushButton>(dialog, button)->click();
        });
        EXPECT_TRUE(form->actions().trigger("mnuOptions"));
        EXPECT_EQ(shown, "/media/old");
        EXPECT_EQ(store->getString("Paths", "FloppyDirectory"),
                  std::string(button) == "cmdOK" ? "/media/floppy" : "/media/old");
    }
}

// A value the user sets is saved as the user confirms it, merged at the value over the settings
// as they stand: another program's change of another value while the window is open stands with
// no box; its change of the same value is asked, naming it and both values, and No keeps what the
// file holds (the Options box stays open as edited). The close writes none of them.
TEST_F(MainWindowTest, AValueTheUserSetsIsSavedWhenConfirmedOverAnotherProgramsChanges) {
    struct Case {
        const char* what;
        const char* section;
        const char* name;
        std::string set;     // the window's value as stored
        const char* others;  // another program's value of the same
        const char* asked;   // the box's line over the two, in the window's words
        // Opens the window, runs `meanwhile` while it is open, and confirms the user's value.
        std::function<void(std::function<void()> meanwhile)> confirm;
    };
    std::function<void()> meanwhileInput;
    const Case cases[] = {
        {"Options", "Analysis\\UserOptions", "StatusBar", "False", "Maybe",
         "Options, Hide Status Bar: the file now holds Maybe, this window ticked",
         [&](std::function<void()> meanwhile) {
             auto options = test_support::onNextDialog([&](QWidget& dialog) {
                 test_support::child<QCheckBox>(dialog, "chkStatus")->click();
                 meanwhile();
                 test_support::child<QPushButton>(dialog, "cmdOK")->click();
                 // After No the box is still open with the user's choice.
                 if (dialog.isVisible()) {
                     EXPECT_TRUE(test_support::child<QCheckBox>(dialog, "chkStatus")->isChecked());
                     test_support::child<QPushButton>(dialog, "cmdCancel")->click();
                 }
             });
             EXPECT_TRUE(form->actions().trigger("mnuOptions"));
         }},
        {"Edit Name", "Analysis\\UserOptions\\F0", "FolderName", "Wet             ", "Dry",
         "Edit Name (folder 1), Folder name: the file now holds Dry, this window Wet",
         [&](std::function<void()> meanwhile) {
             meanwhileInput = std::move(meanwhile);
             EXPECT_TRUE(form->actions().trigger("mnuEditFolder"));
         }},
    };
    ASSERT_TRUE(form->MDIForm_Load());
    for (const Case& c : cases) {
        for (const bool same : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (same ? ", the same value" : ", another value"));
            ASSERT_TRUE(store->deleteValue(c.section, c.name));
            ASSERT_TRUE(store->deleteValue("Analysis\\UserOptions", "ZoomPercent"));
            form->session().Options.StatusBar = core::kTrue;
            form->session().Folders[0].FolderName = "Folder          ";
            std::vector<platform::ui::MessageRequest> asked;
            std::vector<QString> inputsOpenedOn;
            platform::ui::ScopedMessageHandler answers([&](const platform::ui::MessageRequest& request) {
                if (request.kind == platform::ui::MessageRequest::Kind::Input) {
                    inputsOpenedOn.push_back(request.defaultText);
                    // Asked again after No: the name typed stands in the box; cancelled.
                    if (inputsOpenedOn.size() > 1)
                        return platform::ui::MessageReply{platform::ui::Answer::Cancel, std::nullopt};
                    if (meanwhileInput) meanwhileInput();
                    return platform::ui::MessageReply{platform::ui::Answer::Ok, QString("Wet")};
                }
                asked.push_back(request);
                return platform::ui::MessageReply{platform::ui::Answer::No, std::nullopt};
            });
            c.confirm([&] {
                if (same) {
                    EXPECT_TRUE(store->saveString(c.section, c.name, c.others));
                } else {
                    EXPECT_TRUE(store->saveString("Analysis\\UserOptions", "ZoomPercent", "75"));
                }
            });
            meanwhileInput = nullptr;
            if (!same) {
                EXPECT_TRUE(asked.empty());
                EXPECT_EQ(store->getString(c.section, c.name), c.set);
                EXPECT_EQ(store->getString("Analysis\\UserOptions", "ZoomPercent"), "75");
            } else {
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_TRUE(asked[0].text.contains(c.asked)) << asked[0].text.toStdString();
                if (!inputsOpenedOn.empty()) {
                    EXPECT_EQ(inputsOpenedOn.back(), "Wet");
                }
                EXPECT_EQ(store->getString(c.section, c.name), c.others);
            }
        }
    }
    // The close writes back none of the values the user set.
    ASSERT_TRUE(store->saveString("Analysis\\UserOptions", "StatusBar", "True"));
    ASSERT_TRUE(store->saveString("Analysis\\UserOptions\\F0", "FolderName", "Slicks"));
    form->close();
    EXPECT_EQ(store->getString("Analysis\\UserOptions", "StatusBar"), "True");
    EXPECT_EQ(store->getString("Analysis\\UserOptions\\F0", "FolderName"), "Slicks");
}

// Another program's save of the channel descriptor file (config's units) reaches the session's
// copy, which Edit Channel and Channel Properties open on, at the main window's tick; the copy is not
// taken while a modal window is open, which keeps its own base.
TEST_F(MainWindowTest, TheSessionsDescriptorsFollowAnotherProgramsSave) {
    ASSERT_TRUE(form->MDIForm_Load());
    const auto units = [this](std::size_t k) {
        return platform::fetchText(form->session().Descriptors.Descriptors.at(k).ChannelUnits);
    };
    ASSERT_NE(units(3), "psi");
    const auto save = [this](const char* unitsText) {
        testdata::DescriptorSpec brake;
        brake.name = "Brake Press";
        brake.units = unitsText;
        testdata::DescriptorFileWriter file;
        file.fillTo(1027).replace(3, brake);
        ASSERT_TRUE(file.write(dir.path() / "CHANNEL.DSC").ok());
    };
    save("psi");
    ASSERT_TRUE(test_support::runTick(*form));
    ASSERT_EQ(units(3), "psi");
    EXPECT_EQ(platform::fetchText(form->session().Descriptors.Descriptors.at(3).ChannelName), "Brake Press");
    save("bar");
    ASSERT_TRUE(test_support::runTick(*form));
    ASSERT_EQ(units(3), "bar");
}

TEST_F(MainWindowTest, TilingLaysTheWindowsOutInStripsOfTheirOrientation) {
    registerDummy(WindowKind::Graph);
    registerDummy(WindowKind::Numeric);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_TRUE(form->actions().trigger("mnuNumericData"));
    auto* area = form->findChild<QMdiArea*>("mdiArea");
    ASSERT_NE(area, nullptr);
    const QRect view = area->viewport()->rect();
    const QList<QMdiSubWindow*> shown = area->subWindowList();
    ASSERT_EQ(shown.size(), 2);

    ASSERT_TRUE(form->actions().trigger("mnuTileHorizontal"));  // one above the other
    EXPECT_EQ(shown[0]->geometry(), QRect(0, 0, view.width(), view.height() / 2));
    EXPECT_EQ(shown[1]->geometry(),
              QRect(0, view.height() / 2, view.width(), view.height() - view.height() / 2));
    ASSERT_TRUE(form->actions().trigger("mnuTileVertical"));  // side by side
    EXPECT_EQ(shown[0]->geometry(), QRect(0, 0, view.width() / 2, view.height()));
    EXPECT_EQ(shown[1]->geometry(),
              QRect(view.width() / 2, 0, view.width() - view.width() / 2, view.height()));
}

TEST_F(MainWindowTest, TheToolbarFitsTheWindowWithAPicturePerButton) {
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    auto* bar = form->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->sizeHint().width(), form->width());
    for (int number : {2, 9, 16, 27}) {
        auto* action = form->findChild<QAction*>(QString("Toolbar1(%1)").arg(number));
        ASSERT_NE(action, nullptr) << number;
        EXPECT_FALSE(action->icon().isNull()) << number;
    }
    // The folder tabs keep the width of their captions.
    EXPECT_LT(form->tabStrip()->tabRect(0).width(), form->width() / 2);
}

TEST_F(MainWindowTest, TheHelpEntriesFollowTheHelpFileFoundAtStartUp) {
    const std::filesystem::path help = shared::HelpFileCandidate(kProgramTitle);
    std::filesystem::remove(help);
    ASSERT_TRUE(form->MDIForm_Load());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().title, "Load Help");
    for (const char* name : {"mnuContents", "mnuIndex", "mnuSearch"})
        EXPECT_FALSE(form->actions().isEnabled(name));

    std::filesystem::create_directories(help.parent_path());
    std::ofstream(help) << "help";
    const auto withHelp = analysis::test::makeMainWindow(dir.file("settings.db"));
    ASSERT_NE(withHelp, nullptr);
    const std::size_t before = messages().size();
    ASSERT_TRUE(withHelp->MDIForm_Load());
    std::filesystem::remove(help);
    EXPECT_EQ(messages().size(), before);
    for (const char* name : {"mnuContents", "mnuIndex", "mnuSearch"})
        EXPECT_TRUE(withHelp->actions().isEnabled(name));
}

// An entry of the Help menu on the menu bar, by its caption.
QAction* helpEntry(QMainWindow& window, const QString& caption) {
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != "&Help" || top->menu() == nullptr) continue;
        for (QAction* entry : top->menu()->actions()) {
            if (entry->text() == caption) return entry;
        }
    }
    return nullptr;
}

// The help entries open the help's HTML pages (contents, index, search) in the desktop's
// browser (or, where there is none, in the program's own help window), and "E-mail Support" a
// mail link; when nothing on the desktop opens that, a message says so.
TEST_F(MainWindowTest, TheHelpEntriesOpenTheHelpPagesAndSayWhenNothingOpensThem) {
    test_support::ScratchDir install;
    const std::string previousHome = platform::installRoot();
    ::setenv("QUORVANE_HOME", install.str().c_str(), 1);
    ASSERT_TRUE(suitehelp::WriteSuiteHelp(install.path()));
    ASSERT_TRUE(form->MDIForm_Load());
    ::setenv("QUORVANE_HOME", previousHome.c_str(), 1);
    const std::size_t before = messages().size();

    platform::ui::ScopedUrlOpener desktop;
    struct Case {
        const char* caption;
        const char* page;
    };
    for (const Case& c : {Case{"Contents ..", "index.html"}, Case{"Index ..", "keywords.html"},
                          Case{"Search ..", "search.html"}}) {
        SCOPED_TRACE(c.caption);
        QAction* entry = helpEntry(*form, c.caption);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_FALSE(desktop.urls().empty());
        EXPECT_EQ(
            desktop.urls().back(),
            QUrl::fromLocalFile(QString::fromStdString((install.path() / "Vantrel2" / c.page).string())));
        EXPECT_TRUE(std::filesystem::exists(desktop.urls().back().toLocalFile().toStdString()));
    }
    QAction* mail = helpEntry(*form, "E-mail Support");
    ASSERT_NE(mail, nullptr);
    mail->trigger();
    EXPECT_EQ(desktop.urls().back().scheme(), "mailto");
    EXPECT_EQ(desktop.urls().back().path(), "support@quorvane.com");
    EXPECT_EQ(messages().size(), before);

    // No browser: the program's own help window shows the page.
    desktop.setOpens(false);
    helpEntry(*form, "Contents ..")->trigger();
    EXPECT_EQ(messages().size(), before);
    shared::ui::HelpWindow* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<shared::ui::HelpWindow*>(w); h && h->isVisible()) help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->findChild<QTextBrowser*>("txtPage")->source().toLocalFile().toStdString(),
              (install.path() / "Vantrel2" / "index.html").string());
    help->close();
    mail->trigger();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().title, "E-mail Support");
    EXPECT_TRUE(messages().back().text.contains("support@quorvane.com"));
}

TEST_F(MainWindowTest, AfterEachLoginTheAccessLevelShowsOrHidesTheTechnicianEntries) {
    ASSERT_TRUE(form->MDIForm_Load());
    ActionTable& a = form->actions();
    a.setEnabled("mnuEXport", true);  // past the basic edition, to see the entry's own state
    a.bind("mnuExportCalFile", [] {});
    EXPECT_FALSE(a.isVisible("mnuMemoryReport"));  // hidden in the window's design
    struct Case {
        std::int16_t before;
        const char* button;
        bool technician;
    };
    // Cancel keeps the level it found; Log Out falls back to level 0.
    for (const Case& c : {Case{2, "cmdCancel", true}, Case{3, "cmdLogOut", false},
                          Case{1, "cmdCancel", false}, Case{3, "cmdCancel", true}}) {
        SCOPED_TRACE(c.before);
        shared::AccessLevel = c.before;
        auto click = clickInNextDialog(c.button);
        EXPECT_TRUE(a.trigger("mnuPassword"));
        EXPECT_EQ(a.isEnabled("mnuExportCalFile"), c.technician);
        EXPECT_EQ(a.isVisible("mnuMemoryReport"), c.technician);
    }
    shared::AccessLevel = 0;
}

TEST_F(MainWindowTest, AWindowThatComesBackIsDrawnAgainOnceLaidOutUnlessClosedBefore) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    form->windows().layout(WindowKind::Graph).State = 2;  // maximised: the MDI area sizes it later
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->redraws, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows[0]->redraws == 2; }));
    EXPECT_EQ(windows[0]->redraws, 2);
    EXPECT_EQ(windows[0]->drawnAt, windows[0]->picture->size());

    form->folderWindow(WindowKind::Graph)->parentWidget()->close();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    form->folderWindow(WindowKind::Graph)->parentWidget()->close();  // before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(windows[0]->redraws, 3);
}

TEST_F(MainWindowTest, AClosedWindowComesBackShownInsideItsFrame) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_EQ(windows.size(), 1u);
    form->folderWindow(WindowKind::Graph)->parentWidget()->close();
    EXPECT_FALSE(windows[0]->isVisible());
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    EXPECT_TRUE(form->folderWindow(WindowKind::Graph)->parentWidget()->isVisible());
    EXPECT_TRUE(windows[0]->isVisible());
}

// The main window and every child window carry the suite's icon, not the toolkit's.
TEST_F(MainWindowTest, EveryChildWindowCarriesTheSuitesIcon) {
    registerDummy(WindowKind::Graph);
    registerDummy(WindowKind::Numeric);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_TRUE(form->actions().trigger("mnuNumericData"));
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage suite = picture(platform::ui::suiteIcon());
    ASSERT_FALSE(suite.isNull());
    EXPECT_EQ(picture(form->windowIcon()), suite);
    const auto children = form->mdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 2);
    for (const QMdiSubWindow* child : children) EXPECT_EQ(picture(child->windowIcon()), suite);
}

TEST_F(MainWindowTest, TheTrackWindowOpensWithATrackAndNoOuting) {
    registerDummy(WindowKind::TrackMap);
    ASSERT_TRUE(form->MDIForm_Load());
    form->session().Track.Loaded = core::kTrue;
    form->actions().setEnabled("mnuShowTrack", true);  // as the track loader does
    const std::size_t before = messages().size();
    EXPECT_TRUE(form->actions().trigger("mnuShowTrack"));
    EXPECT_EQ(messages().size(), before);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(form->windows().isOpen(WindowKind::TrackMap));
    EXPECT_FALSE(core::IsOutingLoaded(form->session().Folders[0]));
}

// The "&Groups" menu lies on the menu bar once there are channel groups (a first run stores the
// eight default ones), after the other menus; the pop-up menus stay off it.
TEST_F(MainWindowTest, TheGroupsMenuIsOnTheMenuBarWithAnEntryPerGroup) {
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    QStringList titles;
    QMenu* groups = nullptr;
    for (QAction* a : form->menuBar()->actions()) {
        if (!a->isVisible()) continue;
        titles << a->text();
        if (a->text() == "&Groups") groups = a->menu();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Edit", "&Track", "&Data", "&Reports", "&Window",
                                   "&Help", "&Groups"}));
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(groups->menuAction()->isEnabled());
    emit groups->aboutToShow();
    QStringList entries;
    for (QAction* a : groups->actions()) {
        if (!a->isVisible()) continue;
        entries << a->text().trimmed();
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_EQ(entries, (QStringList{"Engine", "Driver", "Forces", "Gearing", "Dampers", "Loads", "Braking",
                                    "Cornering"}));
    // Chosen without an outing, an entry says so.
    groups->actions().front()->trigger();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().text, "No Outing Loaded");
    EXPECT_EQ(messages().back().title, "Channel Macro");
}

// Ctrl+W is "Zoom &All"; the child windows' own close shortcut gave way to it.
TEST_F(MainWindowTest, CtrlWZoomsAllAndLeavesTheChildWindowOpen) {
    registerDummy(WindowKind::Graph);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    QWidget* frame = form->folderWindow(WindowKind::Graph)->parentWidget();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    core::FolderRecord& folder = form->session().Folders[0];
    ASSERT_TRUE(form->actions().trigger("mnuZoomGraph(2)"));
    const core::TimeZoom all = folder.TimeZoomRange;
    folder.TimeZoomRange = {all.Start + 100, all.Start + 300};
    folder.TimeZoomUndoCount = 1;
    QTest::keyClick(form.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(folder.TimeZoomRange.Start, all.Start);
    EXPECT_EQ(folder.TimeZoomRange.End, all.End);
    EXPECT_EQ(folder.TimeZoomUndoCount, 0);
    EXPECT_TRUE(frame->isVisible());
}

// Cascading steps the windows down from the top left and keeps each one large enough to use.
TEST_F(MainWindowTest, CascadeKeepsTheWindowsAtAUsableSize) {
    registerDummy(WindowKind::Graph);
    registerDummy(WindowKind::Numeric);
    ASSERT_TRUE(form->MDIForm_Load());
    form->show();
    loadOuting();
    ASSERT_TRUE(form->actions().trigger("mnuGraph"));
    ASSERT_TRUE(form->actions().trigger("mnuNumericData"));
    auto* area = form->findChild<QMdiArea*>("mdiArea");
    ASSERT_NE(area, nullptr);
    const QRect view = area->viewport()->rect();
    const QList<QMdiSubWindow*> shown = area->subWindowList();
    ASSERT_EQ(shown.size(), 2);
    shown[0]->showMaximized();
    ASSERT_TRUE(form->actions().trigger("mnuCascade"));
    for (QMdiSubWindow* w : shown) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_GE(w->width(), view.width() / 2);
        EXPECT_GE(w->height(), view.height() / 2);
        EXPECT_TRUE(view.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    }
    EXPECT_EQ(shown[0]->pos(), QPoint(0, 0));
    EXPECT_GT(shown[1]->x(), shown[0]->x());
    EXPECT_GT(shown[1]->y(), shown[0]->y());
    EXPECT_EQ(shown[1]->size(), shown[0]->size());
}

// "&Print" prints the current folder's active window through the entry of its kind's print
// code, into one PDF where no printer is set up; a window whose code has no printout (the
// numeric display) prints nothing and asks for no file.
TEST_F(MainWindowTest, PrintSendsTheActiveWindowThroughItsKindsPrintEntry) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    registerDummy(WindowKind::Graph);
    registerDummy(WindowKind::Numeric);
    ASSERT_TRUE(form->MDIForm_Load());
    auto* print = form->findChild<QAction*>("mnuPrint");
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());  // no kind prints yet
    std::vector<int> printedFolders;
    std::vector<double> fontPoints;
    form->registerPrintEntry(WindowKind::Graph, [&](platform::ui::DrawSurface& page, int folder) {
        printedFolders.push_back(folder);
        fontPoints.push_back(page.font().pointSize);
        page.Print("Time graph");
    });
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>("Toolbar1(8)")->isEnabled());

    const auto previous = shared::ui::choosePdfPath;
    std::vector<QString> asked;
    const std::string pdf = dir.file("graph.pdf");
    shared::ui::choosePdfPath = [&](QWidget*, const QString& suggested) {
        asked.push_back(suggested);
        return QString::fromStdString(pdf);
    };
    // No window open: the failure is said in a box titled "Printing".
    const std::size_t before = messages().size();
    print->trigger();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().title, "Printing");
    EXPECT_TRUE(asked.empty());

    loadOuting();
    form->openFolderWindow(WindowKind::Graph);
    print->trigger();
    EXPECT_EQ(printedFolders, std::vector<int>{0});
    EXPECT_EQ(fontPoints, std::vector<double>{6});
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);

    form->openFolderWindow(WindowKind::Numeric);
    print->trigger();
    EXPECT_EQ(printedFolders.size(), 1u);
    EXPECT_EQ(asked.size(), 1u);
    shared::ui::choosePdfPath = previous;
}

}  // namespace
}  // namespace analysis::mainwindow::ui
