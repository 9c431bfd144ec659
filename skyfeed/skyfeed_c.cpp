// The plain C interface over the "Orvion.Telem" object: a handle holds the object and the
// sink that forwards its events to the client's callbacks.

#include "skyfeed/skyfeed_c.h"

#include <new>
#include <vector>

#include "platform/com/com_ptr.h"
#include "skyfeed/skyfeed_module.h"
#include "skyfeed/telem_object.h"

#define SKYFEED_EXPORT __attribute__((visibility("default")))

namespace {

using namespace platform::com;
using skyfeed::ChannelDataArray;
using skyfeed::ChannelDescArray;
using skyfeed::IReceiveMessage;
using skyfeed::ITelem;

// Turns the component's events into plain C calls. The user pointer is handed back untouched, and
// a null callback simply skips its event, still with S_OK.
class CallbackSink final : public ObjectBase<IReceiveMessage> {
public:
    CallbackSink(Module& module, SkyfeedChannelChangeFn onChange, SkyfeedChannelDataFn onData, void* user)
        : ObjectBase(module), m_onChange(onChange), m_onData(onData), m_user(user) {}

    HRESULT OnChannelData(const ChannelDataArray* chanData) override {
        if (m_onData && chanData) m_onData(m_user, chanData->count, chanData->elements);
        return S_OK;
    }
    HRESULT OnChannelChange(const ChannelDescArray* chanDesc) override {
        if (!m_onChange || !chanDesc) return S_OK;
        // The C records are a separate type, so they are rebuilt for each event. The vector dies
        // on return, and the label and units pointers are borrowed from the event, so a client
        // must copy what it wants to keep.
        std::vector<SkyfeedChannelDesc> records(static_cast<std::size_t>(chanDesc->count));
        for (std::size_t k = 0; k < records.size(); ++k) {
            const auto& d = chanDesc->elements[k];
            records[k] = {d.label, d.chanID, d.units};
        }
        m_onChange(m_user, chanDesc->count, records.data());
        return S_OK;
    }

private:
    SkyfeedChannelChangeFn m_onChange;
    SkyfeedChannelDataFn m_onData;
    void* m_user;
};

// Asks the object for its connection point container, then for the point that serves
// IReceiveMessage. The result code is dropped; the caller tests the returned pointer instead.
ComPtr<IConnectionPoint> connectionPoint(ITelem* telem) {
    ComPtr<IConnectionPoint> point;
    if (auto container = ComPtr<ITelem>(telem).as<IConnectionPointContainer>()) {
        container->FindConnectionPoint(IReceiveMessage::iid, point.put());
    }
    return point;
}

}  // namespace

struct SkyfeedTelem {
    ComPtr<ITelem> telem;
    // Names the connected sink for Unadvise; 0 means that none is connected.
    std::uint32_t cookie = 0;
};

extern "C" {

// Clears the output before any work, so after a failure the client holds null rather than a stale
// handle. Allocation does not throw, as C callers could not catch an exception.
SKYFEED_EXPORT int32_t SkyfeedCreate(SkyfeedTelem** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* handle = new (std::nothrow) SkyfeedTelem;
    if (!handle) return E_OUTOFMEMORY;
    const HRESULT hr =
        createObject<skyfeed::CTelem>(skyfeed::TelemModule(), ITelem::iid, handle->telem.putVoid());
    if (failed(hr)) {
        // The handle has not been given out yet, so it is freed here.
        delete handle;
        return hr;
    }
    *out = handle;
    return S_OK;
}

// Deleting the handle drops its reference to the object through ComPtr; a null handle does
// nothing.
SKYFEED_EXPORT void SkyfeedRelease(SkyfeedTelem* telem) { delete telem; }

SKYFEED_EXPORT int32_t SkyfeedJoinMulticast(SkyfeedTelem* telem, const char* group, int32_t port,
                                            int16_t* retCode) {
    if (!telem) return E_POINTER;
    return telem->telem->JoinMulticast(group, port, retCode);
}

SKYFEED_EXPORT int32_t SkyfeedReadChannelById(SkyfeedTelem* telem, int16_t chanID, float* value) {
    if (!telem) return E_POINTER;
    return telem->telem->ReadChannelById(chanID, value);
}

SKYFEED_EXPORT int32_t SkyfeedReadChannelByName(SkyfeedTelem* telem, const char* name, float* value) {
    if (!telem) return E_POINTER;
    return telem->telem->ReadChannelByName(name, value);
}

// Replaces the sink as a whole, so both callbacks and the user pointer change together, and
// passing null for one callback switches that event off.
SKYFEED_EXPORT int32_t SkyfeedSetCallbacks(SkyfeedTelem* telem, SkyfeedChannelChangeFn onChange,
                                           SkyfeedChannelDataFn onData, void* user) {
    if (!telem) return E_POINTER;
    auto point = connectionPoint(telem->telem.get());
    if (!point) return E_FAIL;
    // The old sink is disconnected before the new one exists, so events are not delivered twice.
    // If a later step fails, the earlier callbacks are already gone.
    if (telem->cookie) point->Unadvise(telem->cookie);
    telem->cookie = 0;
    auto* sink = new (std::nothrow) CallbackSink(skyfeed::TelemModule(), onChange, onData, user);
    if (!sink) return E_OUTOFMEMORY;
    ComPtr<IReceiveMessage> held(sink);
    // Advise writes the new cookie into the handle, where the next call finds it for Unadvise.
    return point->Advise(held.get(), &telem->cookie);
}

}  // extern "C"
