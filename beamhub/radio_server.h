#pragma once
// The radio server's engine: start-up from the settings, and the receive thread that reads
// the serial port in 20-byte pieces, finds the radio frames, and sends each good frame's
// values as a telemetry datagram. Between reads it polls "ConfigStamp" and the current car
// and reloads the channel configuration when either changes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "beamhub/channel_configuration.h"
#include "beamhub/datagram_sender.h"
#include "shared/radio_frame.h"
#include "platform/core/settings_store.h"
#include "platform/serial/serial_port.h"

namespace beamhub {

inline constexpr std::string_view kAnotherInstance = "Another instance of the server is already running.";
inline constexpr std::string_view kSetupMulticastFailed = "Application failed to setup multicast server.";
inline constexpr std::string_view kOpenPortFailed = "Application failed to open serial port.";
inline constexpr std::string_view kSetupPortFailed = "Application failed to setup serial port.";
inline constexpr std::string_view kReadPortFailed =
    "Application failed to read serial port. The port is opened again once a second.";

/// Shows one message of the radio server (title "beamhub"). A failure that ends the start-up is
/// reported on the main thread; what the server serves past (a reload that failed, a descriptor
/// file read in part, a lost port) is a notice, said from the receive thread, and never holds up
/// the serving.
using MessageReporter = std::function<void(std::string_view text)>;

/// Opens and sets up the port of "Telemetry\ComSettings" ("Port", "Baud"). Fails with
/// NotFound when the device cannot be opened, with another code when it cannot be set up.
platform::Result<platform::SerialPort> OpenSerialPort(const platform::SettingsStore& store);

/// The setup folder of "Paths" as a path of this system.
std::string ReadSetupFolder(const platform::SettingsStore& store);
/// The current car, 1 when the value is missing.
int ReadCurrentCar(const platform::SettingsStore& store);
/// "ConfigStamp" of "Logpull\ChannelData", 0 when missing.
std::uint32_t ReadConfigStamp(const platform::SettingsStore& store);

class RadioServer {
public:
    /// Runs the start-up: multicast socket, serial port, configuration stamp and current car,
    /// channel configuration. Each failure reports its messages through `report` and gives an
    /// error; what the server goes on past goes to `notice`, once it serves.
    static platform::Result<std::unique_ptr<RadioServer>> Start(platform::SettingsStore& store,
                                                                MessageReporter report,
                                                                MessageReporter notice);
    ~RadioServer();
    RadioServer(const RadioServer&) = delete;
    RadioServer& operator=(const RadioServer&) = delete;

    /// Starts the receive thread.
    void startReceiving();
    /// Stops the receive thread and waits for it.
    void stop();

    /// Good frames handled since the start.
    std::uint64_t goodFrames() const { return m_goodFrames.load(); }
    /// 20-byte reads begun since the start; each after the settings were polled for it.
    std::uint64_t readsStarted() const { return m_readsStarted.load(); }
    /// Reloads of the channel configuration since the start.
    std::uint64_t reloads() const { return m_reloads.load(); }

private:
    RadioServer(platform::SettingsStore& store, MessageReporter notice, TelemetrySender sender,
                platform::SerialPort port);

    void RunReceiveLoop();
    void pollConfiguration();
    void handleFrame(const shared::RadioFrame& frame);
    void sendRebuiltDescriptions();
    void sayDescriptorsNotKept();
    bool reopenPort();
    /// Waits, unless stop() comes first; false when stopping.
    bool pause(std::chrono::milliseconds duration);

    using Clock = std::chrono::steady_clock;

    platform::SettingsStore& m_store;
    MessageReporter m_notice;  // on the receive thread only
    TelemetrySender m_sender;
    ChannelConfiguration m_config;
    std::uint32_t m_lastStamp = 0;
    int m_lastCar = 1;
    std::string m_saidNotKept;  // what was said of a descriptor file read in part, said once

    // The receive thread's own state.
    shared::FrameParser m_parser;
    std::array<float, shared::kMaxTelemetryChannels> m_values{};
    Clock::time_point m_lastDescriptions{};

    std::mutex m_mutex;  // guards m_port replacement and m_stopping for the waits
    std::condition_variable m_wake;
    platform::SerialPort m_port;
    bool m_stopping = false;
    bool m_readFailureShown = false;  // one message per lost port, not one per attempt
    std::thread m_thread;

    std::atomic<std::uint64_t> m_goodFrames{0};
    std::atomic<std::uint64_t> m_reloads{0};
    std::atomic<std::uint64_t> m_readsStarted{0};
};

}  // namespace beamhub
