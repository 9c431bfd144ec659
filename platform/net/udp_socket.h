#pragma once
// An IPv4 UDP socket owned by one object: the radio server sends telemetry datagrams
// through it and each telemetry receiver listens on one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform::net {

/// IPv4 address and port, both in host byte order.
struct UdpEndpoint {
    std::uint32_t Address = 0;
    std::uint16_t Port = 0;
};

/// Parses a dotted IPv4 address; false for text that is no address.
bool ParseIpv4(const std::string& dotted, std::uint32_t& address);

class UdpSocket {
public:
    static platform::Result<UdpSocket> create();

    int fd() const { return m_fd.get(); }

    /// Binds to any local address; port 0 lets the system choose.
    platform::Status bindAny(std::uint16_t port);
    /// The locally bound port.
    std::uint16_t localPort() const;
    platform::Status setTypeOfService(int tos);
    platform::Status setBroadcast(bool on);
    /// Joins a multicast group (dotted address) on the default interface.
    platform::Status joinGroup(const std::string& group);

    /// Sends one datagram; gives the errno text on failure.
    platform::Status sendTo(std::span<const std::uint8_t> datagram, const UdpEndpoint& to);
    /// Receives one datagram without waiting; 0 bytes is a datagram of no bytes.
    platform::Result<std::size_t> receive(std::span<std::uint8_t> buffer, int& errorCode);

private:
    explicit UdpSocket(platform::UniqueFd fd) : m_fd(std::move(fd)) {}
    platform::UniqueFd m_fd;
};

}  // namespace platform::net
