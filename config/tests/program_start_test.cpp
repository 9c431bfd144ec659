// Starts the real program on an empty install folder, offscreen, and closes it again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/settings_store.h"
#include "platform/core/versioned_write.h"
#include "tools/testsupport/flush_log.h"
#include "tools/testsupport/open_files.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/unusual_settings.h"

namespace {

// Waits until the program's main window is up, which is once the car tree has loaded car 1: on an
// empty install folder it makes the car's file whole and the channel descriptor file first (a
// current car at its default makes no settings row). Fails the test when the program ends first.
void waitForMainWindow(QProcess& program, const std::string& home) {
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code ec;
        up = std::filesystem::exists(home + "/Setup/CHANNEL.DSC", ec) &&
             std::filesystem::file_size(home + "/Setup/@LCU1.Cal", ec) == 16384u;
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(up);
}

TEST(ConfigProgram, StartsOnAnEmptyInstallFolderAndClosesCleanly) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";  // no help warning to answer

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_HOME", QString::fromStdString(home));
    env.insert("QUORVANE_SETTINGS", QString::fromStdString(settingsPath));
    program.setProcessEnvironment(env);
    program.start(CONFIG_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    ASSERT_NO_FATAL_FAILURE(waitForMainWindow(program, home));
    EXPECT_TRUE(std::filesystem::exists(home + "/Setup/CHANNEL.DSC"));
    EXPECT_EQ(std::filesystem::file_size(home + "/Setup/@LCU1.Cal"), 16384u);
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Data/Telem"));

    // A termination request (logout, kill) while idle ends it within seconds, as Exit would.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    auto store = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(test_support::settingsIntegrity(settingsPath), "ok");
    // Nothing was changed: the folders and the hardware settings are at their defaults, which
    // make no rows; the car tree's divider, placed at start, is kept.
    EXPECT_FALSE((*store)->find("Paths", "SetupDirectory").has_value());
    EXPECT_FALSE((*store)->find("Config\\Hardware", "Level").has_value());
    EXPECT_TRUE((*store)->find("Config\\Setups", "vDivider").has_value());
}

TEST(ConfigProgram, SecondInstanceEndsAtOnce) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_HOME", QString::fromStdString(home));
    env.insert("QUORVANE_SETTINGS", QString::fromStdString(settingsPath));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(CONFIG_PROGRAM, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first instance holds the instance lock before its main window comes up.
    ASSERT_NO_FATAL_FAILURE(waitForMainWindow(first, home));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(CONFIG_PROGRAM, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
}

// Unusual settings, as an ordinary user where a permission matters: a lock file that is not the
// user's is no second instance, a read-only store in a read-only folder is read as it stands,
// and a store another program holds against readers is waited for; each is said once, naming
// the file, and the program starts (until a termination request ends it).
TEST(ConfigProgram, StartsAndSaysSoWhenItsLockOrSettingsAreUnusual) {
    test_support::expectStartsAndSaysSoOnEachUnusualSetting(CONFIG_PROGRAM, "config", "Configuration");
}

// Unattended (the end-to-end tests), each message box is logged and answered, from the first:
// the message of a settings store that cannot be opened is logged and the program ends, where
// a box would wait unseen for a user who is not there.
TEST(ConfigProgram, AnUnattendedRunLogsTheMessageOfSettingsItCannotOpenAndEnds) {
    test_support::expectUnattendedRunSaysAndEndsWhenTheSettingsCannotBeOpened(CONFIG_PROGRAM,
                                                                              "Splash Screen");
}

// A termination request while the start-up's help warning waits on a fresh home ends the
// program within seconds; nothing had been loaded, so nothing is written back.
TEST(ConfigProgram, ATerminationRequestWhileAStartUpMessageWaitsEndsItAndWritesNothingBack) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Paths", "LibsDirectory", "/kept/Libs"));
    }
    test_support::ProgramProcess program(CONFIG_PROGRAM, home, settingsPath);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForError("shown: Load Help - Warning : No HTML Help file found"))
        << program.errorText();
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();

    auto store = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(test_support::settingsIntegrity(settingsPath), "ok");
    EXPECT_EQ((*store)->getAllSettings("Paths"),
              (std::vector<std::pair<std::string, std::string>>{{"LibsDirectory", "/kept/Libs"}}));
    EXPECT_TRUE((*store)->getAllSettings("Config\\Hardware").empty());
    EXPECT_FALSE(std::filesystem::exists(home + "/Setup/CHANNEL.DSC"))
        << "the start-up stopped at the warning";
}

// A run on settings another program held at start read its folders as defaults: the setup
// folder it would make a fresh install in is not the user's (whose setup is elsewhere), so it
// makes nothing there, not even the folders, says in one message that the settings are held and
// why it cannot go on, and ends.
TEST(ConfigProgram, ARunOnHeldSettingsMakesNoFreshInstallInTheDefaultFolder) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    const std::string log = dir.file("messages.log");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(dir.file("team/Setup"));
    std::ofstream(home + "/Vantrel2.chm") << "help";
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Paths", "SetupDirectory", dir.file("team/Setup")));
    }
    const auto before = test_support::settingsRows(settingsPath);
    test_support::SettingsHolder holder(settingsPath, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    test_support::ProgramProcess program(CONFIG_PROGRAM, home, settingsPath);
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    const std::optional<int> exitCode = program.waitForExit(30000);
    ASSERT_TRUE(exitCode.has_value()) << program.errorText();
    holder.release();

    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("is held by another program"), std::string::npos) << logged;
    EXPECT_NE(
        logged.find("Load Configuration: The settings file " + settingsPath +
                    " is held by another program, so the folders are the defaults, and the setup folder " +
                    home + "/Setup holds no channel descriptor file."),
        std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Channel descriptor file not found"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Can't create file"), std::string::npos) << logged;
    EXPECT_FALSE(std::filesystem::exists(home + "/Setup")) << logged;
    EXPECT_FALSE(std::filesystem::exists(home + "/Data")) << logged;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("team/Setup")));
    EXPECT_EQ(test_support::settingsRows(settingsPath), before);
}

// A start that meets another program's save of the descriptor file and the car file stopped half
// way (its journal held) waits for it; a termination request in that wait ended the program only
// once the wait ran out. Now it ends within a second.
TEST(ConfigProgram, ATerminationRequestWhileItWaitsForAnotherProgramsSaveEndsItWithinASecond) {
    test_support::ScratchDir dir;
    const std::string home = std::filesystem::weakly_canonical(dir.file("home")).string();
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";
    {
        // A first run makes the setup files.
        test_support::ProgramProcess first(CONFIG_PROGRAM, home, settingsPath);
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(test_support::waitUntil(
            [&] {
                std::error_code ec;
                return std::filesystem::exists(home + "/Setup/CHANNEL.DSC", ec) &&
                       std::filesystem::file_size(home + "/Setup/@LCU1.Cal", ec) == 16384u;
            },
            20000))
            << first.errorText();
        ASSERT_TRUE(first.terminateAndWait(5000)) << first.errorText();
    }
    const std::string descriptors = home + "/Setup/CHANNEL.DSC";
    const std::string car = home + "/Setup/@LCU1.Cal";
    // Another program's save of both, stopped once it holds its journal.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(held[0]);
        platform::internal::setPairedSaveStepHook([&](platform::internal::PairedSaveStep step) {
            if (step != platform::internal::PairedSaveStep::JournalMade) return;
            const char go = 1;
            if (::write(held[1], &go, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        });
        platform::PairedSave pair(descriptors, car);
        auto bytes = platform::readFile(descriptors);
        if (!bytes || bytes->empty()) ::_exit(3);
        bytes->back() ^= 1;
        ::_exit(platform::replaceFile(platform::FileState::picked(descriptors), *bytes) ? 0 : 1);
    }
    ::close(held[1]);
    char go = 0;
    while (::read(held[0], &go, 1) < 0 && errno == EINTR) {}
    ::close(held[0]);
    ASSERT_EQ(go, 1);

    test_support::ProgramProcess program(CONFIG_PROGRAM, home, settingsPath);
    ASSERT_TRUE(program.start());
    const std::string journal = platform::pairedJournalPathOf(descriptors);
    EXPECT_TRUE(test_support::waitUntil(
        [&] { return test_support::descriptorsOpenOn(journal, static_cast<pid_t>(program.pid())) > 0; },
        8000))
        << "the start waits for the other program's save: " << program.errorText();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(program.terminateAndWait(1000)) << program.errorText();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1000));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

// Left alone, the program writes and flushes nothing: its tick (every two seconds) follows the other
// programs' saves by looking at the files, and reads only what changed. Ten seconds cover
// five ticks.
TEST(ConfigProgram, LeftIdleItWritesAndFlushesNothing) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";
    const test_support::FlushLog log(dir.file("flushes.log"));
    test_support::ProgramProcess program(CONFIG_PROGRAM, home, settingsPath);
    for (const auto& [name, value] : log.environment())
        program.setEnv(QString::fromStdString(name), QString::fromStdString(value));
    ASSERT_TRUE(program.start());
    // Up once the car tree has loaded car 1, which a start on an empty install folder makes.
    const std::string car = home + "/Setup/@LCU1.Cal";
    const std::string descriptors = home + "/Setup/CHANNEL.DSC";
    ASSERT_TRUE(test_support::waitUntil(
        [&] {
            std::error_code ec;
            return std::filesystem::exists(descriptors, ec) && std::filesystem::file_size(car, ec) == 16384u;
        },
        20000))
        << program.errorText();
    EXPECT_EQ(
        test_support::whatAnIdleProgramDid(log, {settingsPath, settingsPath + "-wal", car, descriptors}), "");
    EXPECT_TRUE(program.running()) << program.errorText();
}

}  // namespace
