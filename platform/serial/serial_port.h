#pragma once
// A serial port for reading, through POSIX termios. The radio receiver sends at the "Baud"
// setting with 8 data bits, no parity and 2 stop bits. A read can be cancelled from another
// thread, so the thread that reads the port can be stopped and joined.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

/// Device of a port setting: "1" (or "COM1") is the first serial port /dev/ttyS0, "2" the
/// second and so on; a value holding "/" is a device path and opens that path.
std::string SerialDevicePath(std::string_view portSetting);

class SerialPort {
public:
    /// Opens an existing device for reading only, for this process alone until it is closed.
    static Result<SerialPort> open(const std::string& devicePath);

    SerialPort(SerialPort&& other) noexcept = default;
    SerialPort& operator=(SerialPort&& other) noexcept;
    /// Frees the device for others again: a device that stays after the port is closed (a
    /// pseudo-terminal whose other side is open) would otherwise stay refused to every other
    /// opener but root.
    ~SerialPort();

    const std::string& devicePath() const { return m_path; }

    /// Sets the baud rate, 8 data bits, no parity, 2 stop bits and raw binary input; keeps
    /// the hardware flow control the port had. Reads wait until the bytes asked for arrived.
    Status configure(int baud);

    /// Reads exactly buffer.size() bytes, waiting as long as it takes. Fails with
    /// Disconnected when the device goes away or reports an error, with Refused when
    /// cancel() was called.
    Status readExact(std::span<std::uint8_t> buffer);

    /// Wakes a readExact() waiting on another thread; later reads fail at once too.
    void cancel();

private:
    void release();

    SerialPort(UniqueFd fd, UniqueFd wakeFd, std::string path)
        : m_fd(std::move(fd)), m_wakeFd(std::move(wakeFd)), m_path(std::move(path)) {}

    UniqueFd m_fd;
    UniqueFd m_wakeFd;  // eventfd signalled by cancel()
    std::string m_path;
};

}  // namespace platform
