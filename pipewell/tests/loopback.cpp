/*
 * Stores events under a mutex as the listener's thread delivers them and wakes a test that waits
 * for them. The three event calls differ only in how they fill an Event; record then adds the
 * connected state, appends it and runs the hook. Readers get copies, so later events cannot change
 * what a test holds.
 */
#include "pipewell/tests/loopback.h"

namespace pipewell::test {

HRESULT RecordingSink::OnConnectionAccepted(std::string_view ipaddr) {
    record(Event{Event::Kind::Accepted, std::string(ipaddr), 0, {}, false});
    return platform::com::S_OK;
}

HRESULT RecordingSink::OnConnectionClosed(std::string_view reason_msg, std::int32_t reason_code) {
    record(Event{Event::Kind::Closed, std::string(reason_msg), reason_code, {}, false});
    return platform::com::S_OK;
}

HRESULT RecordingSink::OnDataReceived(std::span<std::uint8_t> data, std::string_view tag) {
    record(Event{Event::Kind::Data, std::string(tag), 0, {data.begin(), data.end()}, false});
    return platform::com::S_OK;
}

void RecordingSink::record(Event e) {
    if (m_listener) {
        VARIANT_BOOL connected = platform::com::VARIANT_FALSE;
        m_listener->get_IsConnected(&connected);
        e.connectedDuring = connected != platform::com::VARIANT_FALSE;
    }
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
    }
    m_changed.notify_all();
    // Called with the mutex free, so that the hook may read the events or call the listener.
    afterEvent(e);
}

std::vector<Event> RecordingSink::waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
    return m_events;
}

std::vector<Event> RecordingSink::events() {
    std::lock_guard lock(m_mutex);
    return m_events;
}

}  // namespace pipewell::test
