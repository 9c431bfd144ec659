// The program window over an emulated logger in process, offscreen.

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <functional>
#include <iostream>
#include <optional>
#include <random>

#include <sys/stat.h>

#include "logpull/main_frame_rows.h"
#include "logpull/tests/program_fixture.h"
#include "platform/ui/settings_problems.h"
#include "tools/testsupport/settings_holder.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/ui/suite_icon.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"
#include "shared/car_files.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/save_race.h"
#include "tools/testsupport/settings_rows.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;

TEST_F(MainFrameTest, TicksShowTheLoggerAndLoadItsDefinitionsOnTheSecondTick) {
    EXPECT_EQ(frame->paneText(1), "OFF LINE");
    frame->onTimer();
    EXPECT_EQ(frame->paneText(1), "ON LINE");
    EXPECT_EQ(frame->paneText(2), "LCU# 1234");
    EXPECT_EQ(frame->paneText(4), "CLOCK: 5:07");
    EXPECT_EQ(app->definitions().generation, 0u);
    EXPECT_EQ(frame->timerInterval(), 500);
    frame->onTimer();
    EXPECT_EQ(app->definitions().generation, 1u);
    EXPECT_EQ(frame->timerInterval(), 200);
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kCurrentLcu), "1234");

    logger.setPlugged(false);
    app->device().Close();
    frame->onTimer();
    EXPECT_EQ(frame->paneText(1), "OFF LINE");
    EXPECT_EQ(frame->paneText(2), "");
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kCurrentLcu), "-1");
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kChannelValue), "-1");

    // Plugged in again: status on the first tick, definitions on the second.
    logger.setPlugged(true);
    frame->onTimer();
    EXPECT_EQ(app->definitions().generation, 1u);
    frame->onTimer();
    EXPECT_EQ(app->definitions().generation, 2u);
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(MainFrameTest, AnswersTheLiveValueExchangeEveryTick) {
    logger.setLiveValue(12, 2048);
    ASSERT_TRUE(app->settings().saveString(s::kChannelData, s::kChannelId, "12"));
    frame->onTimer();
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kChannelValue), "2048");
    ASSERT_TRUE(app->settings().saveString(s::kChannelData, s::kChannelId, "64"));
    frame->onTimer();
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kChannelValue), "-1");
}

TEST_F(MainFrameTest, AccessCodeInAnyCaseUnlocksAndAWrongOneAsksAgain) {
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kAccessCode1, "secretone"));
    answerDialog("wrong", true);
    QTimer::singleShot(50, [] { answerDialog("SECRETONE", true); });
    frame->OnPassword();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "Invalid password");
    bool unlocked = false;
    for (QAction* a : frame->findChildren<QAction*>()) {
        if (a->text() == "&Initialize LCU") unlocked = a->isEnabled();
    }
    EXPECT_TRUE(unlocked);
}

QAction* menuAction(QWidget& window, const QString& text) {
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->text() == text) return a;
    }
    return nullptr;
}

// Send Config over a logger that holds data asks first, and Enter (the box's default) keeps the
// data: nothing is sent until Yes is pressed.
TEST_F(MainFrameTest, SendConfigOverLoggedDataDefaultsToKeepingTheData) {
    ASSERT_TRUE(app->settings().saveString(s::registrationSection(1), "Serial", "1234"));
    logger.setLoggedTime(2000);
    frame->start();
    frame->onTimer();
    frame->onTimer();
    const std::vector<std::uint8_t> held = logger.header();
    const std::size_t earlier = messages.requests().size();
    menuAction(*frame, "Send &Config")->trigger();  // the box answered as Enter answers it
    ASSERT_EQ(messages.requests().size(), earlier + 1);
    const platform::ui::MessageRequest asked = messages.requests().back();
    EXPECT_EQ(asked.text, "LCU contains data. Do you want to continue ?");
    EXPECT_EQ(asked.buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(platform::ui::defaultAnswer(asked.buttons, asked.defaultButton), platform::ui::Answer::No);
    EXPECT_EQ(logger.header(), held) << "Enter sent the configuration over the logged data";

    messages.queueAnswer(platform::ui::Answer::Yes);
    menuAction(*frame, "Send &Config")->trigger();
    ASSERT_EQ(messages.requests().size(), earlier + 3);
    EXPECT_EQ(messages.requests().back().text, "LCU configuration successfully updated.");
    EXPECT_NE(logger.header(), held);
}

TEST_F(MainFrameTest, PasswordEntryIsNotKeptForTheNextCommand) {
    answerDialog("QWELBRIX", true);
    frame->OnPassword();
    ASSERT_TRUE(menuAction(*frame, "&Initialize LCU")->isEnabled());
    QString shown = "unread";
    withNextDialog([&shown](QDialog* dialog) {
        shown = dialog->findChild<QLineEdit*>("edt1025")->text();
        dialog->reject();
    });
    frame->OnPassword();
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(messages.requests().empty());
}

// The monitor and memory windows carry the suite's icon, not the toolkit's.
TEST_F(MainFrameTest, ChildWindowsCarryTheSuitesIcon) {
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage suite = picture(platform::ui::suiteIcon());
    ASSERT_FALSE(suite.isNull());
    for (QMdiSubWindow* child : {static_cast<QMdiSubWindow*>(frame->openMonitor()),
                                 static_cast<QMdiSubWindow*>(frame->openMemoryView())}) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(picture(child->windowIcon()), suite) << child->windowTitle().toStdString();
        // And its title bar shows it: the suite's dark blue tile at the bar's left end, where the
        // toolkit's green logo stood.
        const QImage shown = child->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int tile = 0;
        for (int y = 0; y < std::min(shown.height(), 30); ++y)
            for (int x = 0; x < std::min(shown.width(), 30); ++x) {
                const QRgb p = shown.pixel(x, y);
                if (qBlue(p) > 60 && qRed(p) < 60 && qGreen(p) < 90 && qBlue(p) > qGreen(p)) ++tile;
            }
        const bool found = tile >= 40;
        EXPECT_TRUE(found) << child->windowTitle().toStdString();
    }
}

// The install folder of the program while it lives.
class ScopedInstallFolder {
public:
    explicit ScopedInstallFolder(const fs::path& folder) : m_saved(qgetenv("QUORVANE_HOME")) {
        qputenv("QUORVANE_HOME", QByteArray::fromStdString(folder.string()));
    }
    ~ScopedInstallFolder() { qputenv("QUORVANE_HOME", m_saved); }

private:
    QByteArray m_saved;
};

// A save over a file that is not the version this run read (one it never read, one it found
// unusable) replaces it only through the one box that names the file: No keeps the file, and the
// save dialog open for another name, except in the save the close offers (a run on held settings
// knows no workspace), where No ends the save and the program stays; Yes replaces it.
TEST_F(MainFrameTest, ASaveOverAFileThisRunDidNotReadAsksFirst) {
    const ScopedInstallFolder home(dir);
    WorkspaceFile older;
    older.recordCount = 1;
    older.windows[0].name = storedWindowName("Older");
    const auto olderBytes = older.toBytes();
    struct Case {
        const char* name;
        const char* file;
        bool readAtStart;       // "Monitor" names the file and the start reads it
        bool unusable;          // garbage instead of a workspace
        bool exitWithoutAName;  // File > Exit, no workspace named: the dialog offers the file
    };
    const Case cases[] = {
        {"Save As over a workspace never read", "Pit.nsb", false, false, false},
        {"Save As over the unusable workspace read at start", "Pit.nsb", true, true, false},
        {"Exit in a run that knows no workspace, over the user's Settings.nsb", "Settings.nsb", false, false,
         true},
    };
    for (const Case& c : cases) {
        for (const auto answer : {platform::ui::Answer::No, platform::ui::Answer::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == platform::ui::Answer::Yes ? ", Yes" : ", No"));
            const fs::path path = dir / c.file;
            std::vector<std::uint8_t> before = olderBytes;
            if (c.unusable) {
                ASSERT_FALSE(test_support::makeFileForm(path, test_support::FileForm::Garbage, olderBytes));
                before = *platform::readFile(path.string());
            } else {
                test_support::restoreFile(path, olderBytes);
            }
            ASSERT_TRUE(
                app->settings().saveString(s::kSettings, s::kMonitor, c.readAtStart ? path.string() : ""));
            frame.reset();
            app->clearWorkspace();
            frame = std::make_unique<CMainFrame>(*app);
            frame->start();
            frame->openMonitor()->setWindowName("Brakes");
            const std::size_t earlier = messages.requests().size();
            QString offered;
            bool stayedOpen = false;
            withNextDialog([&](QDialog* dialog) {
                auto* chooser = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(chooser, nullptr);
                offered = chooser->selectedFiles().value(0);
                if (!c.exitWithoutAName) chooser->selectFile(QString::fromStdString(path.string()));
                messages.queueAnswer(answer);
                dialog->accept();
                stayedOpen = dialog->isVisible();
                if (stayedOpen) dialog->reject();
            });
            if (c.exitWithoutAName) {
                menuAction(*frame, "E&xit")->trigger();
                EXPECT_EQ(offered.toStdString(), path.string());
            } else {
                frame->OnSaveWorkspaceAs();
            }
            ASSERT_GT(messages.requests().size(), earlier);
            const auto& asked = messages.requests().back();
            EXPECT_EQ(asked.title, "Save Settings");
            EXPECT_TRUE(asked.text.contains(QString::fromStdString(path.string())))
                << asked.text.toStdString();
            const auto now = *platform::readFile(path.string());
            if (answer == platform::ui::Answer::No) {
                EXPECT_EQ(stayedOpen, !c.exitWithoutAName);
                EXPECT_EQ(now, before);
                EXPECT_TRUE(frame->isVisible()) << "the monitor window was lost";
            } else {
                EXPECT_FALSE(stayedOpen);
                ASSERT_EQ(now.size(), kWorkspaceSize);
                WorkspaceFile saved;
                saved.readOver(now);
                EXPECT_EQ(windowName(saved.windows[0].name), "Brakes");
            }
        }
    }
}

// The settings rows a save would write: the live value exchange that the timer answers on every tick
// while a dialog runs its own event loop is no save and is left out.
std::vector<std::string> savedRows(const fs::path& path) {
    auto rows = test_support::settingsRows(path.string());
    std::erase_if(rows, [](const std::string& row) { return row.starts_with("Logpull\\ChannelData|"); });
    return rows;
}

// File > Exit with monitor windows that no workspace file holds offers the save dialog; its Cancel
// takes the Exit back: the program stays with its windows and writes nothing, and a later Exit
// saves them. With no monitor window there is nothing to lose and Cancel still ends the program.
TEST_F(MainFrameTest, CancellingTheSaveAtExitKeepsTheProgramWithItsMonitors) {
    const ScopedInstallFolder home(dir);
    const fs::path path = dir / "Settings.nsb";
    for (const bool withMonitor : {true, false}) {
        SCOPED_TRACE(withMonitor ? "a monitor window open" : "no monitor window");
        frame.reset();
        app->clearWorkspace();
        ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, ""));  // no workspace to load
        fs::remove(path);
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        if (withMonitor) frame->openMonitor()->setWindowName("Brakes");
        const auto rows = savedRows(dir / "settings.db");
        bool offered = false;
        withNextDialog([&](QDialog* dialog) {
            offered = qobject_cast<QFileDialog*>(dialog) != nullptr;
            dialog->reject();
        });
        menuAction(*frame, "E&xit")->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(offered) << "no save dialog at Exit";
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(messages.requests().empty());
        if (!withMonitor) {
            EXPECT_FALSE(frame->isVisible());
            continue;
        }
        ASSERT_TRUE(frame->isVisible()) << "Cancel ended the program";
        EXPECT_FALSE(app->closing());
        ASSERT_EQ(frame->childFrames().size(), 1u);
        EXPECT_EQ(frame->childFrames()[0]->windowName(), "Brakes");
        EXPECT_EQ(savedRows(dir / "settings.db"), rows);

        // The next Exit saves the set-up under the name offered and ends the program.
        withNextDialog([](QDialog* dialog) { dialog->accept(); });
        menuAction(*frame, "E&xit")->trigger();
        EXPECT_FALSE(frame->isVisible());
        ASSERT_TRUE(fs::exists(path));
        WorkspaceFile saved;
        saved.readOver(*platform::readFile(path.string()));
        EXPECT_EQ(saved.recordCount, 1u);
        EXPECT_EQ(windowName(saved.windows[0].name), "Brakes");
    }
}

// A version word of 2 before a body no program wrote is said once at start, names the file, opens
// no window, and the close keeps the file as it is.
TEST_F(MainFrameTest, AWorkspaceWhoseBodyIsNoWorkspaceIsSaidOnceAndKept) {
    const fs::path path = dir / "Pit.nsb";
    std::vector<std::uint8_t> bytes(kWorkspaceSize);
    std::mt19937 generator(11);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    bytes[0] = 2;
    bytes[1] = bytes[2] = bytes[3] = 0;
    test_support::restoreFile(path, bytes);
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    ASSERT_EQ(messages.requests().size(), 1u);
    const std::string said = messages.requests()[0].text.toStdString();
    EXPECT_TRUE(said.starts_with("Failed to read settings file.\n" + path.string() +
                                 ": the file is no monitor workspace ("))
        << said;
    EXPECT_TRUE(frame->childFrames().empty());
    frame->close();
    EXPECT_EQ(*platform::readFile(path.string()), bytes);
    EXPECT_EQ(messages.requests().size(), 1u);
}

// A workspace file with more behind the workspace is restored, said once as read in part, and
// the close keeps the whole of it.
TEST_F(MainFrameTest, AWorkspaceFileHoldingMoreIsSaidAndKeptWhole) {
    const fs::path path = dir / "Pit.nsb";
    WorkspaceFile ws;
    ws.recordCount = 1;
    ws.windows[0].name = storedWindowName("Engine");
    auto bytes = ws.toBytes();
    bytes.insert(bytes.end(), 100, 0x5A);
    test_support::restoreFile(path, bytes);
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The file " + path.string() + " holds more than was read: 100 bytes behind the workspace");
    ASSERT_EQ(frame->childFrames().size(), 1u);
    frame->openMonitor();
    frame->close();
    EXPECT_EQ(*platform::readFile(path.string()), bytes);
    EXPECT_EQ(messages.requests().size(), 1u);
}

// The close writes the workspace only over the version it read: a file another program saved
// meanwhile stands, and a Save asks first.
TEST_F(MainFrameTest, AWorkspaceSavedMeanwhileIsNotWrittenOverAtClose) {
    const fs::path path = dir / "Pit.nsb";
    WorkspaceFile ours;
    ours.recordCount = 1;
    ours.windows[0].name = storedWindowName("Engine");
    test_support::restoreFile(path, ours.toBytes());
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    ASSERT_TRUE(messages.requests().empty());
    frame->openMonitor()->setWindowName("Brakes");
    WorkspaceFile theirs = ours;
    theirs.windows[0].name = storedWindowName("Theirs");
    const auto theirBytes = theirs.toBytes();
    test_support::saveMeanwhile(path, theirBytes);

    messages.queueAnswer(platform::ui::Answer::No);
    frame->OnSaveWorkspace();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains(QString::fromStdString(path.string())));
    EXPECT_EQ(*platform::readFile(path.string()), theirBytes);
    // The close leaves the file too, and says so as the box named it.
    frame->close();
    EXPECT_EQ(*platform::readFile(path.string()), theirBytes) << "the close wrote over the file";
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[1].text.toStdString(),
              "The file " + path.string() + " was not written over: it changed since it was read.");
}

// An ordinary user whose settings folder cannot be written (a read-only settings file is a state
// the suite supports) saves the workspace, their own file, and hears of no lock or settings file.
TEST_F(MainFrameTest, AnOrdinaryUserSavesTheWorkspaceWithoutAWritableSettingsFolder) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    const fs::path own = dir / "Own";
    fs::create_directories(own);
    const fs::path path = own / "Pit.nsb";
    WorkspaceFile read;
    read.recordCount = 1;
    read.windows[0].name = storedWindowName("Engine");
    test_support::restoreFile(path, read.toBytes());
    test_support::giveToUser(own, *user);
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    ASSERT_TRUE(messages.requests().empty());
    // The program's settings, which every part of it finds by the environment, in a folder the
    // user may not write.
    const std::string sandboxSettings = std::getenv("QUORVANE_SETTINGS");
    ::setenv("QUORVANE_SETTINGS", (dir / "settings.db").c_str(), 1);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    {
        test_support::ActingAsUser acting(*user);
        ASSERT_TRUE(acting.acting());
        frame->openMonitor()->setWindowName("Brakes");
        frame->OnSaveWorkspace();
    }
    ::chmod(dir.c_str(), 0755);
    ::setenv("QUORVANE_SETTINGS", sandboxSettings.c_str(), 1);
    EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text.toStdString();
    WorkspaceFile saved;
    saved.readOver(*platform::readFile(path.string()));
    std::vector<std::string> names;
    for (std::size_t k = 0; k < saved.usableRecords(); ++k)
        names.push_back(windowName(saved.windows[k].name));
    EXPECT_NE(std::find(names.begin(), names.end(), "Brakes"), names.end()) << "the workspace was not saved";
}

// The workspace's save races another writer that lands at a random moment during it (a read of
// the file, a move of the main window and the save): another copy of the program writing through
// the write layer, and one writing the way another copy of the suite does. Each save is written
// before the other's or refused, never lost.
TEST_F(MainFrameTest, NoWorkspaceSaveIsLostToAnotherWriterLandingDuringIt) {
    const fs::path path = dir / "Race.nsb";
    const auto workspaceNow = [&] {
        WorkspaceFile now;
        now.readOver(*platform::readFile(path.string()));
        return now;
    };
    const auto withTheirRound = [](WorkspaceFile workspace, int n) {
        workspace.reserved41[0] = static_cast<std::uint8_t>(n);
        workspace.reserved41[1] = static_cast<std::uint8_t>(n >> 8);
        return workspace.toBytes();
    };
    const auto ownSave = [&](int n) {
        app->LoadSettingsFile(false);
        WindowPlacement placement = frame->placement();
        placement.left = 20 + n % 40;
        placement.right = placement.left + 640;
        frame->setPlacement(placement);
        return app->WriteSettingsFile(QString::fromStdString(path.string()));
    };
    const auto throughTheLayer = [&](int n) {
        auto read = platform::readVersioned(path.string());
        WorkspaceFile workspace;
        workspace.readOver(read->bytes);
        auto written = platform::replaceFile(read->state, withTheirRound(workspace, n));
        if (!written) {
            EXPECT_EQ(written.code(), platform::ErrorCode::Changed) << written.error().message;
        }
        return written.ok();
    };
    const auto asAnotherCopyWrites = [&](int n) {
        auto lock = platform::lockForWriting(path.string());
        EXPECT_TRUE(lock.ok());
        EXPECT_TRUE(platform::writeFileAtomically(path.string(), withTheirRound(workspaceNow(), n)).ok());
        return true;
    };
    // Odd rounds race a writer through the write layer, even ones a writer as another copy writes.
    const auto other = [&](int n) { return n % 2 ? throughTheLayer(n) : asAnotherCopyWrites(n); };
    test_support::restoreFile(path, WorkspaceFile{}.toBytes());
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    const test_support::SaveRace race{ownSave, other,
                                      [&](int) { return workspaceNow().mainPlacement == frame->placement(); },
                                      [&](int n) {
                                          const WorkspaceFile now = workspaceNow();
                                          return now.reserved41[0] == static_cast<std::uint8_t>(n) &&
                                                 now.reserved41[1] == static_cast<std::uint8_t>(n >> 8);
                                      }};
    EXPECT_EQ(test_support::runSaveRace(race, 200, 3000), "");
    // A save the other writer kept from landing is said, and why.
    for (const auto& request : messages.requests())
        EXPECT_TRUE(request.text.contains("changed since it was read")) << request.text.toStdString();
}

// The stored place (or the default one) is where the frame goes, caption and all: the frame lies
// on the screen's available area, and a place on it comes back unchanged at the next close.
TEST_F(MainFrameTest, TheFrameOpensWithItsCaptionOnTheScreen) {
    struct Case {
        const char* name;
        std::optional<QRect> stored;  // Left, Top, Right - Left, Bottom - Top
        std::optional<QPoint> frameAt;
    };
    const Case cases[] = {
        {"the default place", std::nullopt, QPoint(0, 0)},
        {"a place on the screen", QRect(100, 80, 400, 300), QPoint(100, 80)},
        {"above and left of the screen", QRect(-300, -200, 400, 300), std::nullopt},
        {"past the screen's far corner", QRect(5000, 4000, 400, 300), std::nullopt},
        {"larger than the screen", QRect(0, 0, 5000, 4000), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.reset();
        for (const char* name : {"Left", "Top", "Right", "Bottom", "showCmd"})
            ASSERT_TRUE(app->settings().deleteValue(s::kSettings, name));
        if (c.stored) {
            const QRect r = *c.stored;
            ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Left", r.left()));
            ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Top", r.top()));
            ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Right", r.left() + r.width()));
            ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Bottom", r.top() + r.height()));
        }
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        const QRect available = frame->screen()->availableGeometry();
        const QRect outer = frame->frameGeometry();
        EXPECT_TRUE(available.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        if (c.frameAt) {
            EXPECT_EQ(outer.topLeft(), *c.frameAt);
        }
        if (c.name == std::string("a place on the screen")) {
            withNextDialog([](QDialog* dialog) { dialog->reject(); });  // no workspace saved
            frame->close();
            EXPECT_EQ(app->settings().getInt(s::kSettings, "Left", 0), 100);
            EXPECT_EQ(app->settings().getInt(s::kSettings, "Top", 0), 80);
            EXPECT_EQ(app->settings().getInt(s::kSettings, "Right", 0), 500);
            EXPECT_EQ(app->settings().getInt(s::kSettings, "Bottom", 0), 380);
        }
    }
}

// At close the frame's place goes back over the settings as they stand, against what this run
// read: another program's change to a value the frame kept stands, and so does its change to a
// value the frame changed too, since no box asks at a close.
TEST_F(MainFrameTest, AClosePutsThePlaceOverTheSettingsAsTheyStand) {
    const struct {
        const char* name;
        const char* changedThere;  // by another program while Logpull is open
        bool leftKeptThere;        // the frame moved sideways: its Left goes back unless changed there
    } cases[] = {
        {"another program moved it down, the frame moved sideways", "Top", false},
        {"another program moved it sideways too", "Left", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.reset();
        ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Left", 100));
        ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Top", 80));
        ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Right", 500));
        ASSERT_TRUE(app->settings().saveInt(s::kSettings, "Bottom", 380));
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        ASSERT_EQ(frame->frameGeometry().topLeft(), QPoint(100, 80));
        auto other = platform::SettingsStore::open(app->settings().path());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE((*other)->saveInt(s::kSettings, c.changedThere, 4321));
        frame->move(frame->x() + 40, frame->y());
        withNextDialog([](QDialog* dialog) { dialog->reject(); });  // no workspace saved
        frame->close();
        EXPECT_EQ((*other)->getInt(s::kSettings, "Left", 0), c.leftKeptThere ? 4321 : 140);
        EXPECT_EQ((*other)->getInt(s::kSettings, "Top", 0), c.leftKeptThere ? 80 : 4321);
        EXPECT_EQ((*other)->getInt(s::kSettings, "Right", 0), 540);
        EXPECT_EQ((*other)->getInt(s::kSettings, "Bottom", 0), 380);
    }
}

TEST(OnScreenFrame, MovesAndCutsAFrameIntoTheAvailableArea) {
    const QRect area(0, 30, 1024, 738);  // a panel above
    EXPECT_EQ(onScreenFrame(QRect(0, 0, 600, 600), area), QRect(0, 30, 600, 600));
    EXPECT_EQ(onScreenFrame(QRect(900, 700, 600, 600), area), QRect(424, 168, 600, 600));
    EXPECT_EQ(onScreenFrame(QRect(-50, 100, 2000, 100), area), QRect(0, 100, 1024, 100));
    EXPECT_EQ(onScreenFrame(QRect(10, 40, 100, 100), area), QRect(10, 40, 100, 100));
}

// Every editor of the program, left with OK (or closed) without a change, writes no file and no
// settings row: not the car file, not the workspace, not the zero notice.
TEST_F(MainFrameTest, EditorsLeftWithNothingChangedWriteNothing) {
    const fs::path workspace = dir / "Pit.nsb";
    frame->start();
    CMonitorView* first = onLineMonitor({3});
    qobject_cast<CChildFrame*>(first->parentWidget())->setWindowName("Engine");
    ASSERT_TRUE(app->WriteSettingsFile(QString::fromStdString(workspace.string())));

    // Accepts the next modal dialog as it opened.
    const auto acceptNext = [] { withNextDialog([](QDialog* dialog) { dialog->accept(); }); };
    struct Case {
        const char* name;
        std::function<void(CMonitorView&)> act;
    };
    const Case cases[] = {
        {"Window Name",
         [&](CMonitorView& view) {
             acceptNext();
             qobject_cast<CChildFrame*>(view.parentWidget())->OnWindowName();
         }},
        {"Edit Channels",
         [&](CMonitorView& view) {
             acceptNext();
             view.OnEditChannels();
         }},
        {"Set Font",
         [&](CMonitorView& view) {
             acceptNext();
             view.OnSetFont();
         }},
        {"Zero All Channels to the value shown",
         [&](CMonitorView& view) {
             answerDialog(view.topLevelItem(0)->text(2), true);
             view.OnZeroAllChannels();
         }},
        {"File Save", [&](CMonitorView&) { frame->OnSaveWorkspace(); }},
        {"Exit", [&](CMonitorView&) { frame->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.reset();
        app->clearWorkspace();
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        frame->onTimer();
        frame->onTimer();
        ASSERT_EQ(frame->childFrames().size(), 1u);
        auto* view = qobject_cast<CMonitorView*>(frame->childFrames()[0]->view());
        view->refresh();
        ASSERT_FALSE(view->topLevelItem(0)->text(2).isEmpty());
        const std::size_t earlier = messages.requests().size();
        const auto setup = test_support::snapshotFolder(dir / "Setup");
        const auto saved = writtenAs(workspace);
        const auto rows = test_support::settingsRows((dir / "settings.db").string());
        c.act(*view);
        EXPECT_EQ(test_support::snapshotFolder(dir / "Setup"), setup);
        EXPECT_EQ(writtenAs(workspace), saved) << "the workspace was written";
        EXPECT_EQ(test_support::settingsRows((dir / "settings.db").string()), rows);
        EXPECT_EQ(messages.requests().size(), earlier);
    }
}

TEST_F(MainFrameTest, ArrangeIconsMovesOnlyMinimisedWindows) {
    frame->resize(800, 600);
    frame->show();
    CChildFrame* normal = frame->openMonitor();
    normal->setGeometry(40, 30, 300, 200);
    CChildFrame* icon = frame->openMonitor();
    icon->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([icon] { return icon->isMinimized(); }));
    menuAction(*frame, "&Arrange Icons")->trigger();
    EXPECT_EQ(normal->geometry(), QRect(40, 30, 300, 200));
    const QWidget* area = frame->findChild<QMdiArea*>("mdiArea")->viewport();
    EXPECT_EQ(icon->geometry().left(), 0);
    EXPECT_EQ(icon->geometry().bottom() + 1, area->height());
}

// One line per menu and entry as the user sees it: caption, shortcut, check mark, disabled.
QString entryLine(const QString& caption, const QString& shortcut, bool checkable, bool enabled) {
    QString line = "  " + caption;
    if (!shortcut.isEmpty()) line += "\t" + shortcut;
    if (checkable) line += " [check]";
    if (!enabled) line += " [disabled]";
    return line;
}

// The menu bar holds exactly the rows of the window's action table, in their order, so the help
// page written from the table lists what the window shows.
TEST_F(MainFrameTest, TheMenuBarShowsExactlyTheRowsOfItsActionTable) {
    QStringList expected;
    for (const platform::ActionRow& r : logpull::mainFrameRows()) {
        const QString caption = QString::fromUtf8(r.Caption.data(), static_cast<qsizetype>(r.Caption.size()));
        const QString keys = QString::fromUtf8(r.Shortcut.data(), static_cast<qsizetype>(r.Shortcut.size()));
        if (r.Kind == platform::ActionKind::Menu) {
            ASSERT_TRUE(r.Parent.empty());
            expected << caption;
        } else if (r.Kind == platform::ActionKind::Separator) {
            expected << "  ---";
        } else {
            expected << entryLine(caption, keys, r.Checkable, !r.DesignDisabled);
        }
    }
    QStringList shown;
    for (QAction* top : frame->menuBar()->actions()) {
        ASSERT_NE(top->menu(), nullptr);
        shown << top->text();
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator()) {
                shown << "  ---";
                continue;
            }
            EXPECT_EQ(a->menu(), nullptr) << a->text().toStdString();
            shown << entryLine(a->text(), a->shortcut().toString(), a->isCheckable(), a->isEnabled());
        }
    }
    EXPECT_EQ(shown.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_GT(expected.size(), 40);
    // The status bar's prompts stay with their entries.
    EXPECT_EQ(menuAction(*frame, "&Download")->statusTip(), "Download data from logger");
    EXPECT_EQ(menuAction(*frame, "&Protect Data")->statusTip(), "Preserve Data after Download");
}

// The shortcuts work while the menus are closed; an entry waiting for the access code ignores its own.
TEST_F(MainFrameTest, ShortcutsRunTheirEntriesWhileTheMenusAreClosed) {
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(frame->childFrames().size(), 1u);
    QTest::keyClick(frame.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.requests().empty());
}

// The setting entries show their setting's state and a click turns it over, mark and setting.
TEST_F(MainFrameTest, TheSettingEntriesShowTheirSettingAndAClickTurnsItOver) {
    struct Case {
        const char* caption;
        const char* setting;
    };
    for (const Case& c : {Case{"&Auto Download", s::kAutoDownload}, Case{"&Protect Data", s::kPreserveBuffer},
                          Case{"&Preserve QMT data", s::kPreserveQmt}}) {
        SCOPED_TRACE(c.caption);
        QAction* entry = menuAction(*frame, c.caption);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isChecked());
        entry->trigger();
        EXPECT_TRUE(entry->isChecked());
        EXPECT_EQ(app->settings().getInt(s::kSettings, c.setting, 0), 1);
        entry->trigger();
        EXPECT_FALSE(entry->isChecked());
        EXPECT_EQ(app->settings().getInt(s::kSettings, c.setting, 1), 0);
    }
}

// In a run that started while another program held the settings, a click on a setting entry was
// neither saved nor said. While the settings are held it is said at once; once they are free it
// is saved, also when it turns the setting to the default read at the start over what is stored.
TEST_F(MainFrameTest, ASettingEntryClickedInARunOnHeldSettingsIsSavedOrSaid) {
    ASSERT_TRUE(app->settings().saveInt(s::kSettings, s::kAutoDownload, 1));
    frame.reset();
    app.reset();
    const std::string path = (dir / "settings.db").string();
    test_support::SettingsHolder holder(path, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    auto store = platform::SettingsStore::open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store.value()->startedOnDefaults());
    platform::ui::showSettingsProblems(**store, QStringLiteral("Logpull"));
    app = std::make_unique<CLogpullApp>(
        std::move(store.value()),
        std::make_unique<CUsbDevice>(std::make_unique<loggersim::InProcessLink>(logger)));
    frame = std::make_unique<CMainFrame>(*app);
    QCoreApplication::processEvents();
    const std::size_t before = messages.requests().size();
    menuAction(*frame, "&Auto Download")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(
        messages.requests().back().text.toStdString(),
        "The settings file " + path + " is held by another program: what was set now could not be saved.");

    holder.release();
    const auto stored = [&path](const char* name) {
        auto reader = platform::SettingsStore::open(path);
        return reader ? reader.value()->getString(s::kSettings, name, "absent") : "unreadable";
    };
    // Auto Download shows on after the click above; the next turns it off over the stored on.
    for (const char* caption : {"&Preserve QMT data", "&Auto Download"}) {
        SCOPED_TRACE(caption);
        menuAction(*frame, caption)->trigger();
    }
    EXPECT_EQ(stored(s::kPreserveQmt), "1");
    EXPECT_EQ(stored(s::kAutoDownload), "0");
    EXPECT_EQ(messages.requests().size(), before + 1);
}

// What the user picks of the program's own settings (a setting entry of the menus, the workspace
// opened at start) is saved merged at the value against what this run read: another program's
// change of another setting, made before the program started or while it runs, stands without a
// box, also once the program closed; the same setting changed there to another value is asked
// about, naming it and both values: Yes writes only it, No writes nothing.
TEST_F(MainFrameTest, APickOfASettingIsMergedAtTheValueWithAnotherProgramsChange) {
    const ScopedInstallFolder home(dir);
    const std::string path = (dir / "settings.db").string();
    const std::string pit = (dir / "Pit.nsb").string();        // opened at start
    const std::string race = (dir / "Race.nsb").string();      // opened by the user
    const std::string garage = (dir / "Garage.nsb").string();  // another program's pick
    for (const std::string& file : {pit, race}) {
        WorkspaceFile workspace;
        workspace.recordCount = 1;
        workspace.windows[0].name = storedWindowName("Engine");
        test_support::restoreFile(file, workspace.toBytes());
    }
    using platform::ui::Answer;
    enum class When { BeforeTheStart, Meanwhile };
    enum class Pick { ProtectData, AutoDownload, OpenRace };
    struct Run {
        When when;
        const char* changed;  // the setting another program changes
        std::string changedTo;
        Pick pick;
        std::optional<Answer> answer;  // to the box, where one is due
    };
    struct Outcome {
        bool autoShown;  // the mark of Auto Download after the pick (Protect Data's: the pick kept)
        // What the settings hold once the program closed.
        const char* autoDownload;
        const char* preserveBuffer;
        std::string monitor;
    };
    struct Case {
        const char* name;
        Run run;
        Outcome outcome;
    };
    const auto before = When::BeforeTheStart;
    const auto meanwhile = When::Meanwhile;
    const char* autoDownload = s::kAutoDownload;
    const char* monitor = s::kMonitor;
    const std::optional<Answer> noBox;
    const Case cases[] = {
        {"Auto Download on before the start, the user protects the data",
         {before, autoDownload, "1", Pick::ProtectData, noBox},
         {true, "1", "1", pit}},
        {"Auto Download on meanwhile, the user protects the data",
         {meanwhile, autoDownload, "1", Pick::ProtectData, noBox},
         {false, "1", "1", pit}},
        {"the workspace to open picked meanwhile, the user protects the data",
         {meanwhile, monitor, garage, Pick::ProtectData, noBox},
         {false, "0", "1", garage}},
        {"Auto Download on meanwhile, the user opens another workspace",
         {meanwhile, autoDownload, "1", Pick::OpenRace, noBox},
         {false, "1", "0", race}},
        {"Auto Download on meanwhile, the user turns it on too",
         {meanwhile, autoDownload, "1", Pick::AutoDownload, noBox},
         {true, "1", "0", pit}},
        {"the workspace to open picked meanwhile, the user opens another: Yes",
         {meanwhile, monitor, garage, Pick::OpenRace, Answer::Yes},
         {false, "0", "0", race}},
        {"the workspace to open picked meanwhile, the user opens another: No",
         {meanwhile, monitor, garage, Pick::OpenRace, Answer::No},
         {false, "0", "0", garage}},
    };
    auto opened = platform::SettingsStore::open(path);
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& other = **opened;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Run& c = row.run;
        const Outcome& expected = row.outcome;
        frame.reset();
        app.reset();
        for (const char* flag : {s::kAutoDownload, s::kPreserveBuffer, s::kPreserveQmt})
            ASSERT_TRUE(other.saveString(s::kSettings, flag, "0"));
        ASSERT_TRUE(other.saveString(s::kSettings, s::kMonitor, pit));
        if (c.when == When::BeforeTheStart) {
            ASSERT_TRUE(other.saveString(s::kSettings, c.changed, c.changedTo));
        }
        auto store = platform::SettingsStore::open(path);
        ASSERT_TRUE(store.ok());
        app = std::make_unique<CLogpullApp>(
            std::move(store.value()),
            std::make_unique<CUsbDevice>(std::make_unique<loggersim::InProcessLink>(logger)));
        frame = std::make_unique<CMainFrame>(*app);
        frame->start();
        ASSERT_EQ(app->workspacePath().toStdString(), pit);
        if (c.when == When::Meanwhile) {
            ASSERT_TRUE(other.saveString(s::kSettings, c.changed, c.changedTo));
        }

        const auto rowsBefore = test_support::settingsRows(path);
        const std::size_t earlier = messages.requests().size();
        if (c.answer) messages.queueAnswer(*c.answer);
        switch (c.pick) {
        case Pick::ProtectData: menuAction(*frame, "&Protect Data")->trigger(); break;
        case Pick::AutoDownload: menuAction(*frame, "&Auto Download")->trigger(); break;
        case Pick::OpenRace:
            withNextDialog([&](QDialog* dialog) {
                auto* chooser = qobject_cast<QFileDialog*>(dialog);
                ASSERT_NE(chooser, nullptr);
                chooser->selectFile(QString::fromStdString(race));
                dialog->accept();
            });
            menuAction(*frame, "&Open")->trigger();
            ASSERT_EQ(app->workspacePath().toStdString(), race);
            break;
        }
        EXPECT_EQ(messages.requests().size(), earlier + (c.answer ? 1 : 0));
        if (c.answer && messages.requests().size() > earlier) {
            EXPECT_EQ(messages.requests().back().text.toStdString(),
                      "In the file " + path + ", another program changed what this window changed too:\n\n" +
                          s::kSettings + ", Monitor: the file now holds " + garage + ", this window " + race +
                          "\n\nWrite this window's value?");
        }
        if (c.answer == Answer::No) {
            EXPECT_EQ(test_support::settingsRows(path), rowsBefore);
        }
        EXPECT_EQ(menuAction(*frame, "&Auto Download")->isChecked(), expected.autoShown);
        EXPECT_EQ(menuAction(*frame, "&Protect Data")->isChecked(), c.pick == Pick::ProtectData);

        // One more monitor window: the close writes the workspace.
        frame->openMonitor()->setWindowName("Brakes");
        const std::size_t beforeClose = messages.requests().size();
        frame->close();
        EXPECT_EQ(messages.requests().size(), beforeClose) << "a box at the close";
        EXPECT_EQ(other.getString(s::kSettings, s::kAutoDownload), expected.autoDownload);
        EXPECT_EQ(other.getString(s::kSettings, s::kPreserveBuffer), expected.preserveBuffer);
        EXPECT_EQ(other.getString(s::kSettings, s::kPreserveQmt), "0");
        EXPECT_EQ(other.getString(s::kSettings, s::kMonitor), expected.monitor);
    }
}

// A notice still kept when the program ends (the settings held all along) is said: the user
// learns what the other programs were not told. One that could be saved at the end says nothing.
TEST_F(MainFrameTest, ANoticeKeptUntilTheEndIsSaid) {
    const std::string path = app->settings().path();
    const auto notice = [](platform::SettingsStore& store) {
        return store.saveString(s::kDownload, s::kNew, "TRUE");
    };
    {
        test_support::SettingsHolder holder(path);
        ASSERT_TRUE(holder.held());
        (void)app->settings().sendNotice("the download of /data/A.DAT", notice);
        const std::size_t before = messages.requests().size();
        platform::ui::sayNoticesNotSaved(app->settings(), QStringLiteral("Logpull"));
        ASSERT_EQ(messages.requests().size(), before + 1);
        EXPECT_EQ(messages.requests().back().text.toStdString(),
                  "The settings file " + path +
                      " is held by another program: the other programs of the suite were not told of\n"
                      "- the download of /data/A.DAT");
        EXPECT_EQ(messages.requests().back().title, "Logpull");
    }
    const std::size_t before = messages.requests().size();
    platform::ui::sayNoticesNotSaved(app->settings(), QStringLiteral("Logpull"));
    EXPECT_EQ(messages.requests().size(), before);
    EXPECT_EQ(app->settings().getString(s::kDownload, s::kNew), "TRUE");
}

TEST_F(MainFrameTest, AboutShowsTheVersionAndTheLegalWarning) {
    menuAction(*frame, "About")->trigger();
    ASSERT_EQ(messages.requests().size(), 1u);
    const QString text = messages.requests()[0].text;
    EXPECT_TRUE(text.startsWith("Logpull\nVersion " + CLogpullApp::GetProductVersion()))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Warning: ")) << text.toStdString();
}

TEST_F(MainFrameTest, WorkspaceKeepsMonitorWindowsButNotTheMemoryView) {
    frame->start();
    frame->onTimer();
    frame->onTimer();
    CChildFrame* first = frame->openMonitor();
    first->setWindowName("Engine");
    auto* view = qobject_cast<CMonitorView*>(first->view());
    view->setChannelList({3, 12, 40});
    view->ShowChannels();
    frame->openMonitor();
    ASSERT_NE(frame->openMemoryView(), nullptr);
    EXPECT_EQ(frame->openMemoryView(), nullptr);  // one memory view at a time
    const fs::path path = dir / "Settings.nsb";
    app->WriteSettingsFile(QString::fromStdString(path.string()));
    ASSERT_EQ(fs::file_size(path), kWorkspaceSize);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(platform::ByteReader(bytes, 37).u32(), 2u);
    EXPECT_EQ(app->settings().getString(s::kSettings, s::kMonitor), path.string());

    frame->OnCloseWorkspace();
    QApplication::processEvents();
    app->setWorkspace(QString::fromStdString(path.string()));
    app->LoadSettingsFile(true);
    int monitors = 0;
    for (CChildFrame* f : frame->childFrames()) {
        if (auto* v = qobject_cast<CMonitorView*>(f->view()); v && f->windowName() == "Engine") {
            EXPECT_EQ(v->channelList(), (std::vector<std::uint16_t>{3, 12, 40}));
            EXPECT_EQ(v->topLevelItemCount(), 3);
            EXPECT_TRUE(v->timerStarted());
        }
        monitors += qobject_cast<CMonitorView*>(f->view()) ? 1 : 0;
    }
    EXPECT_EQ(monitors, 2);
}

// A workspace file that is there but cannot be used is said at start, naming it and why, and
// neither the close nor a Save the user does not confirm writes over it, even once it reads again.
TEST_F(MainFrameTest, AnUnusableWorkspaceIsSaidAndNeverWrittenOverUnasked) {
    const fs::path path = dir / "Pit.nsb";
    WorkspaceFile good;
    good.recordCount = 1;
    good.windows[0].name = storedWindowName("Engine");
    const auto goodBytes = good.toBytes();
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        const test_support::MadeFileForm made(path, form, goodBytes);
        if (!made) continue;
        frame.reset();
        frame = std::make_unique<CMainFrame>(*app);
        const std::size_t earlier = messages.requests().size();
        frame->start();
        ASSERT_EQ(messages.requests().size(), earlier + 1);
        const std::string said = messages.requests().back().text.toStdString();
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        EXPECT_TRUE(said.starts_with("Failed to open settings file\n") ||
                    said.starts_with("Failed to read settings file.\n"))
            << said;
        EXPECT_TRUE(frame->childFrames().empty());

        // The share comes back or the file is mended; Save asks, and No keeps the file.
        test_support::restoreFile(path, goodBytes);
        messages.queueAnswer(platform::ui::Answer::No);
        frame->OnSaveWorkspace();
        ASSERT_EQ(messages.requests().size(), earlier + 2);
        EXPECT_TRUE(messages.requests().back().text.contains(QString::fromStdString(path.string())));
        EXPECT_EQ(*platform::readFile(path.string()), goodBytes);
        frame->close();
        EXPECT_EQ(*platform::readFile(path.string()), goodBytes) << "the close wrote over the file";
        EXPECT_EQ(messages.requests().size(), earlier + 2);
        frame.reset();
    }
}

TEST_F(MainFrameTest, ConfirmingTheSaveReplacesAnUnusableWorkspace) {
    const fs::path path = dir / "Pit.nsb";
    ASSERT_FALSE(test_support::makeFileForm(path, test_support::FileForm::Garbage, {}));
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, path.string()));
    frame->start();
    frame->openMonitor()->setWindowName("Brakes");
    messages.queueAnswer(platform::ui::Answer::Yes);
    frame->OnSaveWorkspace();
    ASSERT_EQ(fs::file_size(path), kWorkspaceSize);
    EXPECT_EQ(platform::ByteReader(*platform::readFile(path.string())).u32(), 2u);
    EXPECT_TRUE(frame->windowTitle().endsWith(" - Pit.nsb"));
}

TEST_F(MainFrameTest, ZeroingBeforeAnyValueWasReadIsRefused) {
    CMonitorView* view = onLineMonitor({3});
    view->OnZeroAllChannels();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "The channel values have not been read yet.");
    EXPECT_FALSE(app->settings().find(s::kChannelData, s::kZeroFlag).has_value());

    // After a refresh has shown a value, zeroing writes the car file and then raises the flag.
    logger.setLiveValue(3, 100);
    view->refresh();
    answerDialog("5.0", true);
    view->OnZeroAllChannels();
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag), "TRUE");
}

// Refresh Calibration over a car file cut short names the file and what is wrong with it.
TEST_F(MainFrameTest, RefreshCalibrationNamesACarFileCutShort) {
    frame->onTimer();
    const fs::path carOne = shared::carFilePath(dir / "Setup", 1);
    ASSERT_FALSE(test_support::makeFileForm(carOne, test_support::FileForm::CutShort,
                                            testdata::stampedAsCarFile({}).toBytes()));
    menuAction(*frame, "Refresh &Calibration")->trigger();
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Could not load calibration data\nThe file " + carOne.string() +
                  " cannot be used: it holds 8192 bytes, fewer than the 16384 of a car image.");
}

// A logger whose car's file is there but cannot be used is not zeroed against car 1's file: the
// file is named with the reason, and no car file, notice or configuration is written.
TEST_F(MainFrameTest, ZeroingALoggerWhoseCarFileCannotBeUsedIsRefused) {
    ASSERT_TRUE(app->settings().saveString(s::registrationSection(3), "Serial", "1234"));
    const fs::path carThree = shared::carFilePath(dir / "Setup", 3);
    logger.setLiveValue(3, 100);
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        // A form only an ordinary user meets (a file they may not read) runs as that user.
        const test_support::MadeFileForm made(carThree, form, testdata::stampedAsCarFile({}).toBytes());
        if (!made) continue;
        frame.reset();
        frame = std::make_unique<CMainFrame>(*app);
        const std::size_t earlier = messages.requests().size();
        CMonitorView* view = onLineMonitor({3});
        ASSERT_EQ(messages.requests().size(), earlier + 1);
        const QString path = QString::fromStdString(carThree.string());
        EXPECT_TRUE(messages.requests().back().text.startsWith("Could not load calibration data\nThe file " +
                                                               path + " cannot be used: "))
            << messages.requests().back().text.toStdString();
        view->refresh();
        const auto before = test_support::snapshotFolder(dir / "Setup");
        logger.clearRequests();
        view->selectAll();
        // Were the zero dialog to open, this answers it; it goes with the view otherwise.
        QTimer::singleShot(0, view, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
        });
        EXPECT_EQ(view->ZeroSelectedChannels(), 1);
        ASSERT_EQ(messages.requests().size(), earlier + 2);
        EXPECT_TRUE(messages.requests().back().text.startsWith("Could not write calibration file\nThe file " +
                                                               path + " cannot be used: "))
            << messages.requests().back().text.toStdString();
        EXPECT_EQ(test_support::snapshotFolder(dir / "Setup"), before);
        EXPECT_FALSE(app->settings().find(s::kChannelData, s::kZeroFlag).has_value());
        for (const auto& r : logger.requests()) EXPECT_FALSE(r.request == 'F' && r.value == 0x8040);
    }
}

}  // namespace
}  // namespace logpull::ui
