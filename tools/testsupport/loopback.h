#pragma once
// Loopback UDP and TCP sockets for network tests (test support, see scratch_dir.h for the
// rest). Everything stays on 127.0.0.1 and every wait is bounded.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/file_util.h"

namespace test_support {

/// A UDP port on 127.0.0.1 that was free a moment ago.
std::uint16_t freeUdpPort();
/// A TCP port on 127.0.0.1 that was free a moment ago.
std::uint16_t freeTcpPort();

/// A UDP socket bound to a free loopback port that collects datagrams.
class UdpReceiver {
public:
    UdpReceiver();
    std::uint16_t port() const { return m_port; }
    /// The next datagram, or none when nothing arrives within the time-out.
    std::optional<std::vector<std::uint8_t>> next(int timeoutMs = 3000);

private:
    platform::UniqueFd m_socket;
    std::uint16_t m_port = 0;
};

/// Sends datagrams to one loopback port.
class UdpSender {
public:
    explicit UdpSender(std::uint16_t port);
    /// Sends one datagram; a datagram not sent whole fails the running test.
    void send(const std::vector<std::uint8_t>& datagram);

private:
    platform::UniqueFd m_socket;
    std::uint16_t m_port;
};

/// A blocking TCP client socket connected to 127.0.0.1:port; retries for up to 2 s while the
/// port is not yet listening. Invalid when it never connects.
platform::UniqueFd connectTcp(std::uint16_t port);

/// Sends all bytes; false when the connection broke.
bool sendAll(int fd, std::span<const std::uint8_t> bytes);

/// Reads until n bytes came, the peer closed or the time-out passed; returns what came.
std::vector<std::uint8_t> readUpTo(int fd, std::size_t n,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(2));

/// A listening TCP socket on a free loopback port.
class TcpServer {
public:
    TcpServer();
    std::uint16_t port() const { return m_port; }
    /// The next client connection, or an invalid socket after 2 s.
    platform::UniqueFd accept();

private:
    platform::UniqueFd m_socket;
    std::uint16_t m_port = 0;
};

}  // namespace test_support
