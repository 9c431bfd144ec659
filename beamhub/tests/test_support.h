#pragma once
// Helpers of the radio server's tests: a private folder with its own settings store, and a
// loopback receiver that waits a bounded time for each datagram.

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beamhub/udp_socket.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"

namespace beamhub::testing {

class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "beamhub-test-XXXXXX").string();
        char* made = ::mkdtemp(templ.data());
        EXPECT_NE(made, nullptr);
        m_path = templ;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::unique_ptr<platform::SettingsStore> openStore(const TempDir& dir) {
    auto store = platform::SettingsStore::open((dir.path() / "settings.db").string());
    EXPECT_TRUE(store.ok()) << store.message();
    return std::move(*store);
}

/// A UDP socket on a free loopback port that collects datagrams.
class LoopbackListener {
public:
    LoopbackListener() {
        auto s = UdpSocket::create();
        EXPECT_TRUE(s.ok());
        m_socket.emplace(std::move(*s));
        EXPECT_TRUE(m_socket->bindAny(0).ok());
    }
    std::uint16_t port() const { return m_socket->localPort(); }

    /// The next datagram, or none when nothing arrives within the time-out.
    std::optional<std::vector<std::uint8_t>> next(int timeoutMs = 3000) {
        pollfd p{m_socket->fd(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        std::vector<std::uint8_t> buf(65536);
        int err = 0;
        auto n = m_socket->receive(buf, err);
        if (!n) return std::nullopt;
        buf.resize(*n);
        return buf;
    }

private:
    std::optional<UdpSocket> m_socket;
};

inline constexpr std::uint16_t kOneByte = 0x0400;
inline constexpr std::uint16_t kTwoBytes = 0x0800;
inline constexpr std::uint16_t kFourBytes = 0x1000;

inline shared::CarConfig emptyCar() {
    shared::CarConfig car;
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
    TempDir dir;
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
