#pragma once
// Helpers of the radio server's tests: a private folder with its own settings store, and a
// loopback receiver that waits a bounded time for each datagram.

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beamhub/udp_socket.h"
#include "platform/core/settings_store.h"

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

/// Writes "Telemetry\Multicast" so that datagrams go to one loopback port.
inline void sendToLoopback(platform::SettingsStore& store, std::uint16_t port) {
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Default", "Yes").ok());
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Address", "127.0.0.1").ok());
    EXPECT_TRUE(store.saveString("Telemetry\\Multicast", "Port", std::to_string(port)).ok());
}

}  // namespace beamhub::testing
