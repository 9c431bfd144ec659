#pragma once
// The receiving half of a telemetry receiver object: its UDP socket and its receive thread,
// which keeps the channel table current and raises the two events. No Qt.
//
// The socket, the stop signal, the table and the event functions live in a state shared
// with the thread, so the object may even be released from inside one of its events: the
// thread then ends on its own once the event returns, and raises nothing more.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "shared/telemetry_datagram.h"
#include "platform/core/result.h"
#include "skyfeed/channel_table.h"

namespace skyfeed {

/// The events of the receive thread; called on that thread, never while a lock is held.
struct ReceiveEvents {
    std::function<void(std::span<const shared::ChannelDescription>)> onChannelChange;
    std::function<void(std::span<const float>)> onChannelData;
    /// Diagnostic traces ("Exiting thread\n", "Invalid channel count\n", ...), each led by
    /// the source file and line that wrote it (TraceLine).
    std::function<void(std::string_view)> trace;
};

/// A trace as the debugger output shows it: "<source file>(<line>) : <text>".
/// The place defaults to the caller's, as the compiler names it.
std::string TraceLine(std::string_view text, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE());

class TelemReceiver {
public:
    /// Creates the UDP socket and the stop signal.
    static platform::Result<std::unique_ptr<TelemReceiver>> create(ReceiveEvents events);
    /// Stops the thread and waits for it, unless called on the thread itself.
    ~TelemReceiver();
    TelemReceiver(const TelemReceiver&) = delete;
    TelemReceiver& operator=(const TelemReceiver&) = delete;

    /// Binds the socket to the port (low 16 bits) on any address, joins the group when
    /// `group` is not empty, and starts the receive thread. False when any step fails; a
    /// socket already bound fails and leaves a running thread alone.
    bool JoinMulticast(const std::string& group, std::int32_t port);

    const ChannelTable& table() const;

    /// Stops raising events and ends the thread; waits for it unless called on it.
    void stop();

private:
    struct State;
    explicit TelemReceiver(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    static void ReceiveLoop(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace skyfeed
