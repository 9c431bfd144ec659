#include "platform/serial/serial_port.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <array>
#include <fcntl.h>
#include <future>
#include <unistd.h>
#include <vector>

#include "platform/serial/pseudo_terminal.h"
#include "tools/testsupport/ordinary_user.h"

namespace {

using platform::PseudoTerminal;
using platform::SerialPort;

TEST(SerialDevicePath, MapsPortNumbersAndKeepsPaths) {
    struct Case {
        const char* setting;
        const char* path;
    };
    const Case cases[] = {
        {"1", "/dev/ttyS0"},     {"4", "/dev/ttyS3"},          {"COM2", "/dev/ttyS1"},
        {"COM3:", "/dev/ttyS2"}, {"/dev/pts/7", "/dev/pts/7"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"", "/dev/ttyS0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(platform::SerialDevicePath(c.setting), c.path);
    }
}

struct PortOnPty {
    PseudoTerminal pty;
    SerialPort port;
};

PortOnPty openPair(int baud = 19200) {
    auto pty = PseudoTerminal::open();
    EXPECT_TRUE(pty.ok()) << pty.message();
    auto port = SerialPort::open(pty->slavePath());
    EXPECT_TRUE(port.ok()) << port.message();
    auto st = port->configure(baud);
    EXPECT_TRUE(st.ok()) << st.message();
    return {std::move(*pty), std::move(*port)};
}

// A port is this process's alone while it is open and free again once closed, also where the
// device stays (a pseudo-terminal whose other side is open): a radio server started again opens
// it. Run as an ordinary user, for whom the exclusive use counts (root opens a port all the same).
TEST(SerialPort, IsHeldWhileOpenAndFreeAgainOnceClosed) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty.ok()) << pty.message();
    test_support::giveToUser(pty->slavePath(), *user);
    const test_support::ActingAsUser acting(*user);
    ASSERT_TRUE(acting.acting());
    {
        auto port = SerialPort::open(pty->slavePath());
        ASSERT_TRUE(port.ok()) << port.message();
        const SerialPort moved = std::move(*port);
        EXPECT_FALSE(SerialPort::open(pty->slavePath()).ok()) << "held while open";
    }
    auto again = SerialPort::open(pty->slavePath());
    EXPECT_TRUE(again.ok()) << again.message();
}

TEST(SerialPort, ConfiguresEightDataBitsNoParityTwoStopBitsAtTheBaudRate) {
    auto pair = openPair(9600);
    // The settings stay with the device; it is read once the port, this process's alone, is closed.
    { const SerialPort closed = std::move(pair.port); }
    int fd = ::open(pair.pty.slavePath().c_str(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_FALSE(tio.c_iflag & (IXON | ICRNL));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
}

TEST(SerialPort, RefusesAnUnknownBaudRateAndAMissingDevice) {
    auto pair = openPair();
    EXPECT_EQ(pair.port.configure(12345).code(), platform::ErrorCode::OutOfRange);
    EXPECT_FALSE(SerialPort::open("/dev/quorvane-no-such-port").ok());
}

TEST(SerialPort, ReadsExactlyTheBytesAskedForAcrossSeveralWrites) {
    auto pair = openPair();
    // Bytes a terminal would translate or swallow: CR, XON (0x11), XOFF, Ctrl-C, DEL.
    std::vector<std::uint8_t> sent = {0x3A, 0x11, 0x0D, 0x13, 0x03, 0x7F, 0x0A, 0x00, 0xFF, 0x1A};
    auto reader = std::async(std::launch::async, [&] {
        std::array<std::uint8_t, 10> got{};
        auto st = pair.port.readExact(got);
        EXPECT_TRUE(st.ok()) << st.message();
        return std::vector<std::uint8_t>(got.begin(), got.end());
    });
    ASSERT_TRUE(pair.pty.write(std::span(sent).first(4)).ok());
    ASSERT_TRUE(pair.pty.write(std::span(sent).subspan(4)).ok());
    EXPECT_EQ(reader.get(), sent);
}

TEST(SerialPort, ReportsAHangUpAndACancelAsFailures) {
    {
        auto pair = openPair();
        std::array<std::uint8_t, 3> head = {1, 2, 3};
        ASSERT_TRUE(pair.pty.write(head).ok());
        auto reader = std::async(std::launch::async, [&] {
            std::array<std::uint8_t, 20> got{};
            return pair.port.readExact(got).code();
        });
        // The line stops before 20 bytes arrived: the read must end, not wait forever.
        pair.pty.close();
        EXPECT_EQ(reader.get(), platform::ErrorCode::Disconnected);
    }
    {
        auto pair = openPair();
        auto reader = std::async(std::launch::async, [&] {
            std::array<std::uint8_t, 20> got{};
            return pair.port.readExact(got).code();
        });
        pair.port.cancel();
        EXPECT_EQ(reader.get(), platform::ErrorCode::Refused);
    }
}

}  // namespace
