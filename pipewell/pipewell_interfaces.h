#pragma once
// The interfaces of libPipewell.so for C++ clients. Create the objects by class name with
// platform::com::createInstance ("Pipewell.ZaqDataSender", "Pipewell.ZaqDataListener")
// after the library has registered itself (DllRegisterServer). Texts cross these
// interfaces as UTF-8; on the wire tags are Windows-1252. Every method returns S_OK (or
// E_POINTER for a null out argument); success or failure is the boolean result.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_base.h"

namespace pipewell {

using platform::com::Guid;
using platform::com::guidOf;
using platform::com::HRESULT;
using platform::com::VARIANT_BOOL;

inline constexpr Guid LIBID_PipewellLib = guidOf("{15B1E8B6-8B68-4432-95C3-6C3B73A7AC08}");
inline constexpr Guid CLSID_ZaqDataSender = guidOf("{790A8912-7E97-4347-9508-2A6B9F962E7C}");
inline constexpr Guid CLSID_ZaqDataListener = guidOf("{E9D29493-95F2-44E4-A814-3427F55EC0AC}");

/// The sending end of a link: one TCP connection, calls block the caller, no thread.
/// Not thread-safe: use one object from one thread at a time.
struct IZaqDataSender : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{26330EAF-33E6-4615-A5F2-10174FD1148C}");

    /// Connects to a dotted-decimal IPv4 address at the low 16 bits of port.
    virtual HRESULT Connect(std::string_view ipaddress, std::int32_t port, VARIANT_BOOL* retval) = 0;
    /// True while connected and the peer's address can still be read.
    virtual HRESULT get_IsConnected(VARIANT_BOOL* pVal) = 0;
    /// Sends one link message: the tag (up to its first NUL) and the data bytes.
    virtual HRESULT SendData(std::span<const std::uint8_t> data, std::string_view tag,
                             VARIANT_BOOL* retval) = 0;
    virtual HRESULT CloseConnection(VARIANT_BOOL* retval) = 0;
    /// The text of the most recent failure; empty until the first one.
    virtual HRESULT get_LastError(std::string* pVal) = 0;

protected:
    ~IZaqDataSender() = default;
};

/// The event sink of a data listener, subscribed through its connection point
/// (IConnectionPointContainer::FindConnectionPoint with this iid, then Advise). Every event
/// arrives on the listener's own thread; the texts and the data belong to the listener and
/// live only for the call. Results are not looked at.
struct _IZaqDataListenerEvents : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{2F9F14F3-1D94-4291-B3F2-078CE184A757}");

    /// A client connected; its dotted-decimal IPv4 address.
    virtual HRESULT OnConnectionAccepted(std::string_view ipaddr) = 0;
    /// The client's connection ended: the reason text and the socket error number
    /// (10054 when the client left, 10035 when a message stalled, 10022 for a message
    /// outside the link's limits).
    virtual HRESULT OnConnectionClosed(std::string_view reason_msg, std::int32_t reason_code) = 0;
    /// One link message; the bytes may be changed in place but not kept.
    virtual HRESULT OnDataReceived(std::span<std::uint8_t> data, std::string_view tag) = 0;

protected:
    ~_IZaqDataListenerEvents() = default;
};

/// The receiving end: a thread of its own listens on a port and serves one client at a time.
/// Its methods may be called from any thread.
struct IZaqDataListener : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{90BE781D-11D0-4BC9-BC11-F2CB9D27C005}");

    /// Starts the listening thread on the low 16 bits of port; false while one runs.
    virtual HRESULT Listen(std::int32_t port, VARIANT_BOOL* retval) = 0;
    /// Stops the listening thread; false when none runs.
    virtual HRESULT CloseConnection(VARIANT_BOOL* retval) = 0;
    /// True while a client connection is open.
    virtual HRESULT get_IsConnected(VARIANT_BOOL* pVal) = 0;

protected:
    ~IZaqDataListener() = default;
};

}  // namespace pipewell
