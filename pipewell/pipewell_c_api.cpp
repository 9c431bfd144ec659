// The plain C interface over the component objects.

#include "pipewell/pipewell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pipewell/pipewell_module.h"
#include "pipewell/zaq_data_listener.h"
#include "pipewell/zaq_data_sender.h"
#include "platform/com/com_ptr.h"

namespace {

using namespace platform::com;
using pipewell::_IZaqDataListenerEvents;
using pipewell::IZaqDataListener;
using pipewell::IZaqDataSender;

// The handle is the interface pointer itself under another type, with no wrapper object. It has to
// be cast back to exactly the interface that create() returned, so a sender handle must not reach
// a listener function.
IZaqDataSender* asSender(PipewellSender* s) { return reinterpret_cast<IZaqDataSender*>(s); }
IZaqDataListener* asListener(PipewellListener* l) { return reinterpret_cast<IZaqDataListener*>(l); }

int asInt(VARIANT_BOOL b) { return b ? 1 : 0; }

// Makes a T and asks for it as Interface. The pointer travels through a void*, so the cast back
// must name the same interface whose iid was requested. The reference it returns belongs to the
// caller, who gives it back through the matching release function. Exceptions end here because a C
// caller cannot handle them.
template <class T, class Interface>
Interface* create() {
    try {
        void* out = nullptr;
        if (failed(createObject<T>(pipewell::pipewellModule(), Interface::iid, &out))) return nullptr;
        return static_cast<Interface*>(out);
    } catch (...) {
        return nullptr;
    }
}

// Calls a boolean method; a null handle or a failure of the call is false.
template <class Object, class Method, class... Args>
int callBool(Object* object, Method method, Args&&... args) {
    // asSender and asListener pass a null handle on as null, so this one test covers the functions
    // that go through callBool.
    if (!object) return 0;
    try {
        VARIANT_BOOL result = VARIANT_FALSE;
        // The result pointer is added after the forwarded arguments, so a method fits here only if
        // its VARIANT_BOOL* is its last parameter. Connect, for example, is called as
        // Connect(address, port, &result).
        if (failed((object->*method)(std::forward<Args>(args)..., &result))) return 0;
        return asInt(result);
    } catch (...) {
        return 0;
    }
}

// A listener sink that forwards the events to C callbacks.
class CallbackSink final : public ObjectBase<_IZaqDataListenerEvents> {
public:
    CallbackSink(Module& module, const PipewellListenerEvents& events)
        : ObjectBase(module), m_events(events) {}

    HRESULT OnConnectionAccepted(std::string_view ipaddr) override {
        // A string_view need not end in a NUL, so the text is copied into a std::string first.
        // That temporary lives until the callback returns, which is why the callback must not keep
        // the pointer.
        if (m_events.on_connection_accepted)
            m_events.on_connection_accepted(m_events.context, std::string(ipaddr).c_str());
        return S_OK;
    }
    HRESULT OnConnectionClosed(std::string_view reason_msg, std::int32_t reason_code) override {
        if (m_events.on_connection_closed) {
            m_events.on_connection_closed(m_events.context, std::string(reason_msg).c_str(), reason_code);
        }
        return S_OK;
    }
    HRESULT OnDataReceived(std::span<std::uint8_t> data, std::string_view tag) override {
        if (m_events.on_data_received) {
            // The data is handed over without a copy, so what the callback writes lands in the
            // listener's own bytes.
            m_events.on_data_received(m_events.context, data.data(), static_cast<std::int32_t>(data.size()),
                                      std::string(tag).c_str());
        }
        return S_OK;
    }

private:
    // A copy, so the caller's struct may go once the subscription is made. The context pointer is
    // copied as a pointer only: what it refers to must stay valid while events can still arrive.
    PipewellListenerEvents m_events;
};

// Finds the connection point for the listener's events. A null listener, or one that offers no
// connection point container, gives an empty pointer, and callers test that pointer instead of a
// result code.
ComPtr<IConnectionPoint> eventPoint(PipewellListener* listener) {
    ComPtr<IConnectionPoint> point;
    if (!listener) return point;
    ComPtr<IConnectionPointContainer> container;
    if (failed(asListener(listener)->QueryInterface(IConnectionPointContainer::iid, container.putVoid()))) {
        return point;
    }
    container->FindConnectionPoint(_IZaqDataListenerEvents::iid, point.put());
    return point;
}

}  // namespace

extern "C" {

PipewellSender* pipewell_sender_create(void) {
    return reinterpret_cast<PipewellSender*>(create<pipewell::CZaqDataSender, IZaqDataSender>());
}

void pipewell_sender_release(PipewellSender* sender) {
    // Gives back the reference that create handed out; the caller must not use the handle
    // afterwards.
    if (sender) asSender(sender)->Release();
}

int pipewell_sender_connect(PipewellSender* sender, const char* ipaddress, int32_t port) {
    // A string_view must not be built from a null pointer, so a null address becomes an empty
    // text.
    return callBool(asSender(sender), &IZaqDataSender::Connect, std::string_view(ipaddress ? ipaddress : ""),
                    port);
}

int pipewell_sender_is_connected(PipewellSender* sender) {
    return callBool(asSender(sender), &IZaqDataSender::get_IsConnected);
}

int pipewell_sender_send_data(PipewellSender* sender, const uint8_t* data, int32_t size, const char* tag) {
    // The size is tested before the cast because a negative int32_t would turn into a huge size_t.
    // Null data with size 5, or valid data with size -1, both give an empty span.
    const std::span<const std::uint8_t> bytes(data, data && size > 0 ? static_cast<std::size_t>(size) : 0);
    return callBool(asSender(sender), &IZaqDataSender::SendData, bytes, std::string_view(tag ? tag : ""));
}

int pipewell_sender_close_connection(PipewellSender* sender) {
    return callBool(asSender(sender), &IZaqDataSender::CloseConnection);
}

int32_t pipewell_sender_last_error(PipewellSender* sender, char* buffer, int32_t size) {
    std::string text;
    // A null handle or a failed call reads as an empty text, so the function then returns 0.
    if (!sender || failed(asSender(sender)->get_LastError(&text))) text.clear();
    if (buffer && size > 0) {
        // One byte is kept for the NUL. With size 5 and the text "refused", 4 bytes are copied,
        // the buffer holds "refu" and the function returns 7. A result of size or more therefore
        // tells the caller that the text was cut.
        const auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

PipewellListener* pipewell_listener_create(void) {
    return reinterpret_cast<PipewellListener*>(create<pipewell::CZaqDataListener, IZaqDataListener>());
}

void pipewell_listener_release(PipewellListener* listener) {
    if (listener) asListener(listener)->Release();
}

uint32_t pipewell_listener_advise(PipewellListener* listener, const PipewellListenerEvents* events) {
    if (!events) return 0;
    try {
        const ComPtr<IConnectionPoint> point = eventPoint(listener);
        if (!point) return 0;
        // The local pointer lets go of the sink on return; from then on the subscription keeps it
        // alive.
        const auto sink =
            ComPtr<_IZaqDataListenerEvents>(new CallbackSink(pipewell::pipewellModule(), *events));
        std::uint32_t cookie = 0;
        // The cookie is the caller's key for pipewell_listener_unadvise; 0 stands for failure.
        return succeeded(point->Advise(sink.get(), &cookie)) ? cookie : 0;
    } catch (...) {
        return 0;
    }
}

int pipewell_listener_unadvise(PipewellListener* listener, uint32_t cookie) {
    const ComPtr<IConnectionPoint> point = eventPoint(listener);
    // A null listener yields an empty point and so 0, the same answer as a cookie that Unadvise
    // refuses.
    return point && succeeded(point->Unadvise(cookie)) ? 1 : 0;
}

int pipewell_listener_listen(PipewellListener* listener, int32_t port) {
    // A null handle, a failed call and a refusal by the listener all come back as 0, so the caller
    // cannot tell them apart.
    return callBool(asListener(listener), &IZaqDataListener::Listen, port);
}

int pipewell_listener_close_connection(PipewellListener* listener) {
    return callBool(asListener(listener), &IZaqDataListener::CloseConnection);
}

int pipewell_listener_is_connected(PipewellListener* listener) {
    return callBool(asListener(listener), &IZaqDataListener::get_IsConnected);
}

}  // extern "C"
