#pragma once
// Helpers of the radio server's tests: a settings store in a scratch folder, car and channel
// descriptor files, and settings that send datagrams to a loopback port.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/settings_store.h"
#include "shared/car_config.h"
#include "tools/testsupport/loopback.h"
#include "tools/testsupport/scratch_dir.h"

namespace beamhub::testing {

inline std::unique_ptr<platform::SettingsStore> openStore(const test_support::ScratchDir& dir) {
    auto store = platform::SettingsStore::open((dir.path() / "settings.db").string());
    EXPECT_TRUE(store.ok()) << store.message();
    return std::move(*store);
}

inline constexpr std::uint16_t kOneByte = 0x0400;
inline constexpr std::uint16_t kTwoBytes = 0x0800;
inline constexpr std::uint16_t kFourBytes = 0x1000;

inline shared::CarConfig emptyCar() {
    shared::CarConfig car;
    std::memcpy(car.FileMagic.data(), "ZAQ LCU         ", car.FileMagic.size());
    std::memcpy(car.FileVersion.data(), "8.0.22  ", car.FileVersion.size());
    for (auto& layout : car.TelemetryFrames) layout.fill(0xFFFF);
    for (auto& tag : car.TagIds) tag.fill(' ');
    return car;
}

inline void setTag(shared::CarConfig& car, int id, const char* tag) {
    car.TagIds[id].fill(' ');
    std::memcpy(car.TagIds[id].data(), tag, std::strlen(tag));
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Record {
    std::size_t index;
    const char* name;
    const char* units;
};

/// A channel descriptor file: 256-byte header, then 128-byte records with blank-padded name
/// (32) and units (16); records not listed are blank.
inline std::vector<std::uint8_t> descriptorFile(std::size_t records, const std::vector<Record>& named) {
    std::vector<std::uint8_t> bytes(256 + 128 * records, ' ');
    std::memcpy(bytes.data(), "ZAQ V8.0 DEF", 12);
    for (const auto& r : named) {
        std::memcpy(bytes.data() + 256 + 128 * r.index, r.name, std::strlen(r.name));
        std::memcpy(bytes.data() + 256 + 128 * r.index + 32, r.units, std::strlen(r.units));
    }
    return bytes;
}

/// A setup folder of its own with car files and a channel descriptor file.
struct SetupFolder {
    test_support::ScratchDir dir;
    std::string path() const { return dir.path().string(); }
    void car(int n, const shared::CarConfig& car) const {
        writeBytes(dir.path() / ("@LCU" + std::to_string(n) + ".cal"), car.toBytes());
    }
    void descriptors(const std::vector<std::uint8_t>& bytes) const {
        writeBytes(dir.path() / "CHANNEL.DSC", bytes);
    }
};

/// Writes "Telemetry\Multicast" so that datagrams go to one loopback port.
inline void sendToLoopback(platform::SettingsStore& store, std::uint16_t port) {
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Default", "Yes").ok());
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Address", "127.0.0.1").ok());
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Port", std::to_string(port)).ok());
}

}  // namespace beamhub::testing
