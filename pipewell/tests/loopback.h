#pragma once
// A recording event sink for the link tests (their loopback sockets come from test support).
// Every wait is bounded.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "pipewell/pipewell_interfaces.h"
#include "platform/com/object.h"
#include "platform/core/file_util.h"
#include "tools/testsupport/loopback.h"

namespace pipewell::test {

using namespace std::chrono_literals;

/// Calls a method whose last argument receives its boolean result; the call must give S_OK.
template <class Object, class Method, class... Args>
VARIANT_BOOL boolResult(Object* object, Method method, Args&&... args) {
    VARIANT_BOOL ok = platform::com::VARIANT_FALSE;
    EXPECT_EQ((object->*method)(std::forward<Args>(args)..., &ok), platform::com::S_OK);
    return ok;
}

/// One event as a sink saw it, with the listener's IsConnected at that moment.
struct Event {
    enum class Kind { Accepted, Closed, Data };
    Kind kind;
    std::string text;  // address, reason text or tag
    std::int32_t code = 0;
    std::vector<std::uint8_t> data;
    bool connectedDuring = false;
};

/// Records the events of a listener, in order.
class RecordingSink : public platform::com::ObjectBase<_IZaqDataListenerEvents> {
public:
    explicit RecordingSink(platform::com::Module& module) : ObjectBase(module) {}

    /// The listener to ask for IsConnected inside each event (not owned).
    void watch(IZaqDataListener* listener) { m_listener = listener; }

    HRESULT OnConnectionAccepted(std::string_view ipaddr) override;
    HRESULT OnConnectionClosed(std::string_view reason_msg, std::int32_t reason_code) override;
    HRESULT OnDataReceived(std::span<std::uint8_t> data, std::string_view tag) override;

    /// Waits until at least count events came (at most timeout); returns all so far.
    std::vector<Event> waitFor(std::size_t count, std::chrono::milliseconds timeout = 5000ms);
    std::vector<Event> events();

protected:
    /// Called after an event is recorded, on the listener's thread.
    virtual void afterEvent(const Event&) {}

private:
    void record(Event e);

    IZaqDataListener* m_listener = nullptr;
    std::mutex m_mutex;  // guards m_events
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

}  // namespace pipewell::test
