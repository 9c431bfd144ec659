#pragma once
// The master side of a pseudo-terminal: what a radio receiver would put on the line is
// written here and read from the slave device as from a serial port.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

class PseudoTerminal {
public:
    static Result<PseudoTerminal> open();

    /// Path of the slave device, e.g. /dev/pts/5.
    const std::string& slavePath() const { return m_slavePath; }
    /// Writes all bytes to the line.
    Status write(std::span<const std::uint8_t> bytes);
    /// Hangs up: readers of the slave get an error.
    void close() { m_fd.reset(); }

private:
    PseudoTerminal(UniqueFd fd, std::string slavePath)
        : m_fd(std::move(fd)), m_slavePath(std::move(slavePath)) {}
    UniqueFd m_fd;
    std::string m_slavePath;
};

}  // namespace platform
