#pragma once
// The module of a component library: its lock count, its object map with cached class
// factories, and the self-registration behind DllRegisterServer / DllUnregisterServer.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/component_registry.h"
#include "platform/com/object.h"

namespace platform::com {

/// Creates an object of one class and queries it for iid (createObject<T> of object.h).
using CreateFunction = HRESULT (*)(Module& module, const Guid& iid, void** out);

/// One entry of the object map.
struct ClassEntry {
    Guid clsid;
    CreateFunction create = nullptr;
    RegistryScript script;  // run with %MODULE%, %MODULE_RAW% and %APPID%
};

/// An interface of the type library that registration enters under "Interface".
struct TypeLibInterface {
    Guid iid;
    std::string name;
};

/// What registering a type library writes: "TypeLib\{libid}\<version>" with its help
/// string, the library file for locale 0 and 32-bit Windows, flags and help folder, and
/// an "Interface\{iid}" entry for each automation interface.
struct TypeLibInfo {
    Guid libid;
    std::string version;     // "1.0"
    std::string helpString;  // the library's help string
    std::vector<TypeLibInterface> interfaces;
};

/// The registry script that registering typeLib writes (also run in reverse to unregister).
RegistryScript typeLibScript(const TypeLibInfo& typeLib);

class ServerModule : public Module {
public:
    ServerModule(Guid appId, RegistryScript appScript, std::vector<ClassEntry> objectMap,
                 TypeLibInfo typeLib);
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    /// DllGetClassObject: the class factory of clsid (made on first request and kept).
    HRESULT getClassObject(const Guid* clsid, const Guid* iid, void** out);
    /// DllCanUnloadNow.
    HRESULT canUnloadNow() const { return Module::canUnloadNow(); }
    /// DllRegisterServer: the application script, each class's script in map order, then the
    /// type library; stops at the first failure, keeping what was written.
    HRESULT registerServer(const std::string& registryPath = defaultRegistryPath());
    /// DllUnregisterServer: each class's entries in map order, the type library, then the
    /// application entries.
    HRESULT unregisterServer(const std::string& registryPath = defaultRegistryPath());

    /// Full path of the library file this module lives in.
    static std::string modulePath();

private:
    class Factory;
    Replacements replacements() const;
    HRESULT writeRegistration(const std::string& registryPath);
    HRESULT removeRegistration(const std::string& registryPath);

    Guid m_appId;
    RegistryScript m_appScript;
    std::vector<ClassEntry> m_objectMap;
    TypeLibInfo m_typeLib;
    std::mutex m_factoryMutex;  // guards m_factories: two threads make one factory per class
    std::vector<Factory*> m_factories;
};

}  // namespace platform::com
