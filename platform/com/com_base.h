#pragma once
// The small component layer that the in-process components (libSkyfeed.so, libPipewell.so)
// are built on, in the shape client programs of the component object model expect:
//
//  - every object implements IUnknown (AddRef / Release / QueryInterface by interface id);
//    ObjectBase<Interfaces...> (object.h) supplies all three and holds one lock of the
//    component's Module for the object's whole life;
//  - a component library keeps one ServerModule (server_module.h) with its object map (class
//    id, creation function, registry script per class), its application script and its type
//    library entries, and forwards its four exported entry points to it:
//
//        PLATFORM_COM_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out)
//        { return g_module.getClassObject(clsid, iid, out); }
//        ... DllCanUnloadNow(), DllRegisterServer(), DllUnregisterServer() likewise;
//
//  - registration writes the per-user component registry file (component_registry.h) in
//    place of HKEY_CLASSES_ROOT, with the NoRemove / ForceRemove rules of registry scripts;
//  - clients create an object by its class name with createInstance() (create_instance.h),
//    which looks the class up in that file, loads the library with dlopen and asks its
//    class factory;
//  - events go to client sinks held in a SinkList behind a ConnectionPoint (connection_point.h).
//
// Nothing here knows any particular component.

#include <cstdint>

#include "platform/com/guid.h"

#define PLATFORM_COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::com {

using HRESULT = std::int32_t;

constexpr HRESULT kHr(std::uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = kHr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = kHr(0x80004002);
inline constexpr HRESULT E_POINTER = kHr(0x80004003);
inline constexpr HRESULT E_FAIL = kHr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = kHr(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = kHr(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = kHr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = kHr(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = kHr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = kHr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = kHr(0x80040154);
inline constexpr HRESULT REGDB_E_WRITEREGDB = kHr(0x80040151);
inline constexpr HRESULT REGDB_E_READREGDB = kHr(0x80040150);
inline constexpr HRESULT CO_E_CLASSSTRING = kHr(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = kHr(0x8004018D);
inline constexpr HRESULT CO_E_ERRORINDLL = kHr(0x800401F9);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = kHr(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = kHr(0x80040202);

constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

/// Automation boolean: true is all bits set.
using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr VARIANT_BOOL toVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

/// The root of every interface. Interfaces declare their id as `static constexpr Guid iid`.
struct IUnknown {
    static constexpr Guid iid = guidOf("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr Guid iid = guidOf("{00000001-0000-0000-C000-000000000046}");
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IConnectionPoint : IUnknown {
    static constexpr Guid iid = guidOf("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT GetConnectionInterface(Guid* iid) = 0;
    /// Subscribes a sink; the cookie (never 0) names the subscription for Unadvise.
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr Guid iid = guidOf("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

}  // namespace platform::com
