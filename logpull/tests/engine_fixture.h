#pragma once
// A private settings store, setup and data folders, and an emulated logger behind the
// device, for the engine tests.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "logpull/logger_requests.h"
#include "logpull/logpull_settings.h"
#include "logpull/outing_download.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/settings_store.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/loggersim/logger.h"
#include "tools/testsupport/scratch_dir.h"

namespace logpull::test {

/// Records every message and answers questions from a queue (Yes when it is empty).
class RecordingPrompts : public UserPrompts {
public:
    void message(const std::string& text, MessageIcon icon) override {
        messages.push_back(text);
        icons.push_back(icon);
    }
    bool askYesNo(const std::string& text, DefaultAnswer byDefault) override {
        questions.push_back(text);
        defaults.push_back(byDefault);
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::string> messages;
    std::vector<MessageIcon> icons;
    std::vector<std::string> questions;
    std::vector<DefaultAnswer> defaults;
    std::deque<bool> answers;
};

/// Progress that counts steps and can press Stop after a number of steps.
class FakeProgress : public DownloadProgress {
public:
    void open(int n) override {
        count = n;
        stop = false;
    }
    void step() override {
        ++steps;
        if (stopAfter > 0 && steps >= stopAfter) stop = true;
    }
    void close() override { closed = true; }
    bool pumpMessages() override {
        if (onPump) onPump();
        return true;
    }
    bool stopRequested() const override { return stop; }

    std::function<void()> onPump;
    int count = -1;
    int steps = 0;
    int stopAfter = 0;
    bool stop = false;
    bool closed = false;
};

// The link to the emulated logger, calling `before` ahead of each control request sent.
class WatchedLink final : public platform::usb::UsbLink {
public:
    WatchedLink(loggersim::Logger& logger, std::function<void(char request)> before)
        : m_link(logger), m_before(std::move(before)) {}

    platform::Status open() override { return m_link.open(); }
    void close() override { m_link.close(); }
    bool isOpen() const override { return m_link.isOpen(); }
    platform::Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> data) override {
        return m_link.controlIn(request, value, index, data);
    }
    platform::Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<const std::uint8_t> data) override {
        m_before(static_cast<char>(request));
        return m_link.controlOut(request, value, index, data);
    }
    platform::Status bulkRead(std::span<std::uint8_t> buffer) override { return m_link.bulkRead(buffer); }
    platform::Status bulkWrite(std::span<const std::uint8_t> buffer) override {
        return m_link.bulkWrite(buffer);
    }

private:
    loggersim::InProcessLink m_link;
    std::function<void(char)> m_before;
};

/// Sets the entries (rate index, bytes per sample) of a logging table into a record.
inline void setTable(shared::CarConfig& record,
                     const std::vector<std::pair<std::uint8_t, std::uint8_t>>& entries) {
    record.LoggingTableCount = static_cast<std::int16_t>(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        record.LoggingTable[k].ChannelId = static_cast<std::int16_t>(3 + k);
        record.LoggingTable[k].RateCode = entries[k].first;
        record.LoggingTable[k].SampleBytes = entries[k].second;
    }
}

/// Changes fields of an emulated logger's header page.
inline void editHeader(loggersim::Logger& logger, const std::function<void(shared::CarConfig&)>& change) {
    shared::CarConfig header = logger.headerCopy();
    change(header);
    logger.writeHeader(0, header.toBytes());
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Setup");
        std::filesystem::create_directories(dir / "Data");
        auto opened = platform::SettingsStore::open((dir / "settings.db").string());
        ASSERT_TRUE(opened) << opened.message();
        store = std::move(opened.value());
        ASSERT_TRUE(store->saveString(settings::kPaths, settings::kSetupDirectory, (dir / "Setup").string()));
        ASSERT_TRUE(store->saveString(settings::kPaths, settings::kDataDirectory, (dir / "Data").string()));
        device = std::make_unique<CUsbDevice>(std::make_unique<loggersim::InProcessLink>(logger));
    }
    void TearDown() override {
        device.reset();
        store.reset();
    }

    /// Writes a car file for car n, with the heading and version config gives every car file.
    void writeCarFile(int n, const shared::CarConfig& record) {
        const auto bytes = testdata::stampedAsCarFile(record).toBytes();
        std::ofstream out(dir / "Setup" / ("@LCU" + std::to_string(n) + ".cal"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// The logger holds one outing of 2000 frames of three channels (rates 3, 6 and 9), and car 1's
    /// file logs the same three: the outing a download test fetches. Gives what the logger logged.
    std::vector<std::vector<std::uint8_t>> logThreeChannelOuting() {
        const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 6, 4}, {5, 9, 2}}};
        logger.configureTable(table);
        const auto logged = logger.logOuting(2000);
        shared::CarConfig car{};
        setTable(car, {{3, 2}, {6, 4}, {9, 2}});
        writeCarFile(1, car);
        return logged;
    }
    /// Registers a logger serial number for car n.
    void registerSerial(int n, std::uint16_t serial) {
        ASSERT_TRUE(store->saveString(settings::registrationSection(n), "Serial", std::to_string(serial)));
    }
    void goOnLine() {
        device->Poll();
        ASSERT_TRUE(device->onLine());
        logger.clearRequests();
    }
    std::vector<std::filesystem::path> dataFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir / "Data")) files.push_back(e.path());
        return files;
    }

    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    loggersim::Logger logger{1234, 2};
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<CUsbDevice> device;
    RecordingPrompts prompts;
};

}  // namespace logpull::test
