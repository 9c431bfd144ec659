/*
 * Opens the master side of a pseudo-terminal, finds the slave's path and writes bytes for a reader
 * of that slave. The object returned by open owns the master descriptor, and closing it is what
 * hangs up the line.
 */
#include "platform/serial/pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

Result<PseudoTerminal> PseudoTerminal::open() {
    UniqueFd fd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd) return Status::fail(ErrorCode::Io, std::string("posix_openpt: ") + std::strerror(errno)).error();
    char name[128] = {};
    // The slave can't be opened until it is granted and unlocked, so both come before its path is
    // handed out.
    if (::grantpt(fd.get()) != 0 || ::unlockpt(fd.get()) != 0 ||
        ::ptsname_r(fd.get(), name, sizeof name) != 0) {
        return Status::fail(ErrorCode::Io, std::string("pseudo-terminal: ") + std::strerror(errno)).error();
    }
    // The master side passes bytes unchanged.
    termios tio{};
    if (::tcgetattr(fd.get(), &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd.get(), TCSANOW, &tio);
    }
    return PseudoTerminal(std::move(fd), name);
}

Status PseudoTerminal::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    // A write may take fewer bytes than offered: if 4 of 10 are accepted, the next call starts at
    // offset 4 with 6 left. EINTR and EAGAIN retry from the same offset.
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return Status::fail(ErrorCode::Io, std::string("write: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace platform
