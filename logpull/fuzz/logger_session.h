#pragma once
// One session of the download program with a logger, as the fuzz target of the logger's USB
// replies runs it over any link: the poll, the logging check and clock, the LCU configuration
// texts, live values for the configuration program and a monitor window, then the download of
// the outing, which writes the data file and sends the car's configuration back. The seeds run
// the same session against the logger emulator and keep its replies, so the order of replies
// in a seed is the order the session asks for them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logpull/live_values.h"
#include "logpull/lcu_config.h"
#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/usb_device.h"
#include "platform/core/settings_store.h"
#include "tools/testdata/car_file_writer.h"

namespace logpull_fuzz {

/// The serial number of the logger whose car file the session's setup folder holds.
inline constexpr std::uint16_t kSerial = 1234;

class SilentPrompts final : public logpull::UserPrompts {
public:
    void message(const std::string&, logpull::MessageIcon) override {}
    bool askYesNo(const std::string&, logpull::DefaultAnswer) override { return true; }
};

class SilentProgress final : public logpull::DownloadProgress {
public:
    void open(int) override {}
    void step() override {}
    void close() override {}
    bool pumpMessages() override { return true; }
    bool stopRequested() const override { return false; }
};

/// A settings store in `folder` whose setup folder holds car 1 for the logger kSerial and
/// whose data folder takes the downloads.
inline std::unique_ptr<platform::SettingsStore> openSessionStore(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Setup");
    std::filesystem::create_directories(folder / "Data");
    auto opened = platform::SettingsStore::open((folder / "settings.db").string());
    if (!opened) return nullptr;
    auto store = std::move(opened.value());
    using namespace logpull::settings;
    if (!store->saveString(kPaths, kSetupDirectory, (folder / "Setup").string()) ||
        !store->saveString(kPaths, kDataDirectory, (folder / "Data").string()) ||
        !store->saveString(registrationSection(1), "Serial", std::to_string(kSerial)))
        return nullptr;
    return store;
}

/// Runs the session over a link; the store comes from openSessionStore. The car file and the
/// data folder are laid anew first, so every session starts alike.
inline void runSession(std::unique_ptr<platform::usb::UsbLink> link, platform::SettingsStore& store,
                       const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Data", ec))
        std::filesystem::remove(entry.path(), ec);
    (void)testdata::CarFileWriter().write(folder / "Setup" / "@LCU1.cal");

    logpull::CUsbDevice device(std::move(link));
    SilentPrompts prompts;
    device.Poll();
    if (!device.onLine()) return;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    device.GetClock(minutes, seconds);
    (void)logpull::ReadLcuConfiguration(device, prompts);
    (void)logpull::AnswerLiveValue(device, "12");
    std::vector<std::uint16_t> ids(20);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(3 + i);
    std::vector<std::uint32_t> samples;
    (void)logpull::RequestChannelSamples(device, ids, samples);

    device.Poll();
    SilentProgress progress;
    logpull::CarFile carRecord;
    std::string dataFile;
    logpull::DownloadOptions options;
    options.regionPauseMs = 0;
    (void)logpull::DownloadOuting(device, prompts, progress, store, carRecord, dataFile, options);
}

}  // namespace logpull_fuzz
