// The logger emulator, Logpull and the analysis program as processes on one private settings
// store and install folder: an outing Logpull downloads is opened by the analysis program in
// the folder that asks for new data.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/core/settings_store.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class DownloadPickUp : public ::testing::Test {
protected:
    void TearDown() override {
        for (QProcess* p : {&m_analysis, &m_logpull, &m_sim}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(3000);
        }
    }

    QProcessEnvironment environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVANE_HOME", QString::fromStdString(m_dir.file("home")));
        env.insert("QUORVANE_SETTINGS", QString::fromStdString(m_dir.file("settings.db")));
        env.insert("QUORVANE_LOGGER_EMULATOR", QString::fromStdString(m_dir.file("logger.sock")));
        env.insert("QUORVANE_MESSAGE_LOG", QString::fromStdString(m_dir.file("messages.log")));
        return env;
    }

    test_support::ScratchDir m_dir;
    QProcess m_sim;
    QProcess m_logpull;
    QProcess m_analysis;
};

TEST_F(DownloadPickUp, ADownloadedOutingIsOpenedInTheFolderThatAsksForNewData) {
    const fs::path home = m_dir.file("home");
    ASSERT_TRUE(sampledata::writeSampleInstall(home));
    std::ofstream(home / "Vantrel2.chm") << "help";
    auto opened = platform::SettingsStore::open(m_dir.file("settings.db"));
    ASSERT_TRUE(opened.ok());
    platform::SettingsStore& store = **opened;
    ASSERT_TRUE(sampledata::writeSampleAnalysisState(store, home));  // folder 0: sample outing, new data on
    ASSERT_TRUE(store.saveInt("Logpull\\Settings", "Auto Download", 1));
    ASSERT_TRUE(store.saveString("Config\\LCUs\\Serial1", "Serial", "42"));

    const std::string sample = (home / "Data" / "SAMPLE01.DAT").string();
    m_analysis.setProcessEnvironment(environment());
    m_analysis.start(ANALYSIS_PROGRAM, {});
    ASSERT_TRUE(m_analysis.waitForStarted(10000));
    ASSERT_TRUE(
        waitFor([&] { return store.getString("Analysis\\RecentFiles", "RecentFile1") == sample; }, 20000));

    m_sim.start(LOGGERSIM_PROGRAM,
                {"--socket", QString::fromStdString(m_dir.file("logger.sock")), "--serial", "42", "--table",
                 "3:3:2,4:3:2,64:3:4,200:3:4", "--log-ms", "3000", "--beacons", "1000,2000", "--quiet"});
    ASSERT_TRUE(m_sim.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir.file("logger.sock")); }, 5000));
    m_logpull.setProcessEnvironment(environment());
    m_logpull.start(LOGPULL_PROGRAM, {});
    ASSERT_TRUE(m_logpull.waitForStarted(5000));

    // Logpull announces the file; the analysis program's next tick opens it and clears "New".
    std::string downloaded;
    ASSERT_TRUE(waitFor(
        [&] {
            downloaded = store.getString("Logpull\\Download", "File", "");
            return !downloaded.empty();
        },
        30000));
    ASSERT_TRUE(
        waitFor([&] { return store.getString("Analysis\\RecentFiles", "RecentFile1") == downloaded; }, 15000))
        << "analysis did not open " << downloaded;
    // "New" is cleared after the file is open: read until it is, or the time is up.
    EXPECT_TRUE(waitFor([&] { return store.getString("Logpull\\Download", "New") == "False"; }, 15000))
        << store.getString("Logpull\\Download", "New");
    ASSERT_EQ(m_analysis.state(), QProcess::Running);

    m_analysis.terminate();
    ASSERT_TRUE(m_analysis.waitForFinished(20000));
    EXPECT_EQ(m_analysis.exitCode(), 0);
    // The downloaded outing took the place of the sample in folder 0, with the lap shown.
    EXPECT_EQ(store.getString("Analysis\\LastState\\F0\\Outing0", "FileName"), downloaded);
    EXPECT_GT(store.getAllSettings("Analysis\\LastState\\F0\\Outing0").size(), 1u);
}

}  // namespace
