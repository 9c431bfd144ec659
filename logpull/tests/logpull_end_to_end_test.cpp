// The real Logpull program against the emulator program, offscreen, with a private settings
// store and install folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "analysis/core/logger_data_file.h"
#include "logpull/logpull_settings.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "tools/loggersim/logger.h"

namespace logpull {
namespace {

namespace fs = std::filesystem;
namespace s = logpull::settings;

const char* kTable = "3:3:2,64:6:4,200:4:4";
const std::array<std::array<std::uint16_t, 3>, 3> kEntries{{{3, 3, 2}, {64, 6, 4}, {200, 4, 4}}};
constexpr std::uint32_t kLoggedMs = 3000;


std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LogpullEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("lp-e2e-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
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
        const auto car = record.toBytes();
        std::ofstream(m_dir / "home" / "Setup" / "@LCU1.cal", std::ios::binary)
            .write(reinterpret_cast<const char*>(car.data()), static_cast<std::streamsize>(car.size()));
        std::ofstream(m_dir / "home" / "Setup" / "CHANNEL.DSC", std::ios::binary) << std::string(256, ' ');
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
        fs::remove_all(m_dir);
    }

    void startEmulator(const QStringList& extra = {}) {
        const QString socket = QString::fromStdString((m_dir / "logger.sock").string());
        QStringList args{"--socket", socket, "--serial", "42", "--table", kTable, "--log-ms",
                         QString::number(kLoggedMs), "--beacons", "1000,2000", "--quiet"};
        m_sim.start(QStringLiteral(LOGGERSIM_EXE), args + extra);
        ASSERT_TRUE(m_sim.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return fs::exists(m_dir / "logger.sock"); }, 5000));
    }

    void startLogpull() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVANE_HOME", QString::fromStdString((m_dir / "home").string()));
        env.insert("QUORVANE_SETTINGS", QString::fromStdString((m_dir / "settings.db").string()));
        env.insert("QUORVANE_LOGGER_EMULATOR", QString::fromStdString((m_dir / "logger.sock").string()));
        env.insert("QUORVANE_MESSAGE_LOG", QString::fromStdString((m_dir / "messages.log").string()));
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

    fs::path m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
    QProcess m_sim;
    QProcess m_logpull;
};

TEST_F(LogpullEndToEnd, DownloadsTheOutingAnnouncesItAndTheDataCoreReadsTheSamples) {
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

    const auto bytes = readAll(file);
    auto header = shared::CarConfig::fromBytes(bytes);
    ASSERT_TRUE(header) << header.message();
    EXPECT_EQ(header->LoggerSerial, 42);
    EXPECT_EQ(header->BeaconCount, 2);
    EXPECT_EQ(header->LoggedTime, static_cast<std::int32_t>(kLoggedMs));
    auto layout = analysis::core::ComputeBlockLayout(*header);
    ASSERT_TRUE(layout) << layout.message();
    ASSERT_EQ(layout->Blocks.size(), kEntries.size());
    EXPECT_EQ(static_cast<std::size_t>(layout->SampleDataEnd - 1), bytes.size());
    for (std::size_t k = 0; k < kEntries.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& block = layout->Blocks[k];
        ASSERT_EQ(static_cast<std::size_t>(block.Length), logged[k].size());
        const auto raw = std::span(bytes).subspan(static_cast<std::size_t>(block.Position - 1),
                                                  static_cast<std::size_t>(block.Length));
        const auto encoding = analysis::core::EncodingOf(static_cast<std::int16_t>(kEntries[k][2]),
                                                   static_cast<std::int16_t>(kEntries[k][0]), false);
        const std::size_t count = raw.size() / analysis::core::EncodingSize(encoding);
        std::vector<double> served(count);
        std::vector<double> expected(count);
        analysis::core::DecodeSamples(encoding, raw, served);
        analysis::core::DecodeSamples(encoding, logged[k], expected);
        EXPECT_EQ(served, expected);
    }
}

TEST_F(LogpullEndToEnd, AFailureHalfWayLeavesNoFileAndTheProgramFindsTheLoggerAgain) {
    // Every read of sample memory past the first region's start fails by a disconnect.
    startEmulator({"--fault", "disconnect", "--fail-data-from", "20000"});
    startLogpull();
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "-1"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return currentLcu() == "42"; }, 20000));
    EXPECT_TRUE(sampleFolder().empty());
    EXPECT_FALSE(m_store->find(s::kDownload, s::kNew).has_value());
    EXPECT_EQ(m_logpull.state(), QProcess::Running);
    const auto log = readAll(m_dir / "messages.log");
    const std::string messages(log.begin(), log.end());
    EXPECT_NE(messages.find("Failed to read channel data"), std::string::npos);
}

}  // namespace
}  // namespace logpull
