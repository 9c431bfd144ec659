#pragma once
// Blocking stream-socket helpers with a time-out, shared by the emulator back-end and the
// emulator's own server.

#include <sys/un.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform::usb {

/// The address of a local socket path; none when the path is empty or too long for it.
std::optional<sockaddr_un> localAddress(const std::string& path);
/// Connects a stream socket to a local socket path.
Result<UniqueFd> connectLocal(const std::string& path);
/// Reads exactly buffer.size() bytes; a closed peer or the time-out is a failure.
Status readFull(int fd, std::span<std::uint8_t> buffer, int timeoutMs);
/// Writes the whole buffer; a closed peer or the time-out is a failure.
Status writeFull(int fd, std::span<const std::uint8_t> buffer, int timeoutMs);

}  // namespace platform::usb
