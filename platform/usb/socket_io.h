#pragma once
// Blocking stream-socket helpers with a time-out, shared by the emulator back-end and the
// emulator's own server.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/result.h"

namespace platform::usb {

/// Owns one socket descriptor.
class SocketFd {
public:
    SocketFd() = default;
    explicit SocketFd(int fd) : m_fd(fd) {}
    ~SocketFd() { reset(); }
    SocketFd(SocketFd&& other) noexcept : m_fd(other.release()) {}
    SocketFd& operator=(SocketFd&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    SocketFd(const SocketFd&) = delete;
    SocketFd& operator=(const SocketFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

/// Connects a stream socket to a local socket path.
Result<SocketFd> connectLocal(const std::string& path);
/// Reads exactly buffer.size() bytes; a closed peer or the time-out is a failure.
Status readFull(int fd, std::span<std::uint8_t> buffer, int timeoutMs);
/// Writes the whole buffer; a closed peer or the time-out is a failure.
Status writeFull(int fd, std::span<const std::uint8_t> buffer, int timeoutMs);

}  // namespace platform::usb
