/*
 * Opens a serial device for exclusive reading, sets it to raw binary mode and reads blocks of a
 * fixed size. The expected order is open, configure, then readExact, with SerialDevicePath
 * supplying the path from a setting. Each port also owns an eventfd that readExact polls beside
 * the device, which is how cancel on another thread ends a wait that has no timeout.
 */
#include "platform/serial/serial_port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

Status errnoStatus(ErrorCode code, const std::string& what) {
    return Status::fail(code, what + ": " + std::strerror(errno));
}

// Termios takes Bxxx constants instead of plain numbers. A rate missing from the table returns
// false and leaves speed untouched.
bool speedOf(int baud, speed_t& speed) {
    struct Entry {
        int baud;
        speed_t speed;
    };
    static constexpr Entry kSpeeds[] = {
        {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
        {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const auto& e : kSpeeds) {
        if (e.baud == baud) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SerialDevicePath(std::string_view portSetting) {
    if (portSetting.find('/') != std::string_view::npos) return std::string(portSetting);
    std::string_view digits = portSetting;
    if (digits.size() >= 3 && (digits.substr(0, 3) == "COM" || digits.substr(0, 3) == "com"))
        digits.remove_prefix(3);
    while (!digits.empty() && digits.back() == ':') digits.remove_suffix(1);
    // "COM3:" has become "3" by now and gives /dev/ttyS2, as port settings count from 1 and
    // devices from 0. Text that isn't a number makes atoi return 0, which is raised to 1 and so
    // means the first port.
    int n = std::atoi(std::string(digits).c_str());
    if (n < 1) n = 1;
    return "/dev/ttyS" + std::to_string(n - 1);
}

Result<SerialPort> SerialPort::open(const std::string& devicePath) {
    UniqueFd fd(::open(devicePath.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd) return errnoStatus(ErrorCode::NotFound, "open " + devicePath).error();
    // TIOCEXCL makes later opens of the device fail. ENOTTY is let through here, so a path that is
    // no terminal fails later, at tcgetattr in configure.
    if (::ioctl(fd.get(), TIOCEXCL) != 0 && errno != ENOTTY) {
        return errnoStatus(ErrorCode::Busy, "exclusive " + devicePath).error();
    }
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) return errnoStatus(ErrorCode::Internal, "eventfd").error();
    return SerialPort(std::move(fd), std::move(wake), devicePath);
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        // The old device has to give up its exclusive mode before its descriptor is replaced. The
        // self-assignment check keeps this from closing the port being assigned.
        release();
        m_fd = std::move(other.m_fd);
        m_wakeFd = std::move(other.m_wakeFd);
        m_path = std::move(other.m_path);
    }
    return *this;
}

SerialPort::~SerialPort() { release(); }

void SerialPort::release() {
    // Must come before the reset, since the ioctl needs the open descriptor.
    if (m_fd) (void)::ioctl(m_fd.get(), TIOCNXCL);
    m_fd.reset();
}

Status SerialPort::configure(int baud) {
    speed_t speed{};
    if (!speedOf(baud, speed))
        return Status::fail(ErrorCode::OutOfRange, "unsupported baud rate " + std::to_string(baud));
    termios tio{};
    if (::tcgetattr(m_fd.get(), &tio) != 0) return errnoStatus(ErrorCode::Io, "tcgetattr " + m_path);
    const tcflag_t hardwareFlow = tio.c_cflag & CRTSCTS;
    // Raw binary input: no line editing, echo, signals, character translation or XON/XOFF
    // (0x11 is the second byte of every radio frame).
    ::cfmakeraw(&tio);
    // CSIZE is a field of several bits, so it is cleared before CS8 is set. CRTSCTS is cleared as
    // well and then put back from the saved value; CLOCAL makes the port ignore the modem's
    // carrier line.
    tio.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL | hardwareFlow;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) {
        return errnoStatus(ErrorCode::Io, "baud rate " + m_path);
    }
    if (::tcsetattr(m_fd.get(), TCSANOW, &tio) != 0) return errnoStatus(ErrorCode::Io, "tcsetattr " + m_path);
    return {};
}

Status SerialPort::readExact(std::span<std::uint8_t> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        pollfd fds[2] = {{m_fd.get(), POLLIN, 0}, {m_wakeFd.get(), POLLIN, 0}};
        int rc = ::poll(fds, 2, -1);
        if (rc < 0) {
            if (errno == EINTR) continue;
            return errnoStatus(ErrorCode::Io, "poll " + m_path);
        }
        // Checked before the device, so a cancel wins even when data is waiting. Nothing reads the
        // eventfd, so it stays signalled and ends later waits as well.
        if (fds[1].revents & POLLIN) return Status::fail(ErrorCode::Refused, "read cancelled");
        // A hang-up or error also goes on to read, which delivers any bytes still queued before it
        // reports the end.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(m_fd.get(), buffer.data() + got, buffer.size() - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return errnoStatus(ErrorCode::Disconnected, "read " + m_path);
        }
        if (n == 0) return Status::fail(ErrorCode::Disconnected, "read " + m_path + ": the device went away");
        got += static_cast<std::size_t>(n);
    }
    return {};
}

void SerialPort::cancel() {
    if (!m_wakeFd) return;
    std::uint64_t one = 1;
    // The result can be ignored: the eventfd doesn't block, and if its counter were too full to
    // add to, it would already be readable and wake the reader.
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd.get(), &one, sizeof one);
}

}  // namespace platform
