#pragma once
// The listening thread of a data listener and the state it shares with its object.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pipewell/pipewell_interfaces.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/core/file_util.h"

namespace pipewell {

using ListenerSinks = platform::com::SinkList<_IZaqDataListenerEvents>;

/// What a listener object and its thread share. The thread holds it too, so it stays valid
/// when the object goes while the thread still runs (e.g. released from an event call);
/// its module lock keeps the library loaded for as long as a thread can run in it.
/// The flags are atomics; doneMutex guards threadDone; the sink list guards itself.
struct ListenerShared {
    explicit ListenerShared(platform::com::Module& module)
        : moduleLock(module), sinks(std::make_shared<ListenerSinks>()) {}

    /// Sets the stop event (it stays set until the next Listen resets it).
    void signalStop();
    /// Resets the stop event.
    void resetStop();
    /// True while the stop event is set. It costs no system call, so the thread asks it before
    /// each message.
    bool stopRequested() const { return stopSet; }
    /// Waits up to timeoutMs for the thread to end; true when it has.
    bool waitDone(int timeoutMs);

    platform::com::ModuleLock moduleLock;
    std::shared_ptr<ListenerSinks> sinks;
    platform::UniqueFd stopEvent;      // eventfd: readable while stop is signalled, to wake a wait
    std::atomic<bool> stopSet{false};  // set and reset with the stop event
    std::atomic<bool> running{false};
    std::atomic<bool> connected{false};

    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool threadDone = true;
};

/// Body of the listening thread: listens on port on every local IPv4 address and serves one
/// client connection at a time until the stop event is set, raising the events to the sinks.
void runListeningThread(std::shared_ptr<ListenerShared> shared, std::uint16_t port);

}  // namespace pipewell
