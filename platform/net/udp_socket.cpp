/*
 * Wraps the socket calls for one IPv4 UDP socket and turns their failures into Status or Result
 * values that carry the errno text. A socket comes from create; a receiver then binds it and may
 * join a group, while a sender can call sendTo directly. Endpoints stay in host byte order up to
 * toSockaddr, which converts them for the kernel.
 */
#include "platform/net/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {
namespace {

// Reads errno itself, so it has to run straight after the failing call.
platform::Status errnoStatus(const char* what) {
    return platform::Status::fail(platform::ErrorCode::Io, std::string(what) + ": " + std::strerror(errno));
}

sockaddr_in toSockaddr(const UdpEndpoint& ep) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(ep.Address);
    sa.sin_port = htons(ep.Port);
    return sa;
}

}  // namespace

bool ParseIpv4(const std::string& dotted, std::uint32_t& address) {
    in_addr a{};
    // Text that doesn't parse leaves the caller's address as it was.
    if (inet_pton(AF_INET, dotted.c_str(), &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

platform::Result<UdpSocket> UdpSocket::create() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errnoStatus("socket").error();
    return UdpSocket(platform::UniqueFd(fd));
}

platform::Status UdpSocket::bindAny(std::uint16_t port) {
    sockaddr_in sa = toSockaddr(UdpEndpoint{INADDR_ANY, port});
    if (::bind(fd(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) return errnoStatus("bind");
    return {};
}

// After bindAny(0) this is how to learn the port the system chose. A result of 0 means that the
// query failed or that no port is bound yet.
std::uint16_t UdpSocket::localPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

platform::Status UdpSocket::setTypeOfService(int tos) {
    if (::setsockopt(fd(), IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0) return errnoStatus("IP_TOS");
    return {};
}

platform::Status UdpSocket::setBroadcast(bool on) {
    int v = on ? 1 : 0;
    if (::setsockopt(fd(), SOL_SOCKET, SO_BROADCAST, &v, sizeof v) != 0) return errnoStatus("SO_BROADCAST");
    return {};
}

platform::Status UdpSocket::joinGroup(const std::string& group) {
    ip_mreq mreq{};
    // This checks the form of the address alone. A well-formed address outside the multicast range
    // is refused by setsockopt below and reported as an Io failure.
    if (inet_pton(AF_INET, group.c_str(), &mreq.imr_multiaddr) != 1) {
        return platform::Status::fail(platform::ErrorCode::BadFormat, "not a group address: " + group);
    }
    mreq.imr_interface.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(fd(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
        return errnoStatus("IP_ADD_MEMBERSHIP");
    }
    return {};
}

platform::Status UdpSocket::sendTo(std::span<const std::uint8_t> datagram, const UdpEndpoint& to) {
    sockaddr_in sa = toSockaddr(to);
    ssize_t n = ::sendto(fd(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (n < 0) return errnoStatus("sendto");
    return {};
}

// An empty queue also counts as a failure, with errorCode EAGAIN, so callers tell "nothing yet"
// from a real error by that value. A datagram longer than the buffer is cut to fit and its
// remainder is dropped.
platform::Result<std::size_t> UdpSocket::receive(std::span<std::uint8_t> buffer, int& errorCode) {
    errorCode = 0;
    ssize_t n = ::recv(fd(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0) {
        // Saved before errnoStatus builds its strings, because those calls may change errno.
        errorCode = errno;
        return errnoStatus("recv").error();
    }
    return static_cast<std::size_t>(n);
}

}  // namespace platform::net
