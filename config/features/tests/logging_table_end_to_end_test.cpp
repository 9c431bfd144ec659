// A logging table changed in the configuration program reaches the next download: on the
// sample install, config's "Logging Table" adds a channel, the real Logpull downloads the
// logger emulator's outing and sends the car's configuration after it, the emulator logs its
// next outing on that configuration, and the next download, opened by the analysis program's
// outing data core, holds the new channel at its rate.

#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "analysis/core/outing_open.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/frmLogTable.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "logpull/logpull_settings.h"
#include "config/features/logging_table.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
namespace s = logpull::settings;

constexpr std::uint8_t kRate200 = 2;  // the rate code of 200 samples a second

shared::CarConfig carOne(const fs::path& setup) {
    auto bytes = platform::readFile(shared::carFilePath(setup.string(), 1).string());
    EXPECT_TRUE(bytes.ok());
    return shared::CarConfig::fromBytes(*bytes).value();
}

TEST(LoggingTableEndToEnd, AChannelAddedInConfigIsInTheNextDownloadAtItsRate) {
    test_support::guiApp();
    platform::ui::ScopedMessageHandler messages;
    test_support::ScratchDir scratch;
    const fs::path home = scratch.path() / "home";
    const std::string settingsPath = (scratch.path() / "settings.db").string();
    ASSERT_TRUE(sampledata::writeSampleInstall(home).ok());
    // The install folder of the programs: config finds the suite's help there.
    const std::string previousHome = platform::installRoot();
    ::setenv("QUORVANE_HOME", home.c_str(), 1);
    struct Restore {
        std::string home;
        ~Restore() { ::setenv("QUORVANE_HOME", home.c_str(), 1); }
    } restore{previousHome};
    fs::create_directories(home / "Sample");  // as the run command makes it
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store);
        ASSERT_TRUE(sampledata::writeSampleSettings(*store.value(), "").ok());
        ASSERT_TRUE(store.value()->saveInt(s::kSettings, s::kAutoDownload, 1));
        for (const char* name : {"Setup", "Data", "Track", "Reports", "Libs", "Math", "Hex"}) {
            fs::create_directories(home / name);
        }
        ASSERT_TRUE(store.value()->saveString("Paths", "SetupDirectory", (home / "Setup").string()));
        ASSERT_TRUE(store.value()->saveString("Paths", "DataDirectory", (home / "Data").string()));
    }

    // Config: car 1's "Logging Table" from the menu, a channel the car does not log yet turned
    // on at 200 a second, then OK.
    const shared::CarConfig before = carOne(home / "Setup");
    std::int16_t added = -1;
    {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store);
        config::frmMDIForm main(std::move(store.value()));
        ASSERT_TRUE(main.start());
        main.runDialog = [&](QDialog& dialog) {
            auto* window = dynamic_cast<config::features::ui::frmLogTable*>(&dialog);
            if (!window) return static_cast<int>(QDialog::Rejected);
            const auto logged = [&](std::int16_t id) {
                for (std::int16_t k = 0; k < before.LoggingTableCount; ++k)
                    if (before.LoggingTable[static_cast<std::size_t>(k)].ChannelId == id) return true;
                return false;
            };
            for (int row = 0; row < window->list()->topLevelItemCount() && added < 0; ++row) {
                const int id = window->list()->tagOf(row);
                const auto channel = static_cast<std::int16_t>(id);
                if (id >= 0 && id < 64 && !logged(channel) &&
                    config::features::loggingRateAllowed(channel, kRate200, before))
                    added = channel;
            }
            if (added < 0) return static_cast<int>(QDialog::Rejected);
            window->list()->selectTag(added);
            window->applyRate(kRate200);
            window->cmdOK_Click();
            return window->result();
        };
        QAction* entry = main.findChild<QAction*>("mnuLogTable");
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        main.close();
    }
    for (const auto& m : messages.requests())
        ADD_FAILURE() << "config said " << m.title.toStdString() << ": " << m.text.toStdString();
    ASSERT_GE(added, 0) << "no analog channel to add at 200 a second";
    const shared::CarConfig changed = carOne(home / "Setup");
    const auto* entry =
        std::find_if(changed.LoggingTable.begin(), changed.LoggingTable.begin() + changed.LoggingTableCount,
                     [&](const shared::LoggingTableEntry& e) { return e.ChannelId == added; });
    ASSERT_NE(entry, changed.LoggingTable.begin() + changed.LoggingTableCount) << "the car file holds it";
    EXPECT_EQ(entry->RateCode, kRate200);

    // The logger emulator holds the sample outing and logs its next outing on each
    // configuration it receives; Logpull downloads and then sends car 1's configuration.
    QProcess emulator;
    const QString socket = QString::fromStdString((scratch.path() / "logger.sock").string());
    emulator.start(QStringLiteral(LOGGERSIM_EXE),
                   {"--socket", socket, "--sample-outing", "--log-after-config", "--quiet"});
    ASSERT_TRUE(emulator.waitForStarted(5000));
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(socket.toStdString()); }, 5000));
    auto settings = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(settings);
    platform::SettingsStore& store = *settings.value();
    const auto download = [&](const std::string& previous) -> std::string {
        (void)store.deleteValue(s::kDownload, s::kNew);
        const std::int32_t stamp = store.getInt(s::kChannelData, s::kConfigStamp, 0);
        test_support::ProgramProcess logpull(LOGPULL_EXE, home.string(), settingsPath);
        logpull.setEnv("QUORVANE_LOGGER_EMULATOR", socket);
        EXPECT_TRUE(logpull.start());
        const bool downloaded = test_support::waitUntil(
            [&] {
                return store.getString(s::kDownload, s::kNew, "") == "TRUE" &&
                       store.getString(s::kDownload, s::kFile, "") != previous;
            },
            40000);
        EXPECT_TRUE(downloaded) << logpull.errorText();
        const std::string file = store.getString(s::kDownload, s::kFile, "");
        // The configuration follows the download.
        EXPECT_TRUE(test_support::waitUntil(
            [&] { return store.getInt(s::kChannelData, s::kConfigStamp, 0) == stamp + 1; }, 10000))
            << logpull.errorText();
        EXPECT_TRUE(logpull.terminateAndWait(10000)) << logpull.errorText();
        return downloaded ? file : std::string();
    };
    const std::string first = download("");
    ASSERT_FALSE(first.empty());
    const std::string second = download(first);
    ASSERT_FALSE(second.empty());
    emulator.terminate();
    emulator.waitForFinished(3000);

    // The analysis program's data core opens the second download: the new channel is there,
    // at 200 samples a second, and the channels the car logged before are there too.
    analysis::core::AnalysisSession session;
    session.SetupDirectory = (home / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto opened = analysis::core::OpenOutingFile(session, second, services);
    ASSERT_TRUE(opened.Opened) << (opened.Messages.empty() ? "" : opened.Messages[0].Text);
    const analysis::core::OutingRecord& outing = session.Folders[0].Outings[0];
    EXPECT_EQ(outing.LoggedChannelCount, changed.LoggingTableCount);
    const analysis::core::ChannelRecord* found = nullptr;
    for (std::int16_t c = 0; c < outing.LoggedChannelCount; ++c) {
        if (outing.Channels[static_cast<std::size_t>(c)].ChannelId == added)
            found = &outing.Channels[static_cast<std::size_t>(c)];
    }
    ASSERT_NE(found, nullptr) << "channel " << added << " in the next download";
    EXPECT_FLOAT_EQ(found->SampleRate, 0.2f) << "200 samples a second";
    EXPECT_GT(outing.LapCount, 1);
}

}  // namespace
