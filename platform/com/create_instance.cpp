/*
 * Turns a class name into a live object. The name resolves to a class id in the registry, the id
 * to a library path, and the library's own class factory then makes the object. Each stage needs
 * the result of the one before and fails with its own code. The loaded library is handed back
 * beside the object, because the object's code lives in it.
 */
#include "platform/com/create_instance.h"

#include <dlfcn.h>

namespace platform::com {

Result<std::shared_ptr<LoadedLibrary>> LoadedLibrary::open(const std::string& path) {
    std::shared_ptr<LoadedLibrary> lib(new LoadedLibrary());
    // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
    // identically named entry points of several component libraries apart.
    lib->m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib->m_handle) {
        const char* why = dlerror();
        return Result<std::shared_ptr<LoadedLibrary>>::fail(ErrorCode::NotFound, why ? why : path);
    }
    const auto entry = [&](const char* name) { return dlsym(lib->m_handle, name); };
    lib->m_getClassObject = reinterpret_cast<GetClassObjectFn>(entry("DllGetClassObject"));
    lib->m_canUnloadNow = reinterpret_cast<PlainFn>(entry("DllCanUnloadNow"));
    lib->m_registerServer = reinterpret_cast<PlainFn>(entry("DllRegisterServer"));
    lib->m_unregisterServer = reinterpret_cast<PlainFn>(entry("DllUnregisterServer"));
    if (!lib->m_getClassObject || !lib->m_canUnloadNow || !lib->m_registerServer ||
        !lib->m_unregisterServer) {
        return Result<std::shared_ptr<LoadedLibrary>>::fail(ErrorCode::BadFormat,
                                                            path + " lacks the component entry points");
    }
    return lib;
}

LoadedLibrary::~LoadedLibrary() {
    // A library without DllCanUnloadNow is closed at once, as when open rejects it; otherwise only
    // S_OK permits dlclose, since live objects still run its code.
    if (m_handle && (!m_canUnloadNow || m_canUnloadNow() == S_OK)) dlclose(m_handle);
}

HRESULT LoadedLibrary::getClassObject(const Guid& clsid, const Guid& iid, void** out) const {
    return m_getClassObject(&clsid, &iid, out);
}
HRESULT LoadedLibrary::canUnloadNow() const { return m_canUnloadNow(); }
HRESULT LoadedLibrary::registerServer() const { return m_registerServer(); }
HRESULT LoadedLibrary::unregisterServer() const { return m_unregisterServer(); }

HRESULT classIdFromName(const ComponentRegistry& registry, std::string_view className, Guid* clsid) {
    if (!clsid) return E_POINTER;
    const std::string name(className);
    auto text = registry.value(name + "\\CLSID");
    if (!text) {
        // CurVer is followed one step: "Orvion.Telem" with CurVer "Orvion.Telem.1" reads
        // "Orvion.Telem.1\CLSID".
        if (const auto current = registry.value(name + "\\CurVer"))
            text = registry.value(*current + "\\CLSID");
    }
    const auto parsed = parseGuid(text ? *text : name);
    if (!parsed) return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT createInstance(std::string_view className, const Guid& iid, void** out,
                       std::shared_ptr<LoadedLibrary>& library, const std::string& registryPath) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const auto registry = ComponentRegistry::load(registryPath);
    if (!registry) return REGDB_E_READREGDB;
    Guid clsid;
    if (const HRESULT hr = classIdFromName(*registry, className, &clsid); failed(hr)) return hr;
    const auto path = registry->value("CLSID\\" + toString(clsid) + "\\InprocServer32");
    if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
    auto lib = LoadedLibrary::open(*path);
    if (!lib) return lib.code() == ErrorCode::NotFound ? CO_E_DLLNOTFOUND : CO_E_ERRORINDLL;
    // Declared after lib so that it is released first: a client's factory reference may itself
    // hold the library's lock count.
    ComPtr<IClassFactory> factory;
    HRESULT hr = (*lib)->getClassObject(clsid, IClassFactory::iid, factory.putVoid());
    if (failed(hr)) return hr;
    hr = factory->CreateInstance(nullptr, iid, out);
    if (succeeded(hr)) library = std::move(*lib);
    return hr;
}

}  // namespace platform::com
