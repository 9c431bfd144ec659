#pragma once
// The interfaces of the telemetry receiver component "Orvion.Telem" for C++ clients.
// Create the object by its class name through the component layer
// (platform::com::createInstance("Orvion.Telem", ...)), connect an IReceiveMessage sink at
// its connection point, then call JoinMulticast. Texts are UTF-8. Events arrive on the
// object's receive thread; their arrays are valid for the duration of the call.

#include <cstdint>

#include "platform/com/com_base.h"

namespace skyfeed {

using platform::com::Guid;
using platform::com::guidOf;
using platform::com::HRESULT;
using platform::com::VARIANT_BOOL;

inline constexpr Guid CLSID_Telem = guidOf("{6F2B8C41-93D5-4A7E-B1C2-5D8E7F9A0B31}");
inline constexpr Guid LIBID_SkyfeedLib = guidOf("{6F2B8C42-93D5-4A7E-B1C2-5D8E7F9A0B31}");
inline constexpr Guid GUID_ChannelDesc = guidOf("{6F2B8C43-93D5-4A7E-B1C2-5D8E7F9A0B31}");
inline constexpr const char* kTelemClassName = "Orvion.Telem";

/// One channel description of the OnChannelChange event.
struct ChannelDesc {
    const char* label;  // UTF-8
    std::int16_t chanID;
    const char* units;  // UTF-8
};

/// A one-dimensional event array with lower bound 0.
template <class T>
struct EventArray {
    std::int32_t count;
    const T* elements;
};
using ChannelDataArray = EventArray<float>;
using ChannelDescArray = EventArray<ChannelDesc>;

struct ITelem : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{6F2B8C44-93D5-4A7E-B1C2-5D8E7F9A0B31}");
    /// S_OK with the latest value of the first channel of that id; E_FAIL when none has it.
    virtual HRESULT ReadChannelById(std::int16_t chanID, float* value) = 0;
    /// S_OK with the latest value of the first channel whose label equals the name, ignoring
    /// case and comparing at most 16 characters; E_FAIL when none matches.
    virtual HRESULT ReadChannelByName(const char* name, float* value) = 0;
    /// Always S_OK; retCode VARIANT_TRUE when the receive thread was started. An empty
    /// group receives what is sent to the port (broadcasts and single hosts).
    virtual HRESULT JoinMulticast(const char* multiaddr, std::int32_t port, VARIANT_BOOL* retCode) = 0;

protected:
    ~ITelem() = default;
};

struct IReceiveMessage : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{6F2B8C45-93D5-4A7E-B1C2-5D8E7F9A0B31}");
    virtual HRESULT OnChannelData(const ChannelDataArray* chanData) = 0;
    virtual HRESULT OnChannelChange(const ChannelDescArray* chanDesc) = 0;

protected:
    ~IReceiveMessage() = default;
};

struct ISupportErrorInfo : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    virtual HRESULT InterfaceSupportsErrorInfo(const Guid& riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

}  // namespace skyfeed
