/*
 * Start-up builds a server step by step from the settings, and one receive thread then does all
 * the serving. Each turn of its loop checks for a stop, polls the settings, reads one piece from
 * the port and passes its bytes to the parser; a completed frame updates the values and sends
 * them. The stop flag and the replacement of the port share one mutex, so that stop() can end a
 * wait or a read from another thread.
 */
#include "beamhub/radio_server.h"

#include <cstdlib>

#include "beamhub/radio_settings.h"
#include "platform/core/install_paths.h"

namespace beamhub {
namespace {

constexpr auto kRebuildPause = std::chrono::milliseconds(1000);
constexpr auto kDescriptionRepeat = std::chrono::milliseconds(5000);
constexpr auto kReopenInterval = std::chrono::milliseconds(1000);

}  // namespace

platform::Result<platform::SerialPort> OpenSerialPort(const platform::SettingsStore& store) {
    const std::string port = store.getString(kComSection, kPortValue, kPortDefault);
    auto serial = platform::SerialPort::open(platform::SerialDevicePath(port));
    // The code of the failed open is replaced by NotFound, by which Start() tells this case from a
    // failed setup.
    if (!serial) return platform::Status::fail(platform::ErrorCode::NotFound, serial.message()).error();
    // Text that does not start with a number gives 0, which is left to configure() to judge.
    const int baud = std::atoi(store.getString(kComSection, kBaudValue, kBaudDefault).c_str());
    if (auto st = serial->configure(baud); !st) return st.error();
    return serial;
}

std::string ReadSetupFolder(const platform::SettingsStore& store) {
    return platform::mapWindowsPath(
        store.getString(kPathsSection, kSetupDirectoryValue, kSetupDirectoryDefault));
}

int ReadCurrentCar(const platform::SettingsStore& store) {
    return std::atoi(store.getString(kCurrentCarSection, kCurrentCarValue, kCurrentCarDefault).c_str());
}

std::uint32_t ReadConfigStamp(const platform::SettingsStore& store) {
    // Stamps are only compared for equality, so a negative setting does no harm: -1 becomes
    // 4294967295.
    return static_cast<std::uint32_t>(store.getInt(kChannelDataSection, kConfigStampValue, 0));
}

platform::Result<std::unique_ptr<RadioServer>> RadioServer::Start(platform::SettingsStore& store,
                                                                  MessageReporter report,
                                                                  MessageReporter notice) {
    auto sender = TelemetrySender::SetupMulticast(store);
    if (!sender) {
        // The box's own text first; the setting or the system's reason below it.
        std::string text(kSetupMulticastFailed);
        if (!sender.message().empty()) text += "\n\n" + sender.message();
        report(text);
        return sender.error();
    }
    auto port = OpenSerialPort(store);
    if (!port) {
        // A port that does not open gives two messages, one that cannot be set up only the second.
        if (port.code() == platform::ErrorCode::NotFound) report(kOpenPortFailed);
        report(kSetupPortFailed);
        return port.error();
    }
    std::unique_ptr<RadioServer> server(
        new RadioServer(store, std::move(notice), std::move(*sender), std::move(*port)));
    // Both are remembered before the load: a change written while the files are read then differs
    // at the first poll and causes a reload.
    server->m_lastStamp = ReadConfigStamp(store);
    server->m_lastCar = ReadCurrentCar(store);
    auto loaded = server->m_config.LoadChannelConfiguration(ReadSetupFolder(store), server->m_lastCar,
                                                            server->m_sender.sourceFlag());
    if (!loaded) {
        if (!loaded.message().empty()) report(loaded.message());
        return loaded.error();
    }
    // A descriptor file read in part is served: said by the receive thread once it serves.
    return server;
}

RadioServer::RadioServer(platform::SettingsStore& store, MessageReporter notice, TelemetrySender sender,
                         platform::SerialPort port)
    : m_store(store), m_notice(std::move(notice)), m_sender(std::move(sender)), m_port(std::move(port)) {}

// Joins the thread before the members it uses are destroyed.
RadioServer::~RadioServer() { stop(); }

void RadioServer::startReceiving() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { RunReceiveLoop(); });
}

// May be called repeatedly, but not on the receive thread, which would then wait for itself.
void RadioServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Cancelled under the lock that reopenPort() takes to put in a new port: either the new
        // port is cancelled here, or reopenPort() sees the flag and drops it.
        m_port.cancel();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool RadioServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The flag is tested before waiting too, so a stop that came earlier ends the pause at once.
    return !m_wake.wait_for(lock, duration, [this] { return m_stopping; });
}

void RadioServer::sendRebuiltDescriptions() {
    // Must come before the sending, as it raises the sequence value the descriptions and later
    // values carry.
    m_sender.RebuildDescriptions(m_config.DescriptionsBySlot());
    (void)m_sender.SendChannelDescriptions(m_config.channelCount());
    // Sent first, then said: a notice never stands between the server and its listeners.
    sayDescriptorsNotKept();
    pause(kRebuildPause);
}

void RadioServer::pollConfiguration() {
    const std::uint32_t stamp = ReadConfigStamp(m_store);
    const int car = ReadCurrentCar(m_store);
    if (car == m_lastCar && stamp == m_lastStamp) return;
    // Remembered before the load, so a load that fails is not tried again at each poll, only after
    // another change.
    m_lastCar = car;
    m_lastStamp = stamp;
    // A reload that fails is said and served past with the channels of before: the receive
    // thread waits for nobody's answer.
    auto loaded = m_config.LoadChannelConfiguration(ReadSetupFolder(m_store), car, m_sender.sourceFlag());
    if (!loaded && !loaded.message().empty()) m_notice(loaded.message());
    // Counts failed reloads as well.
    ++m_reloads;
    sendRebuiltDescriptions();
}

void RadioServer::sayDescriptorsNotKept() {
    // A descriptor file read in part is said once, not again at each reload while it stays so.
    const std::string& notKept = m_config.descriptorsNotKept();
    if (!notKept.empty() && notKept != m_saidNotKept) m_notice(notKept);
    // Also stored when empty: once a load has nothing to tell, the same trouble coming back later
    // is said anew.
    m_saidNotKept = notKept;
}

void RadioServer::handleFrame(const shared::RadioFrame& frame) {
    m_config.UnpackFrame(frame.FrameIndex, frame.Payload, m_values);
    const auto now = Clock::now();
    // Checked only when a good frame arrives, so a silent radio repeats no descriptions. With
    // frames 4.9 and 5.1 seconds after the last sending, the second one triggers it.
    if (now - m_lastDescriptions > kDescriptionRepeat) {
        (void)m_sender.SendChannelDescriptions(m_config.channelCount());
        m_lastDescriptions = now;
    }
    (void)m_sender.SendChannelValues(std::span(m_values).first(m_config.channelCount()));
    ++m_goodFrames;
}

bool RadioServer::reopenPort() {
    while (pause(kReopenInterval)) {
        // The settings are read again at each try, so a port name changed meanwhile is taken up.
        auto port = OpenSerialPort(m_store);
        if (!port) continue;
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        m_port = std::move(*port);
        return true;
    }
    return false;
}

void RadioServer::RunReceiveLoop() {
    sendRebuiltDescriptions();
    m_lastDescriptions = Clock::now();
    std::array<std::uint8_t, shared::kFrameSize> piece{};
    while (true) {
        {
            // Released before the read: held during it, stop() could not reach its cancel.
            std::lock_guard lock(m_mutex);
            if (m_stopping) return;
        }
        pollConfiguration();
        ++m_readsStarted;
        if (auto st = m_port.readExact(piece); !st) {
            if (st.code() == platform::ErrorCode::Refused) return;  // stop() cancelled the read
            // A receiver unplugged or a driver error: say so and open the port again.
            if (!m_readFailureShown) m_notice(kReadPortFailed);
            m_readFailureShown = true;
            if (!reopenPort()) return;
            continue;
        }
        // Cleared by a complete read, not by reopening: a port that opens but still fails to read
        // gives no second message.
        m_readFailureShown = false;
        // Pieces need not line up with frames, as the parser lives on between reads: a frame
        // starting at a piece's ninth byte has 12 bytes here and 8 in the next.
        for (std::uint8_t b : piece) {
            if (auto frame = m_parser.feed(b)) handleFrame(*frame);
        }
    }
}

}  // namespace beamhub
