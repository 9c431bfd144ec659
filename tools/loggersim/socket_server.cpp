/*
 * Runs a server thread that accepts a client on a local socket, reads its requests one after
 * another, passes each to the logger and writes back the answer. An inner loop serves the client
 * and an outer loop accepts the next one; the inner loop's result tells the outer one whether to
 * go on listening or to take the socket away for a while. Waiting for input is done in short
 * polls, so that a stop request is noticed between them.
 */
#include "tools/loggersim/socket_server.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace loggersim {

using platform::ErrorCode;
using platform::Result;
using platform::UniqueFd;
namespace wire = platform::usb::wire;

namespace {

// The longest single wait before the stop token is looked at again.
constexpr int kPollMs = 50;
constexpr int kIoTimeoutMs = 10000;

// Waits for input on fd until it arrives (true) or the stop token is set (false).
bool waitInput(int fd, const std::stop_token& stop) {
    pollfd p{fd, POLLIN, 0};
    while (!stop.stop_requested()) {
        // A result of 0 is a timeout and leads back to the token. A positive one can also mean a
        // hang-up, which the caller finds out when it reads.
        const int n = ::poll(&p, 1, kPollMs);
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
    return false;
}

// Binds a listening socket at the path, replacing an old socket file.
Result<UniqueFd> listenAt(const std::string& path) {
    const auto addr = platform::usb::localAddress(path);
    if (!addr) {
        return Result<UniqueFd>::fail(ErrorCode::OutOfRange, "Socket path too long: " + path);
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return Result<UniqueFd>::fail(ErrorCode::Io, std::strerror(errno));
    }
    ::unlink(path.c_str());
    // bind fails when the path exists, hence the unlink before it. Up to about four clients can
    // queue while another is served.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0 ||
        ::listen(fd.get(), 4) != 0) {
        return Result<UniqueFd>::fail(ErrorCode::Io, path + ": " + std::strerror(errno));
    }
    return fd;
}

}  // namespace

// Binding happens on the caller's thread, so a failure is returned here and a client can connect
// as soon as this succeeds.
Result<std::unique_ptr<SocketServer>> SocketServer::start(Logger& logger, const std::string& path,
                                                          int replugDelayMs) {
    auto fd = listenAt(path);
    if (!fd) {
        return Result<std::unique_ptr<SocketServer>>::fail(fd.code(), fd.message());
    }
    return std::unique_ptr<SocketServer>(
        new SocketServer(logger, path, std::move(fd.value()), replugDelayMs));
}

SocketServer::SocketServer(Logger& logger, std::string path, UniqueFd listener, int replugDelayMs)
    : m_logger(logger), m_path(std::move(path)), m_listener(std::move(listener)),
      m_replugDelayMs(replugDelayMs) {
    // Started in the body, when the members that run() uses are already set.
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

// The thread is joined before the unlink; otherwise run() could bind the path again after its
// removal.
SocketServer::~SocketServer() {
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
    ::unlink(m_path.c_str());
}

void SocketServer::run(std::stop_token stop) {
    while (waitInput(m_listener.get(), stop)) {
        // A failed accept and a client that simply left are treated alike: the listener stays
        // open.
        UniqueFd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.valid() || serve(std::move(client), stop)) {
            continue;
        }
        // Unplugged: no socket until the replug delay has passed.
        m_listener.reset();
        ::unlink(m_path.c_str());
        // Waits in whole steps: 1000 ms takes 20 of them, 120 ms takes 3. After a stop request the
        // socket is still made anew, then the outer loop ends and the destructor removes the file.
        for (int waited = 0; waited < m_replugDelayMs && !stop.stop_requested(); waited += kPollMs) {
            ::poll(nullptr, 0, kPollMs);
        }
        auto fd = listenAt(m_path);
        if (!fd) return;
        m_listener = std::move(fd.value());
    }
}

// Owns the client, so each return closes the connection.
bool SocketServer::serve(UniqueFd client, const std::stop_token& stop) {
    const int fd = client.get();
    while (waitInput(fd, stop)) {
        std::array<std::uint8_t, wire::kRequestHeadSize> headBytes{};
        if (!platform::usb::readFull(fd, headBytes, kIoTimeoutMs)) return true;
        wire::RequestHead head;
        if (!wire::decodeRequestHead(headBytes, head)) return true;  // garbled: drop the client
        std::vector<std::uint8_t> payload;
        // A control request carries data from the client when bit 7 of its type is clear. That
        // data must be read here, or its bytes would be taken for the next request head.
        const bool carriesData =
            head.operation == wire::Operation::BulkWrite ||
            (head.operation == wire::Operation::Control && (head.requestType & 0x80) == 0);
        if (carriesData) {
            payload.resize(head.length);
            if (!platform::usb::readFull(fd, payload, kIoTimeoutMs)) return true;
        }
        const Answer answer = m_logger.handle(head, payload);
        switch (answer.outcome) {
        case Outcome::Done:
        // A short read has no status of its own: it goes out as a success with whatever data the
        // logger gave.
        case Outcome::ShortRead:
            if (!platform::usb::writeFull(fd, wire::encodeAnswer(0, answer.data), kIoTimeoutMs)) return true;
            break;
        case Outcome::Refused:
            if (!platform::usb::writeFull(fd, wire::encodeAnswer(1, {}), kIoTimeoutMs)) return true;
            break;
        case Outcome::Stall: break;  // no answer; the client gives up and hangs up
        case Outcome::Disconnect: return false;
        }
    }
    return true;
}

}  // namespace loggersim
