// The real Logpull program against the emulator program, offscreen, with a private settings
// store and install folder.

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/outing_records.h"
#include "logpull/logpull_settings.h"
#include "logpull/workspace_file.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "tools/loggersim/logger.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "shared/live_value.h"
#include "tools/testsupport/flush_log.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settings_holder.h"
#include "tools/testsupport/settings_rows.h"
#include "tools/testsupport/unusual_settings.h"

namespace logpull {
namespace {

namespace fs = std::filesystem;
namespace s = logpull::settings;

// Channel id, rate index, bytes per sample: channels the outing data core serves as logged
// (PCU words, long words and bytes, on-board math floats), so its samples equal the logger's.
const char* kTable = "300:3:2,301:6:4,302:7:1,200:4:4";
const std::array<std::array<std::uint16_t, 3>, 4> kEntries{
    {{300, 3, 2}, {301, 6, 4}, {302, 7, 1}, {200, 4, 4}}};
constexpr std::uint32_t kLoggedMs = 3000;

// The samples of one logged block as the logger wrote them, little-endian.
std::vector<float> decodeBlock(std::span<const std::uint8_t> bytes, std::uint16_t channelId,
                               std::size_t width) {
    std::vector<float> out;
    platform::ByteReader r(bytes);
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        if (width == 1) out.push_back(r.u8());
        if (width == 2) out.push_back(r.i16());
        const bool onboardMath = channelId >= 192 && channelId <= 223;  // floats
        if (width == 4) out.push_back(onboardMath ? r.f32() : static_cast<float>(r.i32()));
    }
    return out;
}

std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LogpullEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "home" / "Setup");
        fs::create_directories(m_dir / "home" / "Sample");
        auto store = platform::SettingsStore::open((m_dir / "settings.db").string());
        ASSERT_TRUE(store);
        m_store = std::move(store.value());
        ASSERT_TRUE(m_store->saveInt(s::kSettings, s::kAutoDownload, 1));
        ASSERT_TRUE(m_store->saveString(s::registrationSection(1), "Serial", "42"));
        // The car file sent back after the download, and a descriptor file of a header only.
        shared::CarConfig record{};
        record.LoggingTableCount = static_cast<std::int16_t>(kEntries.size());
        for (std::size_t k = 0; k < kEntries.size(); ++k) {
            record.LoggingTable[k].ChannelId = static_cast<std::int16_t>(kEntries[k][0]);
            record.LoggingTable[k].RateCode = static_cast<std::uint8_t>(kEntries[k][1]);
            record.LoggingTable[k].SampleBytes = static_cast<std::uint8_t>(kEntries[k][2]);
        }
        const auto car = testdata::stampedAsCarFile(record).toBytes();
        std::ofstream(m_dir / "home" / "Setup" / "@LCU1.cal", std::ios::binary)
            .write(reinterpret_cast<const char*>(car.data()), static_cast<std::streamsize>(car.size()));
        const fs::path descriptors = m_dir / "home" / "Setup" / "CHANNEL.DSC";
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(1027).write(descriptors));
    }

    void TearDown() override {
        for (QProcess* p : {&m_logpull, &m_sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) p->kill();
                p->waitForFinished(3000);
            }
        }
        m_store.reset();
    }

    // Whether the emulator says each request it answers on its standard error.
    enum class Requests { Unsaid, Said };
    void startEmulator(const QStringList& extra = {}, Requests requests = Requests::Unsaid) {
        const QString socket = QString::fromStdString((m_dir / "logger.sock").string());
        QStringList args{"--socket",  socket,     "--serial", "42",
                         "--table",   kTable,     "--log-ms", QString::number(kLoggedMs),
                         "--beacons", "1000,2000"};
        if (requests == Requests::Unsaid) args << "--quiet";
        m_sim.start(QStringLiteral(LOGGERSIM_EXE), args + extra);
        ASSERT_TRUE(m_sim.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir / "logger.sock"); }, 5000));
    }

    void startLogpull() { startLogpull(m_dir / "home"); }
    void startLogpull(const fs::path& home, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : extra.keys()) env.insert(name, extra.value(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVANE_HOME", QString::fromStdString(home.string()));
        env.insert("QUORVANE_SETTINGS", QString::fromStdString((m_dir / "settings.db").string()));
        env.insert("QUORVANE_LOGGER_EMULATOR", QString::fromStdString((m_dir / "logger.sock").string()));
        env.insert("QUORVANE_MESSAGE_LOG", QString::fromStdString((m_dir / "messages.log").string()));
        for (const auto& [name, value] : m_flushes.environment())
            env.insert(QString::fromStdString(name), QString::fromStdString(value));
        m_logpull.setProcessEnvironment(env);
        m_logpull.start(QStringLiteral(LOGPULL_EXE), {});
        ASSERT_TRUE(m_logpull.waitForStarted(5000));
    }

    // Bounded wait for a condition that another process brings about.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }

    std::vector<fs::path> sampleFolder() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(m_dir / "home" / "Sample")) files.push_back(e.path());
        return files;
    }

    std::string currentLcu() const { return m_store->getString(s::kChannelData, s::kCurrentLcu, ""); }

    test_support::ScratchDir m_scratch;
    fs::path m_dir = m_scratch.path();
    std::unique_ptr<platform::SettingsStore> m_store;
    QProcess m_sim;
    QProcess m_logpull;
    test_support::FlushLog m_flushes{(m_dir / "flushes.log").string()};
};

// Logpull on line with the logger and left alone writes nothing: its tick (every 200 ms once on
// line) answered config's live value and the logger's number by saving them again unchanged, and
// each save was a flushed commit, ten a second all day. Ten seconds cover fifty ticks.
TEST_F(LogpullEndToEnd, LeftIdleOnLineItWritesAndFlushesNothing) {
    ASSERT_TRUE(m_store->saveInt(s::kSettings, s::kAutoDownload, 0));
    startEmulator();
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000))
        << readAll(m_dir / "messages.log").size();
    const std::string settings = (m_dir / "settings.db").string();
    EXPECT_EQ(test_support::whatAnIdleProgramDid(m_flushes, {settings, settings + "-wal"}), "");
    EXPECT_EQ(currentLcu(), "42");
    EXPECT_EQ(m_logpull.state(), QProcess::Running);
}

// config's Edit Calibration asks for an analog input's live value while the logger's value moves
// (its outing played as the live values): every tick's answer reaches config, and Logpull, left so,
// flushes nothing: a reading is no setting.
TEST_F(LogpullEndToEnd, AnsweringALiveValueThatMovesFlushesNothing) {
    ASSERT_TRUE(m_store->saveInt(s::kSettings, s::kAutoDownload, 0));
    const QString socket = QString::fromStdString((m_dir / "logger.sock").string());
    m_sim.start(QStringLiteral(LOGGERSIM_EXE),
                {"--socket", socket, "--serial", "42", "--sample-outing", "--quiet"});
    ASSERT_TRUE(m_sim.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir / "logger.sock"); }, 5000));
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000));
    shared::requestLiveValue(*m_store, 3);  // the throttle
    const auto answer = [&] { return m_store->getString(s::kChannelData, s::kChannelValue, "-1"); };
    std::string first;
    ASSERT_TRUE(waitFor([&] { return (first = answer()) != "-1"; }, 10000));
    ASSERT_TRUE(waitFor([&] { return answer() != first && answer() != "-1"; }, 10000)) << "the value moves";
    EXPECT_EQ(test_support::whatAnIdleProgramDid(m_flushes, {}), "");
    EXPECT_NE(answer(), "-1");
    EXPECT_EQ(m_logpull.state(), QProcess::Running);
}

TEST_F(LogpullEndToEnd, DownloadsTheOutingAnnouncesItAndTheDataCoreServesTheLoggedSamples) {
    startEmulator();
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return m_store->getString(s::kDownload, s::kNew, "") == "TRUE"; }, 30000))
        << readAll(m_dir / "messages.log").size();
    ASSERT_TRUE(waitFor([&] { return m_store->getInt(s::kChannelData, s::kConfigStamp, 0) == 1; }, 10000));
    const fs::path file = m_store->getString(s::kDownload, s::kFile, "");
    EXPECT_EQ(file.parent_path(), m_dir / "home" / "Sample");
    EXPECT_EQ(file.extension(), ".DAT");
    EXPECT_EQ(sampleFolder().size(), 1u);
    EXPECT_EQ(currentLcu(), "42");
    EXPECT_EQ(m_store->getString(s::registrationSection(1), "Memory", ""), "2");

    // What the emulator logged, made again in process from the same table and duration.
    loggersim::Logger reference(42, 2);
    reference.configureTable(kEntries);
    const auto logged = reference.logOuting(kLoggedMs);

    // The analysis program's outing data core opens the file and serves the whole outing.
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (m_dir / "home" / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto opened = analysis::core::OpenOutingFile(session, file.string(), services);
    ASSERT_TRUE(opened.Opened) << (opened.Messages.empty() ? "" : opened.Messages[0].Text);
    EXPECT_EQ(session.LoadedHeader.LoggerSerial, 42);
    EXPECT_EQ(session.LoadedHeader.LoggedTime, static_cast<std::int32_t>(kLoggedMs));
    analysis::core::FolderRecord& folder = session.Folders[0];
    folder.LapsDisplayed = analysis::core::kEntireOuting;
    const analysis::core::OutingRecord& outing = folder.Outings[0];
    EXPECT_EQ(outing.LapCount, 3);  // two beacons
    ASSERT_EQ(outing.LoggedChannelCount, static_cast<std::int16_t>(kEntries.size()));
    for (std::size_t k = 0; k < kEntries.size(); ++k) {
        SCOPED_TRACE(kEntries[k][0]);
        const auto channel = static_cast<std::int16_t>(k);
        EXPECT_EQ(outing.Channels[k].ChannelId, kEntries[k][0]);
        analysis::core::GetChannelData(folder, 0, 0, channel);
        const auto& served = outing.Laps[0].Channels[k];
        ASSERT_EQ(served.SamplesValid, analysis::core::kTrue);
        const std::vector<float> expected = decodeBlock(logged[k], kEntries[k][0], kEntries[k][2]);
        ASSERT_FALSE(expected.empty());
        // The window runs 5 s past the outing's end, where the last sample is held.
        ASSERT_GT(served.Samples.size(), expected.size());
        for (std::size_t i = 0; i < served.Samples.size(); ++i) {
            ASSERT_EQ(served.Samples[i], expected[std::min(i, expected.size() - 1)]) << "sample " << i;
        }
    }
}

// A download made while another program holds the settings in a change of its own was never
// announced: the analysis program never heard of it. The notices are kept and written once the
// settings are free.
TEST_F(LogpullEndToEnd, ADownloadMadeWhileTheSettingsAreHeldIsAnnouncedOnceTheyAreFree) {
    test_support::SettingsHolder holder((m_dir / "settings.db").string());
    ASSERT_TRUE(holder.held());
    startEmulator();
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return sampleFolder().size() == 1u; }, 30000));
    // Past the wait of the notice's first write.
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::SettingsStore::kBusyTimeoutMs + 500));
    EXPECT_FALSE(m_store->find(s::kDownload, s::kNew).has_value());
    holder.release();
    ASSERT_TRUE(waitFor([&] { return m_store->getString(s::kDownload, s::kNew, "") == "TRUE"; }, 10000));
    EXPECT_EQ(fs::path(m_store->getString(s::kDownload, s::kFile, "")), sampleFolder()[0]);
    EXPECT_TRUE(waitFor([&] { return m_store->getInt(s::kChannelData, s::kConfigStamp, 0) == 1; }, 10000));
    EXPECT_EQ(m_store->getString(s::registrationSection(1), "Memory", ""), "2");
}

// Started while another program holds the settings against readers, with car 2 registered for
// the logger on line: nothing that leaves the machine acts on what could not be read. Send
// Config sent car 1's table to car 2's logger and called it a success; the download's reset
// cleared the logger although the user's "Preserve Data after Download" was on. Both now refuse,
// naming the setting and why, and the download says the folder it went to.
TEST_F(LogpullEndToEnd, WhileTheSettingsCannotBeReadNothingIsSentAndTheOutingsFolderIsSaid) {
    constexpr int kCar2Serial = 7;
    fs::create_directories(m_dir / "home" / "Car2");
    ASSERT_TRUE(m_store->saveString(s::registrationSection(2), "Serial", std::to_string(kCar2Serial)));
    ASSERT_TRUE(
        m_store->saveString(s::registrationSection(2), "Download", (m_dir / "home" / "Car2").string()));
    ASSERT_TRUE(m_store->saveInt(s::kSettings, s::kPreserveBuffer, 1));
    fs::copy_file(m_dir / "home" / "Setup" / "@LCU1.cal", m_dir / "home" / "Setup" / "@LCU2.cal");
    m_store.reset();  // the holder gets the file against readers only while nobody has it open
    test_support::SettingsHolder holder((m_dir / "settings.db").string(),
                                        test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    const QString socket = QString::fromStdString((m_dir / "logger.sock").string());
    // Not quiet: every request the logger receives is printed.
    m_sim.setStandardErrorFile(QString::fromStdString((m_dir / "requests.log").string()));
    m_sim.start(QStringLiteral(LOGGERSIM_EXE), {"--socket", socket, "--serial", QString::number(kCar2Serial),
                                                "--table", kTable, "--log-ms", QString::number(kLoggedMs)});
    ASSERT_TRUE(m_sim.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir / "logger.sock"); }, 5000));
    startLogpull();
    const auto messages = [&] {
        const auto log = readAll(m_dir / "messages.log");
        return std::string(log.begin(), log.end());
    };
    const auto said = [&](const std::string& text) {
        return waitFor([&] { return messages().find(text) != std::string::npos; }, 30000);
    };
    const std::string unread =
        "The setting \"Serial\" of \"Config\\LCUs\\Serial1\" could not be read: the settings file " +
        (m_dir / "settings.db").string() + " is held by another program.";
    // On line: the car file cannot be told, and is said so once.
    ASSERT_TRUE(said("Could not load calibration data " + unread)) << messages();

    // Chosen from the menu: an unattended run takes the entries' names on its standard input.
    m_logpull.write("sendConfig\n");
    ASSERT_TRUE(m_logpull.waitForBytesWritten(5000));
    ASSERT_TRUE(said("Could not read calibration file " + unread)) << messages();
    m_logpull.write("download\n");
    ASSERT_TRUE(m_logpull.waitForBytesWritten(5000));
    ASSERT_TRUE(said("Error while resetting LCU.")) << messages();
    const std::string log = messages();
    EXPECT_EQ(log.find("successfully"), std::string::npos) << log;
    EXPECT_NE(log.find("The setting \"DataDirectory\" of \"Paths\" could not be read"), std::string::npos)
        << log;
    // The outing went into the data folder's default, which the message names.
    ASSERT_EQ(sampleFolder().size(), 1u);
    EXPECT_NE(log.find("The outing was saved as " + sampleFolder()[0].string() + "."), std::string::npos)
        << log;
    EXPECT_TRUE(fs::is_empty(m_dir / "home" / "Car2"));
    // Nothing was written to the logger: its data stays, its configuration is car 2's own.
    const auto requests = readAll(m_dir / "requests.log");
    const std::string sent(requests.begin(), requests.end());
    EXPECT_NE(sent.find("'E'"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("'F'"), std::string::npos) << sent;

    // Kept while the file was held, the download notice lands once it is free; the user's
    // settings stand.
    holder.release();
    auto store = platform::SettingsStore::open((m_dir / "settings.db").string());
    ASSERT_TRUE(store);
    EXPECT_TRUE(waitFor(
        [&] { return fs::path(store.value()->getString(s::kDownload, s::kFile, "")) == sampleFolder()[0]; },
        10000));
    EXPECT_EQ(store.value()->getInt(s::kSettings, s::kPreserveBuffer, 0), 1);
    EXPECT_FALSE(store.value()->find(s::kChannelData, s::kConfigStamp).has_value());
}

// Ended by a termination request while another program still holds the settings: the kept
// download notice gets its last try, and what still could not be saved is said on standard
// error, as is the workspace another program changed meanwhile, which the close did not write.
// Both were dropped without a word. The last try waited for the held file as any write does, and
// the program ended 3.4 s after the request; now it does not wait, and ends within a second.
TEST_F(LogpullEndToEnd, ATerminationRequestSaysWhatItCouldNotSave) {
    const fs::path workspace = m_dir / "home" / "Monitors.nsb";
    {
        WorkspaceFile empty;
        empty.recordCount = 0;
        const auto bytes = empty.toBytes();
        std::ofstream(workspace, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(m_store->saveString(s::kSettings, s::kMonitor, workspace.string()));
    test_support::SettingsHolder holder((m_dir / "settings.db").string());
    ASSERT_TRUE(holder.held());
    startEmulator({}, Requests::Said);
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return sampleFolder().size() == 1u; }, 30000));
    // Another program saves the workspace meanwhile.
    std::ofstream(workspace, std::ios::binary | std::ios::app) << "x";
    // The download is over, its notice kept, once its last step is done: the configuration written
    // back to the logger, which the emulator says as a bulk write (operation 4).
    m_sim.setReadChannel(QProcess::StandardError);
    std::string requests;
    ASSERT_TRUE(waitFor(
        [&] {
            m_sim.waitForReadyRead(10);
            requests += m_sim.readAllStandardError().toStdString();
            return requests.find(" op 4 ") != std::string::npos;
        },
        30000))
        << requests;
    m_logpull.terminate();
    ASSERT_TRUE(m_logpull.waitForFinished(1000)) << "the program did not end within a second of the request";
    EXPECT_EQ(m_logpull.exitCode(), 0);
    const std::string said = m_logpull.readAllStandardError().toStdString();
    EXPECT_NE(said.find("the other programs of the suite were not told of - the download of " +
                        sampleFolder()[0].string()),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(workspace.string()), std::string::npos) << said;
    EXPECT_FALSE(m_store->find(s::kDownload, s::kNew).has_value());
}

TEST_F(LogpullEndToEnd, AFailureHalfWayLeavesNoFileAndTheProgramFindsTheLoggerAgain) {
    // Every read of sample memory reaching byte 20,000 fails by a disconnect: the first
    // region is read whole, the second is not.
    startEmulator({"--fault", "disconnect", "--fail-data-from", "20000"});
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "-1"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000));
    EXPECT_TRUE(sampleFolder().empty());
    EXPECT_FALSE(m_store->find(s::kDownload, s::kNew).has_value());
    EXPECT_EQ(m_logpull.state(), QProcess::Running);
    // The program's message log, read until it holds the failure or the time is up.
    std::string messages;
    EXPECT_TRUE(waitFor(
        [&] {
            const auto log = readAll(m_dir / "messages.log");
            messages.assign(log.begin(), log.end());
            return messages.find("Failed to read channel data") != std::string::npos;
        },
        10000))
        << messages;
}

// A power cut a second after a download could leave the outing only under its download's hidden
// name. The next start of Logpull gives it back its name, whole, and says so.
TEST_F(LogpullEndToEnd, AnOutingLeftUnderItsHiddenNameIsThereAgainAtTheNextStartAndSaid) {
    startEmulator();
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return m_store->getInt(s::kChannelData, s::kConfigStamp, 0) == 1; }, 30000));
    const fs::path file = m_store->getString(s::kDownload, s::kFile, "");
    const auto outing = readAll(file);
    ASSERT_FALSE(outing.empty());
    for (QProcess* p : {&m_logpull, &m_sim}) {
        p->terminate();
        ASSERT_TRUE(p->waitForFinished(10000));
    }
    fs::rename(file, file.parent_path() / ".download-Cut0S1");
    fs::remove(m_dir / "messages.log");

    startLogpull();
    ASSERT_TRUE(waitFor([&] { return fs::exists(file); }, 20000));
    EXPECT_EQ(readAll(file), outing);
    EXPECT_EQ(sampleFolder().size(), 1u);
    std::string messages;
    EXPECT_TRUE(waitFor(
        [&] {
            const auto log = readAll(m_dir / "messages.log");
            messages.assign(log.begin(), log.end());
            return messages.find("the whole outing of LCU# 42 under a temporary name. It now has its name: " +
                                 file.string() + ".") != std::string::npos;
        },
        10000))
        << messages;
}

// The outing saved, and left again under a download's hidden name beside it (a share that dropped
// at the end of a download, then the download made again once it was back): the next start named
// the file left as a second copy of the outing, and the download after it said "already saved as"
// one of the two. Now the start sets it aside, saying the folder holds the outing, and the
// download finds it saved: one data file of the outing.
TEST_F(LogpullEndToEnd, AFileLeftOfAnOutingTheFolderHoldsIsSetAsideAtTheNextStart) {
    startEmulator();
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return m_store->getInt(s::kChannelData, s::kConfigStamp, 0) == 1; }, 30000));
    const fs::path file = m_store->getString(s::kDownload, s::kFile, "");
    for (QProcess* p : {&m_logpull, &m_sim}) {
        p->terminate();
        ASSERT_TRUE(p->waitForFinished(10000));
    }
    fs::copy_file(file, file.parent_path() / ".download-Cut0S1");
    fs::remove(m_dir / "messages.log");
    fs::remove(m_dir / "logger.sock");
    ASSERT_TRUE(m_store->deleteValue(s::kChannelData, s::kConfigStamp));

    startEmulator();  // it holds the same outing again
    startLogpull();
    std::string messages;
    const auto said = [&](const std::string& text) {
        return waitFor(
            [&] {
                const auto log = readAll(m_dir / "messages.log");
                messages.assign(log.begin(), log.end());
                return messages.find(text) != std::string::npos;
            },
            20000);
    };
    EXPECT_TRUE(
        said("it left the whole outing of LCU# 42 under a temporary name. The data folder already holds "
             "this outing as " +
             file.string() + ": no second file of it was made; the file left was set aside as "))
        << messages;
    EXPECT_TRUE(said("This outing (LCU# 42, session 1, outing 1) was already saved as " + file.string() +
                     ": no second file was made."))
        << messages;
    std::vector<fs::path> outings;
    std::size_t aside = 0;
    for (const fs::path& p : sampleFolder()) {
        if (p.extension() == ".DAT") outings.push_back(p);
        if (p.filename().string().ends_with(".partial download")) ++aside;
    }
    EXPECT_EQ(outings, std::vector<fs::path>{file});
    EXPECT_EQ(aside, 1u);
}

// A download folder that is the mount point of a share not mounted: the outing went onto the
// computer's own disk under it, the logger was reset, and the file was hidden once the share was
// mounted. Now the folder is said not reached, nothing is written under it and the logger keeps
// the outing. The mount table is a stand-in naming the folder as a share's mount point.
TEST_F(LogpullEndToEnd, AFolderThatIsAShareNotMountedTakesNoOuting) {
    const fs::path folder = m_dir / "home" / "Sample";
    std::ofstream(m_dir / "fstab") << "//pits/car1 " << folder.string() << " cifs noauto,user 0 0\n";
    QProcessEnvironment env;
    env.insert("QUORVANE_FSTAB", QString::fromStdString((m_dir / "fstab").string()));
    startEmulator();
    startLogpull(m_dir / "home", env);
    std::string messages;
    EXPECT_TRUE(waitFor(
        [&] {
            const auto log = readAll(m_dir / "messages.log");
            messages.assign(log.begin(), log.end());
            return messages.find("The data folder " + folder.string() +
                                 " cannot be reached: it is the mount point of //pits/car1, which is not "
                                 "mounted. The logger was not reset and still holds the outing.") !=
                   std::string::npos;
        },
        30000))
        << messages;
    EXPECT_TRUE(sampleFolder().empty()) << "nothing written under the mount point";
    EXPECT_FALSE(m_store->find(s::kChannelData, s::kConfigStamp).has_value()) << "the logger was reset";
    EXPECT_FALSE(m_store->find(s::kDownload, s::kNew).has_value());
}

// Killed after the outing got its name and before the logger was reset (the logger does not
// answer the configuration that resets it, and the program waits for it): the next start said
// nothing, and the next download of the outing the logger still held made a second file of it.
// Now the start says so, and the download finds the outing saved: one file, and the logger reset.
TEST_F(LogpullEndToEnd, AKillBeforeTheResetIsSaidAndTheNextDownloadMakesNoSecondFile) {
    startEmulator({"--fault", "stall", "--on-request", "F"});
    startLogpull();
    const auto outings = [&] {
        std::vector<fs::path> named;
        for (const fs::path& p : sampleFolder())
            if (p.extension() == ".DAT") named.push_back(p);
        return named;
    };
    ASSERT_TRUE(waitFor([&] { return outings().size() == 1u; }, 30000));
    const fs::path file = outings()[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_logpull.kill();
    ASSERT_TRUE(m_logpull.waitForFinished(10000));
    m_sim.terminate();
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    EXPECT_FALSE(m_store->find(s::kChannelData, s::kConfigStamp).has_value()) << "the logger was reset";
    fs::remove(m_dir / "messages.log");
    fs::remove(m_dir / "logger.sock");

    // The logger holds the same outing still.
    startEmulator();
    startLogpull();
    std::string messages;
    const auto said = [&](const std::string& text) {
        return waitFor(
            [&] {
                const auto log = readAll(m_dir / "messages.log");
                messages.assign(log.begin(), log.end());
                return messages.find(text) != std::string::npos;
            },
            20000);
    };
    EXPECT_TRUE(said("Logpull was ended during a download after it had saved the outing of LCU# 42 as " +
                     file.string() + ", before the logger was reset."))
        << messages;
    EXPECT_TRUE(said("This outing (LCU# 42, session 1, outing 1) was already saved as " + file.string() +
                     ": no second file was made."))
        << messages;
    EXPECT_TRUE(waitFor([&] { return m_store->getInt(s::kChannelData, s::kConfigStamp, 0) == 1; }, 10000));
    EXPECT_EQ(sampleFolder(), std::vector<fs::path>{file});
    EXPECT_EQ(fs::path(m_store->getString(s::kDownload, s::kFile, "")), file);
}

// The run command's download: the emulator holds the sample car's outing, and Logpull, on the
// sample install and its settings, downloads it. The outing data core opens the download as
// the sample outing: the same channels by name, the same driver, track and car, and the same
// values in every lap.
TEST_F(LogpullEndToEnd, TheSampleLoggersDownloadIsTheSampleOuting) {
    const fs::path home = m_dir / "sample-home";
    ASSERT_TRUE(sampledata::writeSampleInstall(home).ok());
    fs::create_directories(home / "Sample");  // as the run command makes it
    // The sample settings in place of the fixture's registration.
    ASSERT_TRUE(m_store->deleteSection(s::registrationSection(1)).ok());
    ASSERT_TRUE(sampledata::writeSampleSettings(*m_store, "").ok());
    const QString socket = QString::fromStdString((m_dir / "logger.sock").string());
    m_sim.start(QStringLiteral(LOGGERSIM_EXE), {"--socket", socket, "--sample-outing", "--quiet"});
    ASSERT_TRUE(m_sim.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir / "logger.sock"); }, 5000));
    startLogpull(home);
    ASSERT_TRUE(waitFor([&] { return m_store->getString(s::kDownload, s::kNew, "") == "TRUE"; }, 30000))
        << [&] {
               const auto log = readAll(m_dir / "messages.log");
               return std::string(log.begin(), log.end());
           }();
    const fs::path file = m_store->getString(s::kDownload, s::kFile, "");
    EXPECT_EQ(file.parent_path(), home / "Sample");
    EXPECT_EQ(currentLcu(), std::to_string(sampledata::kSampleLoggerSerial));

    struct Opened {
        analysis::core::AnalysisSession session;
        analysis::core::FolderRecord& folder() { return session.Folders[0]; }
        analysis::core::OutingRecord& outing() { return session.Folders[0].Outings[0]; }
    };
    auto open = [&](const fs::path& path, Opened& o) {
        o.session.SetupDirectory = (home / "Setup").string();
        analysis::core::OutingOpenServices services;
        const auto opened = analysis::core::OpenOutingFile(o.session, path.string(), services);
        ASSERT_TRUE(opened.Opened) << (opened.Messages.empty() ? "" : opened.Messages[0].Text);
    };
    auto downloaded = std::make_unique<Opened>();
    auto sample = std::make_unique<Opened>();
    ASSERT_NO_FATAL_FAILURE(open(file, *downloaded));
    ASSERT_NO_FATAL_FAILURE(open(home / "Data" / "SAMPLE01.DAT", *sample));
    const auto& got = downloaded->outing();
    const auto& want = sample->outing();
    EXPECT_EQ(platform::fetchText(got.Driver), "Sample Driver");
    EXPECT_EQ(platform::fetchText(got.Track), "Sample Circuit");
    EXPECT_EQ(platform::fetchText(got.Car), "Car 1");
    EXPECT_EQ(got.LoggerSerial, sampledata::kSampleLoggerSerial);
    EXPECT_EQ(got.LapCount, sampledata::SampleRun::kLaps);
    ASSERT_EQ(got.LoggedChannelCount, want.LoggedChannelCount);
    ASSERT_EQ(got.ChannelCount, want.ChannelCount);

    const std::vector<std::string> names{"Throttle", "Brake Press", "RPM", "System Speed",
                                         "Distance", "Lateral G",   "Gyro"};
    for (std::size_t k = 0; k < static_cast<std::size_t>(got.ChannelCount); ++k) {
        SCOPED_TRACE(platform::fetchText(want.Channels[k].ChannelName));
        if (k < names.size()) {
            EXPECT_EQ(platform::fetchText(got.Channels[k].ChannelName), names[k]);
        }
        EXPECT_EQ(platform::fetchText(got.Channels[k].ChannelName),
                  platform::fetchText(want.Channels[k].ChannelName));
        EXPECT_EQ(platform::fetchText(got.Channels[k].Units), platform::fetchText(want.Channels[k].Units));
        for (std::int16_t lap = 0; lap < got.LapCount; ++lap) {
            SCOPED_TRACE(testing::Message() << "lap " << lap);
            const auto channel = static_cast<std::int16_t>(k);
            analysis::core::GetChannelData(downloaded->folder(), 0, lap, channel);
            analysis::core::GetChannelData(sample->folder(), 0, lap, channel);
            const auto& served = downloaded->outing().Laps[static_cast<std::size_t>(lap)].Channels[k];
            const auto& expected = sample->outing().Laps[static_cast<std::size_t>(lap)].Channels[k];
            ASSERT_EQ(served.SamplesValid, analysis::core::kTrue);
            ASSERT_FALSE(expected.Samples.view().empty());
            const auto a = served.Samples.view();
            const auto b = expected.Samples.view();
            ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
        }
    }
    // Engine speed as the sample car turns it on a flying lap, about 8,000 to 11,800 rpm.
    analysis::core::GetChannelData(downloaded->folder(), 0, 1, 2);
    const auto rpm = downloaded->outing().Laps[1].Channels[2].Samples.view();
    const auto [lo, hi] = std::minmax_element(rpm.begin(), rpm.end());
    EXPECT_GE(*lo, 7500.0f);
    EXPECT_LE(*hi, 12000.0f);
}

}  // namespace
// A termination request (logout, kill) ends the program within seconds on a fresh home, while
// a message waits (the logger came on line, but there is no car file to load) and while idle;
// the close writes back the window's placement and the live value's "-1", and the settings
// stay whole.
TEST(LogpullProgram, ATerminationRequestEndsItWhileAMessageWaitsAndWhenIdle) {
    for (const bool withLogger : {true, false}) {
        SCOPED_TRACE(withLogger ? "a message waits" : "idle");
        test_support::ScratchDir dir;
        const std::string settingsPath = dir.file("settings.db");
        fs::create_directories(dir.file("home"));
        QProcess sim;
        test_support::ProgramProcess program(LOGPULL_EXE, dir.file("home"), settingsPath);
        if (withLogger) {
            sim.start(
                QStringLiteral(LOGGERSIM_EXE),
                {"--socket", QString::fromStdString(dir.file("logger.sock")), "--serial", "42", "--quiet"});
            ASSERT_TRUE(sim.waitForStarted(5000));
            ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(dir.file("logger.sock")); }, 5000));
            program.setEnv("QUORVANE_LOGGER_EMULATOR", QString::fromStdString(dir.file("logger.sock")));
        }
        ASSERT_TRUE(program.start());
        if (withLogger) {
            ASSERT_TRUE(program.waitForError("Could not load calibration data")) << program.errorText();
        } else {
            auto store = platform::SettingsStore::open(settingsPath);
            ASSERT_TRUE(store);
            ASSERT_TRUE(test_support::waitUntil(
                [&] { return store.value()->getString(s::kChannelData, s::kCurrentLcu, "") == "-1"; },
                20000));
        }
        EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
        sim.terminate();
        sim.waitForFinished(3000);

        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store);
        EXPECT_EQ(test_support::settingsIntegrity(settingsPath), "ok");
        EXPECT_EQ(store.value()->getInt(s::kSettings, s::kShowCmd, -5), 1);
        EXPECT_EQ(store.value()->getString(s::kChannelData, s::kChannelValue, "absent"), "-1");
    }
}

// Started while another program held the settings against readers, Logpull says that it starts
// on the defaults and saves nothing of them in this run. The other program lets go while it
// runs; its close then writes nothing of what it read as defaults: the user's window placement
// and every other row stay as stored. Its notices to other programs (the live value answer) are
// written as in any run.
TEST(LogpullProgram, ARunThatStartedOnTheDefaultsWritesNothingBackAtClose) {
    test_support::ScratchDir dir;
    const std::string settingsPath = dir.file("settings.db");
    const std::string log = dir.file("messages.log");
    fs::create_directories(dir.file("home"));
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store);
        for (const auto& [name, value] : {std::pair<const char*, int>{s::kShowCmd, 1},
                                          {"Top", 77},
                                          {"Left", 2},
                                          {"Bottom", 602},
                                          {"Right", 602}}) {
            ASSERT_TRUE(store.value()->saveInt(s::kSettings, name, value));
        }
    }
    const auto before = test_support::settingsRows(settingsPath);
    test_support::SettingsHolder holder(settingsPath, test_support::SettingsHolder::Hold::Everything);
    ASSERT_TRUE(holder.held());
    test_support::ProgramProcess program(LOGPULL_EXE, dir.file("home"), settingsPath);
    program.setEnv("QUORVANE_MESSAGE_LOG", QString::fromStdString(log));
    ASSERT_TRUE(program.start());
    const std::string said = "Logpull: The settings file " + settingsPath +
                             " is held by another program: the program starts with the default settings, "
                             "and settings are not saved in this run.";
    const auto logged = [&log] {
        std::ifstream in(log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(test_support::waitUntil([&] { return logged().find(said) != std::string::npos; }, 20000))
        << logged() << program.errorText();
    holder.release();
    EXPECT_TRUE(program.terminateAndWait(5000)) << program.errorText();
    auto expected = before;
    expected.push_back("Logpull\\ChannelData|ChannelValue|-1");
    EXPECT_EQ(test_support::settingsRows(settingsPath), expected);
}

// Unusual settings, as an ordinary user where a permission matters: a lock file that is not the
// user's is no second instance, a read-only store in a read-only folder is read as it stands,
// and a store another program holds against readers is waited for; each is said once, naming
// the file, and the program runs on until a termination request ends it.
TEST(LogpullProgram, StartsAndSaysSoWhenItsLockOrSettingsAreUnusual) {
    test_support::expectStartsAndSaysSoOnEachUnusualSetting(LOGPULL_EXE, "Logpull", "Logpull");
}

// Unattended, the message of a settings store that cannot be opened is logged, as every later
// one is, and the program ends: no box waits unseen for a user who is not there.
TEST(LogpullProgram, AnUnattendedRunLogsTheMessageOfSettingsItCannotOpenAndEnds) {
    test_support::expectUnattendedRunSaysAndEndsWhenTheSettingsCannotBeOpened(LOGPULL_EXE, "Logpull");
}

}  // namespace logpull
