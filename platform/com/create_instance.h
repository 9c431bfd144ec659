#pragma once
// Client side: create a component object by its class name (programmatic identifier) from
// the component registry, loading its library with dlopen.

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/com/component_registry.h"

namespace platform::com {

/// A component library loaded with dlopen, with its four entry points. The library is
/// unloaded when the last holder goes and it reports that it can be unloaded; otherwise it
/// stays loaded for the rest of the process, as objects of it may still live.
class LoadedLibrary {
public:
    static Result<std::shared_ptr<LoadedLibrary>> open(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    HRESULT getClassObject(const Guid& clsid, const Guid& iid, void** out) const;
    HRESULT canUnloadNow() const;
    HRESULT registerServer() const;
    HRESULT unregisterServer() const;

private:
    using GetClassObjectFn = HRESULT (*)(const Guid*, const Guid*, void**);
    using PlainFn = HRESULT (*)();

    LoadedLibrary() = default;
    void* m_handle = nullptr;
    GetClassObjectFn m_getClassObject = nullptr;
    PlainFn m_canUnloadNow = nullptr;
    PlainFn m_registerServer = nullptr;
    PlainFn m_unregisterServer = nullptr;
};

/// An object together with the library it came from; the object is released first.
template <class T>
struct Instance {
    std::shared_ptr<LoadedLibrary> library;
    ComPtr<T> object;

    T* operator->() const { return object.get(); }
    explicit operator bool() const { return static_cast<bool>(object); }
};

/// The class id that a class name stands for: its "CLSID" entry (or that of its current
/// version), or the name itself when it is a class id in braces. CO_E_CLASSSTRING otherwise.
HRESULT classIdFromName(const ComponentRegistry& registry, std::string_view className, Guid* clsid);

/// Creates an object of the named class and queries it for iid. Results: S_OK,
/// CO_E_CLASSSTRING (unknown name), REGDB_E_CLASSNOTREG (no library registered),
/// CO_E_DLLNOTFOUND (library does not load), CO_E_ERRORINDLL (entry point missing),
/// REGDB_E_READREGDB (registry unreadable), or what the library's factory returns.
HRESULT createInstance(std::string_view className, const Guid& iid, void** out,
                       std::shared_ptr<LoadedLibrary>& library,
                       const std::string& registryPath = defaultRegistryPath());

template <class T>
HRESULT createInstance(std::string_view className, Instance<T>& out,
                       const std::string& registryPath = defaultRegistryPath()) {
    Instance<T> made;
    const HRESULT hr = createInstance(className, T::iid, made.object.putVoid(), made.library, registryPath);
    if (succeeded(hr)) out = std::move(made);
    return hr;
}

}  // namespace platform::com
