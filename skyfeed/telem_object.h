#pragma once
// CTelem, the class behind "Orvion.Telem": the receiver object with its socket, receive
// thread, channel table and event sinks.

#include <atomic>
#include <memory>

#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "skyfeed/telem_interfaces.h"
#include "skyfeed/telem_receiver.h"

namespace skyfeed {

class CTelem final
    : public platform::com::ObjectBase<ITelem, ISupportErrorInfo, platform::com::IConnectionPointContainer> {
public:
    explicit CTelem(platform::com::Module& module);

    /// Creates the socket; E_FAIL when it cannot be made, so the object is not created.
    HRESULT finalConstruct() override;

    HRESULT ReadChannelById(std::int16_t chanID, float* value) override;
    HRESULT ReadChannelByName(const char* name, float* value) override;
    HRESULT JoinMulticast(const char* multiaddr, std::int32_t port, VARIANT_BOOL* retCode) override;
    HRESULT InterfaceSupportsErrorInfo(const Guid& riid) override;
    HRESULT FindConnectionPoint(const Guid& iid, platform::com::IConnectionPoint** out) override;

private:
    ~CTelem() override;

    using SinkList = platform::com::SinkList<IReceiveMessage>;
    std::shared_ptr<SinkList> m_sinks;
    std::shared_ptr<std::atomic<bool>> m_released;  // set when release begins; no event after it
    platform::com::ConnectionPoint<IReceiveMessage> m_connectionPoint;
    std::unique_ptr<TelemReceiver> m_receiver;
    platform::com::Module& m_module;
};

/// Writes a trace to standard error when SKYFEED_TRACE is set (the debugger output).
void TraceOutput(std::string_view text);

}  // namespace skyfeed
