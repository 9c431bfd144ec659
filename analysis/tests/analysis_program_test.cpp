// Starts the real analysis program offscreen on a sample install folder and closes it again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/core/settings_store.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

QProcessEnvironment programEnvironment(const std::string& home, const std::string& settings) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_HOME", QString::fromStdString(home));
    env.insert("QUORVANE_SETTINGS", QString::fromStdString(settings));
    return env;
}

TEST(AnalysisProgram, StartsOnTheSampleInstallReopensTheLastOutingAndClosesCleanly) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    ASSERT_TRUE(sampledata::writeSampleInstall(home));
    std::ofstream(home + "/Vantrel2.chm") << "help";  // no help warning to answer
    const std::string outing = home + "/Data/SAMPLE01.DAT";
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", outing));
        ASSERT_TRUE((*store)->saveString("Analysis\\LastState\\F0\\Outing0", "Lap001,-1", "000,001,"));
        ASSERT_TRUE((*store)->saveString("Analysis\\UserOptions\\F0", "FolderName", "Practice"));
    }

    QProcess program;
    program.setProcessEnvironment(programEnvironment(home, settingsPath));
    program.start(ANALYSIS_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    auto store = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(store.ok());
    // Start-up writes the default channel groups; the restore reopens the outing, which puts
    // it on the recent-file list.
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return (*store)->getString("Analysis\\RecentFiles", "RecentFile1") == outing; }, 20000))
        << program.readAllStandardError().toStdString();
    EXPECT_EQ((*store)->getAllSettings("Analysis\\Groups").size(), 8u);
    ASSERT_EQ(program.state(), QProcess::Running);

    // A termination request (logout, kill) while idle ends it within seconds, as Exit would.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(test_support::settingsIntegrity(settingsPath), "ok");
    // The close wrote the options and the last state again: the outing with its shown lap.
    EXPECT_EQ((*store)->getString("Analysis\\LastState\\F0\\Outing0", "FileName"), outing);
    EXPECT_EQ((*store)->getString("Analysis\\LastState\\F0\\Outing0", "Lap001,-1", "absent"), "000,001,");
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions\\F0", "FolderName"), "Practice        ");
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions", "ZoomPercent"), "50");
    EXPECT_EQ((*store)->getString("Analysis\\Graph\\F0", "Active"), "False");
}

TEST(AnalysisProgram, WithoutTheDescriptorFileEndsAndKeepsTheStoredState) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Analysis\\LastState\\F0\\Outing0", "FileName", "/kept/OUTING.DAT"));
        ASSERT_TRUE((*store)->saveString("Analysis\\UserOptions", "ZoomPercent", "75"));
    }
    QProcess program;
    auto env = programEnvironment(home, settingsPath);
    env.insert("QUORVANE_MESSAGE_LOG", QString::fromStdString(dir.file("messages.log")));
    program.setProcessEnvironment(env);
    program.start(ANALYSIS_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_NE(program.exitCode(), 0);
    auto store = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ((*store)->getString("Analysis\\LastState\\F0\\Outing0", "FileName"), "/kept/OUTING.DAT");
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions", "ZoomPercent"), "75");
}

// A termination request while the start-up's help warning waits on a fresh home ends the
// program within seconds; nothing had been loaded, so nothing is written back and the stored
// settings stay whole.
TEST(AnalysisProgram, ATerminationRequestWhileAStartUpMessageWaitsEndsItAndWritesNothingBack) {
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    std::filesystem::create_directories(home);
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Paths", "DataDirectory", "/kept/Data"));
        ASSERT_TRUE((*store)->saveString("Analysis\\UserOptions", "ZoomPercent", "75"));
    }
    test_support::ProgramProcess program(ANALYSIS_PROGRAM, home, settingsPath);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForError("shown: Load Help - Warning : No HTML Help file found"))
        << program.errorText();
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();

    auto store = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(test_support::settingsIntegrity(settingsPath), "ok");
    EXPECT_EQ((*store)->getString("Paths", "DataDirectory"), "/kept/Data");
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions", "ZoomPercent"), "75");
    EXPECT_TRUE((*store)->getAllSettings("Analysis\\Groups").empty())
        << "the start-up stopped at the warning";
}

// Installed with the programs (the install rules), the help is found from a home that holds
// none: a user's own home is not warned on every start. The program in the build tree, with no
// help beside it, warns.
TEST(AnalysisProgram, TheHelpInstalledWithTheProgramsIsFoundFromAHomeWithoutOne) {
    test_support::ScratchDir dir;
    const std::string prefix = dir.file("prefix");
    for (const char* component : {"analysis", "help"}) {
        QProcess install;
        install.start(CMAKE_COMMAND, {"--install", QUORVANE_BUILD_DIR, "--prefix",
                                      QString::fromStdString(prefix), "--component", component});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    struct Case {
        std::string program;
        bool warns;
    };
    for (const Case& c : {Case{prefix + "/bin/analysis", false}, Case{ANALYSIS_PROGRAM, true}}) {
        SCOPED_TRACE(c.program);
        const std::string home = dir.file("home");
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        const std::string log = dir.file("messages.log");
        std::filesystem::remove(log);
        QProcess program;
        auto env = programEnvironment(home, dir.file("settings.db"));
        env.insert("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(c.program), {});
        // Without a channel descriptor file the start-up ends after its message.
        ASSERT_TRUE(program.waitForFinished(20000));
        std::ifstream in(log);
        const std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(messages.find("Load Help: Warning : No HTML Help file found") != std::string::npos, c.warns)
            << messages;
        EXPECT_NE(messages.find("Channel descriptor file not found"), std::string::npos) << messages;
    }
}

}  // namespace
