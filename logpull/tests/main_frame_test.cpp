// The program window over an emulated logger in process, offscreen.

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <iostream>

#include "logpull/main_frame_rows.h"
#include "logpull/tests/program_fixture.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_forms.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;

TEST_F(MainFrameTest, TicksShowTheLoggerAndLoadItsDefinitionsOnTheSecondTick) {
    EXPECT_EQ(frame->paneText(1), "OFF LINE");
    frame->onTimer();
    EXPECT_EQ(frame->paneText(1), "ON LINE");
    EXPECT_EQ(frame->paneText(2), "LCU# 1234");
    EXPECT_EQ(frame->paneText(4), "CLOCK: 5:7");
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

TEST_F(MainFrameTest, SaveAsReplacesAnExistingWorkspaceWithoutAsking) {
    const fs::path path = dir / "Pit.nsb";
    std::ofstream(path) << "an older workspace";
    bool confirms = true;
    withNextDialog([&confirms, &path](QDialog* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(chooser, nullptr);
        confirms = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
        if (confirms) return dialog->reject();  // a question box would wait here
        chooser->selectFile(QString::fromStdString(path.string()));
        dialog->accept();
    });
    frame->OnSaveWorkspaceAs();
    EXPECT_FALSE(confirms);
    EXPECT_EQ(fs::file_size(path), kWorkspaceSize);
    EXPECT_TRUE(frame->windowTitle().endsWith(" - Pit.nsb"));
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
    answerDialog("0.0", true);
    view->OnZeroAllChannels();
    EXPECT_EQ(app->settings().getString(s::kChannelData, s::kZeroFlag), "TRUE");
}

}  // namespace
}  // namespace logpull::ui
