// The program window over an emulated logger in process, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "logpull/logpull_settings.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMainFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "logpull/ui/dialogs.h"
#include "platform/ui/message_box.h"
#include "shared/byte_io.h"
#include "tools/loggersim/in_process_link.h"

namespace logpull::ui {
namespace {

namespace fs = std::filesystem;
namespace s = logpull::settings;

QApplication& application() {
    static int argc = 1;
    static char name[] = "logpull_program_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("lp-ui-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Setup");
        auto store = platform::SettingsStore::open((dir / "settings.db").string());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store.value()->saveString(s::kPaths, s::kSetupDirectory, (dir / "Setup").string()));
        std::ofstream(dir / "Setup" / "@LCU1.cal", std::ios::binary)
            << std::string(shared::CarConfig::kSize, '\0');
        std::ofstream(dir / "Setup" / "CHANNEL.DSC", std::ios::binary) << std::string(256, ' ');
        logger.setClock(307);
        app = std::make_unique<CLogpullApp>(std::move(store.value()),
                                            std::make_unique<CUsbDevice>(
                                                std::make_unique<loggersim::InProcessLink>(logger)));
        frame = std::make_unique<CMainFrame>(*app);
    }
    void TearDown() override {
        frame.reset();
        app.reset();
        fs::remove_all(dir);
    }

    platform::ui::ScopedMessageHandler messages;
    fs::path dir;
    loggersim::Logger logger{1234, 2};
    std::unique_ptr<CLogpullApp> app;
    std::unique_ptr<CMainFrame> frame;
};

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

// Answers the next modal dialog: types into its first line edit and presses OK or Cancel.
void answerDialog(const QString& text, bool ok) {
    QTimer::singleShot(0, [text, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setText(text);
        ok ? dialog->accept() : dialog->reject();
    });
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
    EXPECT_EQ(shared::ByteReader(bytes, 37).u32(), 2u);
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

TEST_F(MainFrameTest, ZeroingBeforeAnyValueWasReadIsRefused) {
    frame->onTimer();
    frame->onTimer();
    CChildFrame* f = frame->openMonitor();
    auto* view = qobject_cast<CMonitorView*>(f->view());
    view->setChannelList({3});
    view->ShowChannels();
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
