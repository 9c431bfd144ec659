// Starts the real analysis program offscreen on a sample install folder and closes it again.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/core/settings_store.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/flush_log.h"
#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/read_only_file.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/unusual_settings.h"

namespace {

QProcessEnvironment programEnvironment(const std::string& home, const std::string& settings) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVANE_HOME", QString::fromStdString(home));
    env.insert("QUORVANE_SETTINGS", QString::fromStdString(settings));
    return env;
}

// How often a text stands in another.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A sample install whose settings store holds one value.
struct SampleStore {
    SampleStore() {
        EXPECT_TRUE(sampledata::writeSampleInstall(home));
        std::ofstream(home + "/Vantrel2.chm") << "help";  // no help warning to answer
        auto store = platform::SettingsStore::open(settingsPath);
        EXPECT_TRUE(store.ok());
        EXPECT_TRUE((*store)->saveString("Analysis\\UserOptions", "ZoomPercent", "75"));
    }
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
};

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
    // The folder's name is used padded to its field and kept as it was stored.
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions\\F0", "FolderName"), "Practice");
    // An option at its default with no row gets none.
    EXPECT_FALSE((*store)->find("Analysis\\UserOptions", "ZoomPercent").has_value());
    // Closed with the program: no longer open (a field at its default may stand without a row).
    EXPECT_EQ((*store)->getString("Analysis\\Graph\\F0", "Active", "False"), "False");
}

// The run command's sample, started, ended and started again, three times: each close writes
// the last state as the sample wrote it, shown channels in increasing order, so the road speed,
// the channel restored last, stays the first time graph's axis channel at every start.
TEST(AnalysisProgram, TheSamplesLastStateComesBackAsItWasAfterEachRestart) {
    SampleStore sample;
    auto store = platform::SettingsStore::open(sample.settingsPath);
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, sample.home));
    constexpr const char* kOuting = "Analysis\\LastState\\F0\\Outing0";
    const std::string written = (*store)->getString(kOuting, "Lap001,-1");
    const std::string outing = (*store)->getString(kOuting, "FileName");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        // The restore reopens the outing, which puts it on the recent-file list again.
        ASSERT_TRUE((*store)->deleteSection("Analysis\\RecentFiles"));
        test_support::ProgramProcess program(ANALYSIS_PROGRAM, sample.home, sample.settingsPath);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(test_support::waitUntil(
            [&] { return (*store)->getString("Analysis\\RecentFiles", "RecentFile1") == outing; }, 20000))
            << program.errorText();
        EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
        EXPECT_EQ((*store)->getString(kOuting, "FileName"), outing);
        EXPECT_EQ((*store)->getString(kOuting, "Lap001,-1", "absent"), written);
    }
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

// The message boxes an unattended program logged (QUORVANE_MESSAGE_LOG), as "title: text".
std::string loggedMessages(const std::string& log) {
    std::ifstream in(log);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program on a sample install, unattended: its boxes are logged and answered.
struct UnattendedRun {
    explicit UnattendedRun(const SampleStore& sample)
        : log(sample.dir.file("messages.log")), program(ANALYSIS_PROGRAM, sample.home, sample.settingsPath) {
        program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    }
    bool waitForMessage(const std::string& text) {
        return test_support::waitUntil([&] { return loggedMessages(log).find(text) != std::string::npos; },
                                       20000);
    }
    std::string log;
    test_support::ProgramProcess program;
};

// Started while another program holds the settings store in an exclusive transaction: its
// first write fails after the wait and says so once, naming the file; held against readers
// too, the opening of the store waits and says so, and the program goes on with the defaults.
// Either way it runs, and a termination request ends it at once, although its close finds the
// store still held.
TEST(AnalysisProgram, AHeldSettingsStoreIsSaidOnceAndATerminationRequestStillEndsIt) {
    using Hold = test_support::SettingsHolder::Hold;
    for (const Hold hold : {Hold::Writes, Hold::Everything}) {
        SCOPED_TRACE(hold == Hold::Writes ? "held against writers" : "held against readers");
        SampleStore sample;
        test_support::SettingsHolder holder(sample.settingsPath, hold);
        ASSERT_TRUE(holder.held());
        UnattendedRun run(sample);
        ASSERT_TRUE(run.program.start());
        const std::string said =
            "Data Analysis: The settings file " + sample.settingsPath + " is held by another program";
        ASSERT_TRUE(run.waitForMessage(said)) << loggedMessages(run.log) << run.program.errorText();
        EXPECT_TRUE(run.program.terminateAndWait(platform::SettingsStore::kBusyTimeoutMs + 2000))
            << run.program.errorText();
        EXPECT_EQ(countOf(loggedMessages(run.log), said), 1u) << loggedMessages(run.log);
        EXPECT_EQ(loggedMessages(run.log).find("Unable to open settings"), std::string::npos)
            << loggedMessages(run.log);
        holder.release();
        EXPECT_EQ(test_support::settingsIntegrity(sample.settingsPath), "ok");
    }
}

// A folder's track map that is there but cannot be loaded is said once at start, naming the file
// and why, although the start-up loads the track of every folder and the current folder's again.
TEST(AnalysisProgram, ATrackMapThatCannotBeLoadedIsSaidOnceAtStart) {
    SampleStore sample;
    const std::string map = sample.home + "/Track/SAMPLE.MAP";
    {
        auto store = platform::SettingsStore::open(sample.settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Analysis\\Track\\F0", "CurrentTrack", map));
    }
    std::filesystem::remove(map);
    std::filesystem::create_directory(map);
    UnattendedRun run(sample);
    ASSERT_TRUE(run.program.start());
    const std::string said = "Load Track: Error loading track map";
    ASSERT_TRUE(run.waitForMessage(said)) << loggedMessages(run.log) << run.program.errorText();
    auto store = platform::SettingsStore::open(sample.settingsPath);
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return (*store)->getAllSettings("Analysis\\Groups").size() == 8u; }, 20000))
        << run.program.errorText();
    EXPECT_TRUE(run.program.terminateAndWait(5000)) << run.program.errorText();
    EXPECT_EQ(countOf(loggedMessages(run.log), said), 1u) << loggedMessages(run.log);
    EXPECT_NE(loggedMessages(run.log).find(map), std::string::npos) << loggedMessages(run.log);
    EXPECT_TRUE(std::filesystem::is_directory(map));
}

// Held by another program once the program runs: the close's first write would wait for the
// store, but a termination request ends that wait at once, and with it the program.
TEST(AnalysisProgram, ATerminationRequestEndsTheWaitForAHeldSettingsStore) {
    SampleStore sample;
    UnattendedRun run(sample);
    ASSERT_TRUE(run.program.start());
    auto store = platform::SettingsStore::open(sample.settingsPath);
    ASSERT_TRUE(store.ok());
    // Its start-up is done once it has written the default channel groups.
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return (*store)->getAllSettings("Analysis\\Groups").size() == 8u; }, 20000))
        << run.program.errorText();
    test_support::SettingsHolder holder(sample.settingsPath);
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(run.program.terminateAndWait(platform::SettingsStore::kBusyTimeoutMs - 500))
        << run.program.errorText();
    EXPECT_EQ(loggedMessages(run.log), "");
    holder.release();
    EXPECT_EQ((*store)->getString("Analysis\\UserOptions", "ZoomPercent"), "75");
}

// A damaged settings file is said at start, named, and kept beside the new one; a file that
// cannot be written is said once, however much the program then fails to save, also in a
// read-only folder (as an ordinary user), where it is read as it stands; either way the
// program runs and ends normally.
TEST(AnalysisProgram, ADamagedOrReadOnlySettingsFileIsSaidAtStart) {
    // The read-only cases: the program starts, says so once, and ends on request.
    const auto expectReadOnlySaidOnce = [](UnattendedRun& run, const SampleStore& sample) {
        ASSERT_TRUE(run.program.start());
        const std::string said = "Data Analysis: Settings cannot be saved: the settings file " +
                                 sample.settingsPath + " is read-only.";
        ASSERT_TRUE(run.waitForMessage(said)) << loggedMessages(run.log) << run.program.errorText();
        EXPECT_TRUE(run.program.terminateAndWait(5000)) << run.program.errorText();
        EXPECT_EQ(countOf(loggedMessages(run.log), said), 1u) << loggedMessages(run.log);
    };
    {
        SampleStore sample;
        std::ofstream(sample.settingsPath, std::ios::trunc) << "no database";
        UnattendedRun run(sample);
        ASSERT_TRUE(run.program.start());
        ASSERT_TRUE(run.waitForMessage("Data Analysis: The settings file " + sample.settingsPath +
                                       " was damaged (file is not a database). It was put aside as " +
                                       sample.settingsPath + ".damaged"))
            << loggedMessages(run.log) << run.program.errorText();
        EXPECT_TRUE(run.program.terminateAndWait(5000)) << run.program.errorText();
        EXPECT_TRUE(std::filesystem::exists(sample.settingsPath + ".damaged"));
        EXPECT_EQ(test_support::settingsIntegrity(sample.settingsPath), "ok");
    }
    if (const auto user = test_support::ordinaryUser()) {
        SCOPED_TRACE("a read-only file in a read-only folder");
        SampleStore sample;
        UnattendedRun run(sample);
        std::ofstream(run.log).flush();
        test_support::giveToUser(sample.dir.path(), *user);
        ASSERT_EQ(::chmod(sample.settingsPath.c_str(), 0444), 0);
        ASSERT_EQ(::chmod(sample.dir.path().c_str(), 0555), 0);
        run.program.runAs(*user);
        EXPECT_NO_FATAL_FAILURE(expectReadOnlySaidOnce(run, sample));
        ::chmod(sample.dir.path().c_str(), 0755);
    }
    {
        SampleStore sample;
        test_support::ReadOnlyFile readOnly(sample.settingsPath);
        if (!readOnly.refuses()) GTEST_SKIP() << "writing cannot be refused here";
        UnattendedRun run(sample);
        ASSERT_NO_FATAL_FAILURE(expectReadOnlySaidOnce(run, sample));
    }
}

// The run command's sample, started and closed with nothing changed: the close writes no row.
// It wrote a row for every option, layout and folder at its default (21 rows before, some 1,500
// after), so another program's later change of a default was then taken for the user's.
TEST(AnalysisProgram, AnUntouchedRunOnTheSampleWritesNoRowAtClose) {
    SampleStore sample;
    {
        auto store = platform::SettingsStore::open(sample.settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(sampledata::writeSampleSettings(**store, ""));
        ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, sample.home));
    }
    const auto stored = test_support::settingsRows(sample.settingsPath);
    test_support::ProgramProcess program(ANALYSIS_PROGRAM, sample.home, sample.settingsPath);
    ASSERT_TRUE(program.start());
    // Started: the restore reopened the outing, which put it on the recent-file list.
    const auto started = [&] {
        const auto rows = test_support::settingsRows(sample.settingsPath);
        return std::any_of(rows.begin(), rows.end(),
                           [](const std::string& row) { return row.starts_with("Analysis\\RecentFiles|"); });
    };
    ASSERT_TRUE(test_support::waitUntil(started, 20000)) << program.errorText();
    const auto beforeClose = test_support::settingsRows(sample.settingsPath);
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
    const auto afterClose = test_support::settingsRows(sample.settingsPath);
    std::vector<std::string> written;
    for (const std::string& row : afterClose)
        if (std::find(beforeClose.begin(), beforeClose.end(), row) == beforeClose.end())
            written.push_back(row);
    EXPECT_EQ(written, std::vector<std::string>{})
        << stored.size() << " rows stored, " << beforeClose.size() << " once started, " << afterClose.size()
        << " after the close";
    // Nor did it write rows again: they stand in the order they were first written.
    EXPECT_EQ(afterClose, beforeClose);
}

// The run command's sample left alone writes and flushes nothing: its tick (every three seconds)
// looks for new data and follows the descriptor file by its stamp. Ten seconds cover
// three ticks.
TEST(AnalysisProgram, LeftIdleOnTheSampleItWritesAndFlushesNothing) {
    SampleStore sample;
    {
        auto store = platform::SettingsStore::open(sample.settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(sampledata::writeSampleSettings(**store, ""));
        ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, sample.home));
    }
    const test_support::FlushLog log(sample.dir.file("flushes.log"));
    test_support::ProgramProcess program(ANALYSIS_PROGRAM, sample.home, sample.settingsPath);
    for (const auto& [name, value] : log.environment())
        program.setEnv(QString::fromStdString(name), QString::fromStdString(value));
    ASSERT_TRUE(program.start());
    // Started: the restore reopened the outing, which put it on the recent-file list.
    ASSERT_TRUE(test_support::waitUntil(
        [&] {
            const auto rows = test_support::settingsRows(sample.settingsPath);
            return std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
                return row.starts_with("Analysis\\RecentFiles|");
            });
        },
        20000))
        << program.errorText();
    EXPECT_EQ(test_support::whatAnIdleProgramDid(log, {sample.settingsPath, sample.settingsPath + "-wal",
                                                       sample.home + "/Setup/CHANNEL.DSC"}),
              "");
    EXPECT_TRUE(program.running()) << program.errorText();
}

// Unattended, the message of a settings store that cannot be opened is logged, as every later
// one is, and the program ends: no box waits unseen for a user who is not there.
TEST(AnalysisProgram, AnUnattendedRunLogsTheMessageOfSettingsItCannotOpenAndEnds) {
    test_support::expectUnattendedRunSaysAndEndsWhenTheSettingsCannotBeOpened(ANALYSIS_PROGRAM,
                                                                              "Data Analysis");
}

}  // namespace
