#include "pipewell/tests/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <thread>

namespace pipewell::test {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

std::uint16_t boundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

}  // namespace

std::uint16_t freePort() {
    platform::UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in a = loopback(0);
    ::bind(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return boundPort(s.get());
}

platform::UniqueFd connectRaw(std::uint16_t port) {
    const auto until = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        platform::UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in a = loopback(port);
        if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
        if (std::chrono::steady_clock::now() > until) return {};
        std::this_thread::sleep_for(10ms);  // the listening thread is still setting up
    }
}

bool sendRaw(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> readRaw(int fd, std::size_t n, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> out;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (out.size() < n) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        std::uint8_t buf[4096];
        const ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

RawServer::RawServer() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in a = loopback(0);
    ::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::listen(m_socket.get(), 8);
    m_port = boundPort(m_socket.get());
}

platform::UniqueFd RawServer::accept() {
    pollfd p{m_socket.get(), POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return {};
    return platform::UniqueFd(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

HRESULT RecordingSink::OnConnectionAccepted(std::string_view ipaddr) {
    record(Event{Event::Kind::Accepted, std::string(ipaddr), 0, {}, false});
    return platform::com::S_OK;
}

HRESULT RecordingSink::OnConnectionClosed(std::string_view reason_msg, std::int32_t reason_code) {
    record(Event{Event::Kind::Closed, std::string(reason_msg), reason_code, {}, false});
    return platform::com::S_OK;
}

HRESULT RecordingSink::OnDataReceived(std::span<std::uint8_t> data, std::string_view tag) {
    record(Event{Event::Kind::Data, std::string(tag), 0, {data.begin(), data.end()}, false});
    return platform::com::S_OK;
}

void RecordingSink::record(Event e) {
    if (m_listener) {
        VARIANT_BOOL connected = platform::com::VARIANT_FALSE;
        m_listener->get_IsConnected(&connected);
        e.connectedDuring = connected != platform::com::VARIANT_FALSE;
    }
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
    }
    m_changed.notify_all();
    afterEvent(e);
}

std::vector<Event> RecordingSink::waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
    return m_events;
}

std::vector<Event> RecordingSink::events() {
    std::lock_guard lock(m_mutex);
    return m_events;
}

}  // namespace pipewell::test
