/*
 * Connects to a local stream socket and moves whole buffers over it. readFull() and writeFull()
 * loop until the buffer is done, since a stream may pass on any part of it at a time, and wait in
 * waitReady() before each piece. The time-out therefore applies to each wait, not to the buffer as
 * a whole.
 */
#include "platform/usb/socket_io.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::usb {

std::optional<sockaddr_un> localAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path and its closing zero byte must both fit, so a path exactly as long as sun_path is
    // refused.
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) return std::nullopt;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

Result<UniqueFd> connectLocal(const std::string& path) {
    const auto addr = localAddress(path);
    if (!addr) {
        return Result<UniqueFd>::fail(ErrorCode::OutOfRange, "Unusable emulator socket path: " + path);
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return Result<UniqueFd>::fail(ErrorCode::Io, std::strerror(errno));
    }
    // Whatever the reason, a failed connect is reported as NotFound, as a USB search without a
    // logger is.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0) {
        return Result<UniqueFd>::fail(ErrorCode::NotFound, std::strerror(errno));
    }
    return fd;
}

namespace {

// Waits until the descriptor is ready for `events`; false on time-out or error.
Status waitReady(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        // Also reached when poll reports a hang-up or an error; the recv or send that follows then
        // gives the actual reason.
        if (n > 0) {
            return {};
        }
        if (n == 0) {
            return Status::fail(ErrorCode::Timeout, "The logger did not answer in time.");
        }
        // A wait broken by a signal is started again.
        if (errno != EINTR) {
            return Status::fail(ErrorCode::Io, std::strerror(errno));
        }
    }
}

}  // namespace

Status readFull(int fd, std::span<std::uint8_t> buffer, int timeoutMs) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        if (auto ready = waitReady(fd, POLLIN, timeoutMs); !ready) {
            return ready;
        }
        const ssize_t n = ::recv(fd, buffer.data() + done, buffer.size() - done, 0);
        // Zero can only mean that the peer closed, because the loop never asks for zero bytes.
        if (n == 0) {
            return Status::fail(ErrorCode::Disconnected, "The logger was disconnected.");
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return Status::fail(ErrorCode::Io, std::strerror(errno));
        }
        // If 5 of 12 bytes arrive, the next round asks for 7 at offset 5.
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status writeFull(int fd, std::span<const std::uint8_t> buffer, int timeoutMs) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        if (auto ready = waitReady(fd, POLLOUT, timeoutMs); !ready) {
            return ready;
        }
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which by default
        // ends the process; with it the call fails with EPIPE, handled below.
        const ssize_t n = ::send(fd, buffer.data() + done, buffer.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            if (errno == EPIPE || errno == ECONNRESET) {
                return Status::fail(ErrorCode::Disconnected, "The logger was disconnected.");
            }
            return Status::fail(ErrorCode::Io, std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace platform::usb
