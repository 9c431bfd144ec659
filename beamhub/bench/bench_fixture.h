#pragma once
// A radio server set up in a folder of its own for the benchmarks: settings store, setup
// folder with a car of 40 channels in 8 frame layouts, a pseudo-terminal for the radio and
// datagrams to one loopback port. Beside it the floor the server is measured against: frames
// read from a pseudo-terminal by a plain loop and each sent on as one datagram, undecoded, to a
// plain UDP socket, with the server's settings reads and 20-byte reads. And the radio link's own
// limit.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "beamhub/radio_server.h"
#include "platform/core/cp1252.h"
#include "platform/serial/pseudo_terminal.h"
#include "shared/radio_frame.h"
#include "shared/telemetry_datagram.h"
#include "tools/benchsupport/plain_commit.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace beamhub::bench {

inline constexpr int kLayouts = 8;
inline constexpr int kChannelsPerLayout = 5;

/// 8 layouts of five channels: analog (2 bytes), ECU (2), digital (1), math (4), GPS (4).
inline shared::CarConfig benchCar() {
    shared::CarConfig car;
    platform::storeText(car.FileMagic, "ZAQ LCU");
    platform::storeText(car.FileVersion, "8.0.22");
    for (auto& layout : car.TelemetryFrames) layout.fill(0xFFFF);
    for (int f = 0; f < kLayouts; ++f) {
        auto& layout = car.TelemetryFrames[static_cast<std::size_t>(f)];
        layout[0] = static_cast<std::uint16_t>(f | 0x0800);
        layout[1] = static_cast<std::uint16_t>((128 + f) | 0x0800);
        layout[2] = static_cast<std::uint16_t>((64 + f % 6) | 0x0400);
        layout[3] = static_cast<std::uint16_t>((192 + f) | 0x1000);
        layout[4] = static_cast<std::uint16_t>((256 + f) | 0x1000);
        car.AnalogCalibrations[static_cast<std::size_t>(f)].CalMethod = 1;
        car.AnalogCalibrations[static_cast<std::size_t>(f)].CoeffB = 0.01f;
        car.EcuCalibrations[static_cast<std::size_t>(f)].Scale = 1.0f;
    }
    car.TelemetryChannelCount = kLayouts * kChannelsPerLayout - 2;  // digital ids repeat
    return car;
}

/// µs the radio link takes for `bytes` bytes at 19,200 baud, ten bits a byte.
inline double radioLinkUs(std::size_t bytes) { return static_cast<double>(bytes) * 10.0 / 19200.0 * 1e6; }

/// The floor of the radio server: a plain loop on a thread of its own does the server's hand-offs
/// and system calls and nothing of its own code. Before each read it reads two settings from a
/// settings file of its own in write-ahead mode with plain SQLite (prepared statements), as the
/// server reads the configuration stamp and the current car; it waits for the slave of a
/// pseudo-terminal of its own with the same poll on the line and a stop event, reads it in
/// 20-byte pieces, and sends one datagram for each, the value datagram the server would send
/// for it made once ahead (undecoded), to a plain loopback socket.
class PlainRelay {
public:
    /// Its settings file is made in `folder`.
    explicit PlainRelay(const std::filesystem::path& folder)
        : m_settings((folder / "plain-settings.db").string(), "FULL") {
        // What the server sends for a frame of the bench car: the values of its channels.
        const std::vector<float> values(static_cast<std::size_t>(benchCar().TelemetryChannelCount));
        shared::WriteValuesDatagram(1, values, m_datagram);
        auto pty = platform::PseudoTerminal::open();
        if (!pty || !m_settings.ready() || !m_settings.write(kStampName, "1") ||
            !m_settings.write(kCarName, "1"))
            std::abort();
        m_pty.emplace(std::move(*pty));
        m_slave.reset(::open(m_pty->slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios raw{};
        if (!m_slave || ::tcgetattr(m_slave.get(), &raw) != 0) std::abort();
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave.get(), TCSANOW, &raw);
        m_stop.reset(::eventfd(0, EFD_CLOEXEC));
        m_in.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        m_out.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (!m_stop || ::bind(m_in.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::getsockname(m_in.get(), reinterpret_cast<sockaddr*>(&at), &length) != 0 ||
            ::connect(m_out.get(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
            std::abort();
        const int room = 4 << 20;  // the datagrams of a whole batch wait without loss
        ::setsockopt(m_in.get(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
        m_thread = std::thread([this] { relay(); });
    }
    ~PlainRelay() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stop.get(), &one, sizeof one);
        m_thread.join();
    }

    platform::PseudoTerminal& radio() { return *m_pty; }
    /// The socket its datagrams come to.
    int listener() const { return m_in.get(); }

private:
    static constexpr const char* kStampName = "stamp";
    static constexpr const char* kCarName = "car";

    void relay() {
        std::array<std::uint8_t, shared::kFrameSize> piece{};
        std::optional<std::string> stamp;
        std::optional<std::string> car;
        for (;;) {
            auto nowStamp = m_settings.read(kStampName);
            auto nowCar = m_settings.read(kCarName);
            if (nowStamp != stamp || nowCar != car) {
                stamp = std::move(nowStamp);
                car = std::move(nowCar);
            }
            for (std::size_t got = 0; got < piece.size();) {
                pollfd fds[2] = {{m_slave.get(), POLLIN, 0}, {m_stop.get(), POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if (fds[1].revents & POLLIN) return;
                const ssize_t n = ::read(m_slave.get(), piece.data() + got, piece.size() - got);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) return;
                got += static_cast<std::size_t>(n);
            }
            (void)::send(m_out.get(), m_datagram.data(), m_datagram.size(), 0);
        }
    }

    benchsupport::PlainCommit m_settings;
    std::vector<std::uint8_t> m_datagram;
    std::optional<platform::PseudoTerminal> m_pty;
    platform::UniqueFd m_slave;
    platform::UniqueFd m_stop;
    platform::UniqueFd m_in;
    platform::UniqueFd m_out;
    std::thread m_thread;
};

/// Waits on `fd` for `count` value datagrams (descriptions may come between them), sleeping in
/// poll while none is there, as a receiver does; false when they do not come within 5 s.
inline bool receiveValues(int fd, std::size_t count) {
    std::array<std::uint8_t, 65536> datagram{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::size_t values = 0; values < count;) {
        const ssize_t got = ::recv(fd, datagram.data(), datagram.size(), MSG_DONTWAIT);
        if (got >= 0) {
            const auto header =
                shared::ReadDatagramHeader(std::span(datagram).first(static_cast<std::size_t>(got)));
            if (header && header->Type == shared::kValuesType) ++values;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        (void)::poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
    return true;
}

/// The radio server's folder: its settings store, and a setup folder holding the car's file
/// and a channel descriptor file of 300 descriptors, both written by the suite's fixture
/// writers. The radio server's tests read it as the server does.
class ServerFolder {
public:
    static constexpr std::size_t kDescriptors = 300;

    explicit ServerFolder(std::uint16_t port) {
        auto store = platform::SettingsStore::open((m_dir / "settings.db").string());
        auto pty = platform::PseudoTerminal::open();
        if (!store || !pty) {
            m_ok = false;
            return;
        }
        m_store = std::move(*store);
        m_pty.emplace(std::move(*pty));
        save("Telemetry\\Multicast", "Default", "Yes");
        save("Telemetry\\Multicast", "Address", "127.0.0.1");
        save("Telemetry\\Multicast", "Port", std::to_string(port));
        save("Telemetry\\ComSettings", "Port", m_pty->slavePath());
        save("Telemetry\\ComSettings", "Baud", "115200");
        save("Paths", "SetupDirectory", m_dir.string());
        if (!testdata::writeCarImage(carPath(), benchCar()) ||
            !testdata::DescriptorFileWriter().fillTo(kDescriptors).write(m_dir / "CHANNEL.DSC"))
            m_ok = false;
    }
    /// False when a setting or a file could not be written.
    bool ok() const { return m_ok; }
    platform::SettingsStore& store() { return *m_store; }
    platform::PseudoTerminal& radio() { return *m_pty; }
    std::filesystem::path setupFolder() const { return m_dir; }
    std::filesystem::path carPath() const { return m_dir / "@LCU1.cal"; }

private:
    void save(std::string_view section, std::string_view name, const std::string& value) {
        if (!m_store->saveString(section, name, value)) m_ok = false;
    }

    bool m_ok = true;
    test_support::ScratchDir m_scratch;
    std::filesystem::path m_dir = m_scratch.path();
    std::unique_ptr<platform::SettingsStore> m_store;
    std::optional<platform::PseudoTerminal> m_pty;
};

}  // namespace beamhub::bench
