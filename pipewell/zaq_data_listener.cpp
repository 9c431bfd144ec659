#include "pipewell/zaq_data_listener.h"

#include <sys/eventfd.h>

#include <system_error>

namespace pipewell {

using platform::com::E_FAIL;
using platform::com::E_POINTER;
using platform::com::S_OK;
using platform::com::toVariantBool;
using platform::com::VARIANT_FALSE;
using platform::com::VARIANT_TRUE;

namespace {

// How long CloseConnection waits for the thread before it gives up waiting.
constexpr int kStopWaitMs = 1000;

}  // namespace

CZaqDataListener::CZaqDataListener(platform::com::Module& module)
    : ObjectBase(module), m_shared(std::make_shared<ListenerShared>(module)),
      m_point(static_cast<IZaqDataListener&>(*this), m_shared->sinks) {}

CZaqDataListener::~CZaqDataListener() {
    // Releasing stops a running thread. Released from one of its own event calls, the thread
    // cannot be waited for: it ends by itself after the call, holding the shared state.
    m_shared->signalStop();
    if (m_thread.joinable()) {
        if (onListeningThread()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
    m_shared->sinks->clear();
}

HRESULT CZaqDataListener::finalConstruct() {
    m_shared->stopEvent.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    return m_shared->stopEvent ? S_OK : E_FAIL;
}

bool CZaqDataListener::onListeningThread() const { return m_thread.get_id() == std::this_thread::get_id(); }

HRESULT CZaqDataListener::Listen(std::int32_t port, VARIANT_BOOL* retval) {
    if (!retval) return E_POINTER;
    std::lock_guard lock(m_control);
    *retval = VARIANT_FALSE;
    if (m_shared->running) return S_OK;
    if (m_thread.joinable()) {
        // The previous thread was stopped but may still be finishing an event call.
        if (onListeningThread()) return S_OK;
        m_thread.join();
    }
    m_shared->resetStop();
    {
        std::lock_guard done(m_shared->doneMutex);
        m_shared->threadDone = false;
    }
    // Running is set before the thread starts, so a second Listen at once sees it.
    m_shared->running = true;
    try {
        m_thread = std::thread(runListeningThread, m_shared, static_cast<std::uint16_t>(port));
    } catch (const std::system_error&) {
        m_shared->running = false;
        std::lock_guard done(m_shared->doneMutex);
        m_shared->threadDone = true;
        return S_OK;
    }
    *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataListener::CloseConnection(VARIANT_BOOL* retval) {
    if (!retval) return E_POINTER;
    std::lock_guard lock(m_control);
    if (!m_shared->running) {
        *retval = VARIANT_FALSE;
        return S_OK;
    }
    m_shared->signalStop();
    if (m_thread.joinable() && !onListeningThread() && m_shared->waitDone(kStopWaitMs)) m_thread.join();
    m_shared->running = false;
    *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZaqDataListener::get_IsConnected(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = toVariantBool(m_shared->connected);
    return S_OK;
}

HRESULT CZaqDataListener::FindConnectionPoint(const Guid& iid, platform::com::IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != _IZaqDataListenerEvents::iid) return platform::com::CONNECT_E_NOCONNECTION;
    m_point.AddRef();
    *out = &m_point;
    return S_OK;
}

}  // namespace pipewell
