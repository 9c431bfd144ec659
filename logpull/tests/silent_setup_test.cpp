// The program window beside a share whose server stopped answering, holding a folder whose files a
// command reads or writes (the setup folder, the math folder, the workspace's, a logger command's
// output file's): each command goes on, saying the share is not answering and naming it; nothing is
// sent to the logger and the logger keeps its outing.

#include <QAction>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "logpull/tests/program_fixture.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;
using namespace std::chrono_literals;

class SilentSetupTest;

struct SilentRow {
    const char* name;
    /// The folder the silent share is mounted on, under the test's folder.
    const char* folder;
    /// What is done while every folder answers.
    std::function<void(SilentSetupTest&)> before;
    /// The command, run while the share is silent.
    std::function<void(SilentSetupTest&)> act;
    /// What the command says last; nothing when it says nothing.
    std::function<std::string(const SilentSetupTest&)> said;
};

class SilentSetupTest : public MainFrameTest, public ::testing::WithParamInterface<SilentRow> {
protected:
    void SetUp() override {
        if (const char* home = std::getenv("QUORVANE_HOME")) savedHome = home;
        ::setenv("QUORVANE_HOME", (dir / "Home").c_str(), 1);
        fs::create_directories(dir / "Home" / "Libs");
        MainFrameTest::SetUp();
        ASSERT_TRUE(app->settings().saveString(s::kPaths, "MathDirectory", (dir / "Math").string()));
        fs::create_directories(dir / "Math");
        const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
        logger.configureTable(table);
        logger.logOuting(1000);
    }
    void TearDown() override {
        MainFrameTest::TearDown();
        share.reset();
        if (savedHome)
            ::setenv("QUORVANE_HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("QUORVANE_HOME");
    }

public:
    using MainFrameTest::app;
    using MainFrameTest::dir;
    using MainFrameTest::frame;
    using MainFrameTest::onLineMonitor;

    /// The line naming a folder on the silent share.
    std::string notAnswering(const std::string& folderWords, const fs::path& folder) const {
        return folderWords + " " + folder.string() + " cannot be reached: the share " +
               test_support::SilentShare::kSource + " mounted at " + folder.string() + " is not answering.";
    }
    std::string setupLine() const { return notAnswering("The setup folder", dir / "Setup"); }
    fs::path workspace() const { return dir / "Ws" / "Settings.nsb"; }
    void onLine() {
        frame->onTimer();
        frame->onTimer();
    }
    void trigger(const QString& text) {
        for (QAction* a : frame->findChildren<QAction*>()) {
            if (a->text() != text) continue;
            a->trigger();
            return;
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    CMonitorView* view = nullptr;
    std::optional<std::string> savedHome;
    std::unique_ptr<test_support::SilentShare> share;
};

void PrintTo(const SilentRow& row, std::ostream* os) { *os << row.name; }

std::string notSent(const std::string& lead, const std::string& line) {
    return lead + "\n" + line + "\nThe configuration was not sent.";
}

const SilentRow kRows[] = {
    {"Connect", "Setup", [](SilentSetupTest&) {}, [](SilentSetupTest& t) { t.onLine(); },
     [](const SilentSetupTest& t) { return "Could not load calibration data\n" + t.setupLine(); }},
    {"SendConfig", "Setup", [](SilentSetupTest& t) { t.onLine(); },
     [](SilentSetupTest& t) { t.app->OnSendConfig(); },
     [](const SilentSetupTest& t) { return notSent("Could not read calibration file", t.setupLine()); }},
    {"RefreshCalibration", "Setup", [](SilentSetupTest& t) { t.onLine(); },
     [](SilentSetupTest& t) { t.app->RefreshCalibration(); },
     [](const SilentSetupTest& t) { return "Could not load calibration data\n" + t.setupLine(); }},
    {"OnboardMathToSend", "Math", [](SilentSetupTest& t) { t.onLine(); },
     [](SilentSetupTest& t) { t.app->OnSendConfig(); },
     [](const SilentSetupTest& t) {
         return notSent("Could not read calibration file", t.notAnswering("The math folder", t.dir / "Math"));
     }},
    {"MonitorFollow", "Setup", [](SilentSetupTest& t) { t.view = t.onLineMonitor({0}); },
     [](SilentSetupTest& t) { t.view->refresh(); }, nullptr},
    {"Zero", "Setup",
     [](SilentSetupTest& t) {
         t.view = t.onLineMonitor({0});
         t.view->refresh();
     },
     [](SilentSetupTest& t) { t.view->OnZeroAllChannels(); },
     [](const SilentSetupTest& t) { return "Could not write calibration file\n" + t.setupLine(); }},
    {"WorkspaceAtStart", "Ws",
     [](SilentSetupTest& t) {
         ASSERT_TRUE(t.app->settings().saveString(s::kSettings, s::kMonitor, t.workspace().string()));
     },
     [](SilentSetupTest& t) { t.frame->start(); },
     [](const SilentSetupTest& t) {
         return "Failed to open settings file\n" + t.notAnswering("The folder", t.dir / "Ws");
     }},
    {"WorkspaceOpen", "Ws", [](SilentSetupTest&) {},
     [](SilentSetupTest& t) {
         t.app->setWorkspace(QString::fromStdString(t.workspace().string()));
         t.app->LoadSettingsFile(true);
     },
     [](const SilentSetupTest& t) {
         return "Failed to open settings file\n" + t.notAnswering("The folder", t.dir / "Ws");
     }},
    {"WorkspaceSave", "Ws",
     [](SilentSetupTest& t) { t.app->setWorkspace(QString::fromStdString(t.workspace().string())); },
     [](SilentSetupTest& t) { t.frame->OnSaveWorkspace(); },
     [](const SilentSetupTest& t) {
         return "Failed to open a file\n" + t.notAnswering("The folder", t.dir / "Ws");
     }},
    {"WorkspaceSaveOverItsFile", "Ws/Settings.nsb",
     [](SilentSetupTest& t) {
         fs::create_directories(t.workspace().parent_path());
         std::ofstream(t.workspace()) << "saved elsewhere";
         t.app->setWorkspace(QString::fromStdString(t.workspace().string()));
     },
     [](SilentSetupTest& t) { t.frame->OnSaveWorkspace(); },
     [](const SilentSetupTest& t) {
         return "Failed to open a file\n" + t.notAnswering("The workspace file", t.workspace());
     }},
    {"WorkspaceAtClose", "Ws",
     [](SilentSetupTest& t) { t.app->setWorkspace(QString::fromStdString(t.workspace().string())); },
     [](SilentSetupTest& t) { t.frame->close(); },
     [](const SilentSetupTest& t) {
         return "Failed to open a file\n" + t.notAnswering("The folder", t.dir / "Ws") +
                "\nThe workspace file " + t.workspace().string() +
                " may yet be written when the share answers again.";
     }},
    {"ExtractSetup", "Home/Libs", [](SilentSetupTest& t) { t.onLine(); },
     [](SilentSetupTest& t) { t.trigger(QStringLiteral("&Extract Setup")); },
     [](const SilentSetupTest& t) {
         return "Failed to open output file\n" + t.notAnswering("The folder", t.dir / "Home" / "Libs") +
                "\nThe file " + (t.dir / "Home" / "Libs" / "extract.stp").string() +
                " may yet be written when the share answers again.";
     }},
    {"ReadHexFile", "Home",
     [](SilentSetupTest& t) {
         t.onLine();
         // The command is offered once the password is given.
         answerDialog(QString::fromLatin1(s::kAccessCode1Default), true);
         t.frame->OnPassword();
     },
     [](SilentSetupTest& t) { t.trigger(QStringLiteral("&Read Hex File")); },
     [](const SilentSetupTest& t) {
         return "Failed to create output file.\n" + t.notAnswering("The folder", t.dir / "Home") +
                "\nThe file " + (t.dir / "Home" / "Read.bin").string() +
                " may yet be written when the share answers again.";
     }},
    {"LoadHexFile", "Hex", [](SilentSetupTest& t) { t.onLine(); },
     [](SilentSetupTest& t) {
         t.frame->loadHexFile(QString::fromStdString((t.dir / "Hex" / "new.hex").string()));
     },
     [](const SilentSetupTest& t) {
         return "Failed to open hex file\n" + t.notAnswering("The folder", t.dir / "Hex");
     }},
};

// Each command froze the window until the share answered again (or acted on what it found then).
// Now the window's loop runs while the share is still silent, the command says which share does not
// answer, and the logger is as it was: nothing sent, its outing kept.
TEST_P(SilentSetupTest, GoesOnSayingTheShareIsNotAnsweringAndSendsNothing) {
    const SilentRow& row = GetParam();
    row.before(*this);
    ASSERT_FALSE(HasFatalFailure());
    const auto header = logger.headerCopy().toBytes();
    const std::size_t said = messages.requests().size();
    auto made = test_support::SilentShare::mount((dir / row.folder).string(), 10s);
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    share = std::move(std::get<0>(made));
    // A window the command opens (the zero's target, once a car file was found after all) is
    // closed unanswered: the command must not get that far.
    bool dialogOpened = false;
    QTimer::singleShot(0, [&dialogOpened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            dialog->reject();
        }
    });
    row.act(*this);
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    if (row.said) {
        ASSERT_GT(messages.requests().size(), said);
        EXPECT_EQ(messages.requests().back().text.toStdString(), row.said(*this));
    } else {
        EXPECT_EQ(messages.requests().size(), said);
    }
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(logger.headerCopy().toBytes(), header) << "nothing is sent to the logger";
    EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);
}

INSTANTIATE_TEST_SUITE_P(SetupCommands, SilentSetupTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SilentRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace logpull::ui
