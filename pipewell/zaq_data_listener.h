#pragma once
// CZaqDataListener: the data listener class behind "Pipewell.ZaqDataListener".

#include <memory>
#include <mutex>
#include <thread>

#include "pipewell/listener_thread.h"

namespace pipewell {

class CZaqDataListener final
    : public platform::com::ObjectBase<IZaqDataListener, platform::com::IConnectionPointContainer> {
public:
    explicit CZaqDataListener(platform::com::Module& module);
    ~CZaqDataListener() override;

    /// Creates the stop event; E_FAIL when it cannot be made.
    HRESULT finalConstruct() override;

    HRESULT Listen(std::int32_t port, VARIANT_BOOL* retval) override;
    HRESULT CloseConnection(VARIANT_BOOL* retval) override;
    HRESULT get_IsConnected(VARIANT_BOOL* pVal) override;
    HRESULT FindConnectionPoint(const Guid& iid, platform::com::IConnectionPoint** out) override;

private:
    /// True when the caller is the listening thread itself (inside an event call).
    bool onListeningThread() const;

    std::shared_ptr<ListenerShared> m_shared;
    platform::com::ConnectionPoint<_IZaqDataListenerEvents> m_point;
    std::mutex m_control;  // serialises Listen and CloseConnection; guards m_thread
    std::thread m_thread;
};

}  // namespace pipewell
