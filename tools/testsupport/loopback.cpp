/*
 * Gives tests IPv4 sockets on the loopback address, on ports the kernel picks. boundSocket()
 * serves the free-port functions, UdpReceiver and TcpServer, and the port those two report is what
 * UdpSender and connectTcp() take. readable() goes before the receiving calls and the accept, so
 * that a silent peer ends in a time-out and not in a test that hangs.
 */
#include "tools/testsupport/loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace test_support {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A socket of the type bound to a free loopback port, and that port.
platform::UniqueFd boundSocket(int type, std::uint16_t& port) {
    platform::UniqueFd s(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    // Port 0 lets the kernel choose a free port; getsockname below reads which one it chose.
    const sockaddr_in a = loopback(0);
    ::bind(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(s.get(), reinterpret_cast<sockaddr*>(&bound), &len);
    port = ntohs(bound.sin_port);
    return s;
}

// Also true when the peer hung up or the socket has an error, so the read that follows may still
// give 0 or -1.
bool readable(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

}  // namespace

std::uint16_t freeUdpPort() {
    std::uint16_t port = 0;
    // The returned socket is dropped at the end of this statement, which frees the port for the
    // caller to bind.
    boundSocket(SOCK_DGRAM, port);
    return port;
}

std::uint16_t freeTcpPort() {
    std::uint16_t port = 0;
    boundSocket(SOCK_STREAM, port);
    return port;
}

UdpReceiver::UdpReceiver() { m_socket = boundSocket(SOCK_DGRAM, m_port); }

std::optional<std::vector<std::uint8_t>> UdpReceiver::next(int timeoutMs) {
    if (!readable(m_socket.get(), std::chrono::milliseconds(timeoutMs))) return std::nullopt;
    // Larger than any UDP datagram over IPv4, so none is cut. An empty datagram gives an empty
    // vector, which differs from the nullopt of a time-out.
    std::vector<std::uint8_t> buf(65536);
    const ssize_t n = ::recv(m_socket.get(), buf.data(), buf.size(), 0);
    if (n < 0) return std::nullopt;
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

UdpSender::UdpSender(std::uint16_t port)
    : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), m_port(port) {}

void UdpSender::send(const std::vector<std::uint8_t>& datagram) {
    const sockaddr_in a = loopback(m_port);
    const ssize_t n = ::sendto(m_socket.get(), datagram.data(), datagram.size(), 0,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    EXPECT_EQ(n, static_cast<ssize_t>(datagram.size())) << "datagram to port " << m_port << " not sent";
}

platform::UniqueFd connectTcp(std::uint16_t port) {
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        // Each try takes a new socket, because the state of a socket after a failed connect is not
        // specified.
        platform::UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in a = loopback(port);
        if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
        if (std::chrono::steady_clock::now() > until) return {};
        std::this_thread::sleep_for(10ms);  // the listening thread is still setting up
    }
}

bool sendAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that
        // would end the test program. A send may take only part: if 4000 of 10000 bytes went, the
        // next round starts at byte 4000.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> readUpTo(int fd, std::size_t n, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> out;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (out.size() < n) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(fd, left)) break;
        std::uint8_t buf[4096];
        // Never asks for more than is still missing, so bytes after the n-th stay in the socket
        // for the next call. For n = 5000 a full first read takes 4096 and the next at most 904.
        const ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

TcpServer::TcpServer() {
    m_socket = boundSocket(SOCK_STREAM, m_port);
    ::listen(m_socket.get(), 8);
}

platform::UniqueFd TcpServer::accept() {
    using namespace std::chrono_literals;
    if (!readable(m_socket.get(), 2000ms)) return {};
    return platform::UniqueFd(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

}  // namespace test_support
