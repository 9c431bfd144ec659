/*
 * Hands out a component library's class factories and writes or removes its registration.
 * getClassObject looks the class up in the object map and answers from a cached Factory, whose
 * CreateInstance passes this module to the entry's creation function. Registration runs the app
 * script, the class scripts and a generated type library script through updateRegistryFile, with
 * the library's own path filled in. Exceptions raised on the way are turned into an HRESULT by
 * registerServer and unregisterServer.
 */
#include "platform/com/server_module.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <new>

namespace platform::com {

namespace {

// Standard proxy of automation interfaces, named by every "Interface" entry.
constexpr const char* kAutomationProxy = "{00020424-0000-0000-C000-000000000046}";

// Any address inside this library, for dladdr.
void moduleAnchor() {}

}  // namespace

/// A cached class factory. The module holds one reference; any reference beyond it is a
/// lock on the module, so a client holding the factory keeps the library loaded.
class ServerModule::Factory final : public IClassFactory {
public:
    Factory(Module& module, CreateFunction create) : m_module(module), m_create(create) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IUnknown::iid && iid != IClassFactory::iid) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        // Counted through AddRef, not directly on m_refs, so that a client's first reference also
        // locks the module.
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override {
        const std::uint32_t n = m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
        // The cache's own reference is the first, so going from 1 to 2 means a client has arrived
        // and takes the lock; going from 2 to 3 adds none.
        if (n == 2) m_module.lock();
        return n;
    }
    std::uint32_t Release() override {
        const std::uint32_t n = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        // The mirror of AddRef: back at 1, only the cache's reference is left and the lock is
        // given up.
        if (n == 1) m_module.unlock();
        if (n == 0) delete this;
        return n;
    }
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return m_create(m_module, iid, out);
    }
    HRESULT LockServer(bool lock) override {
        // Goes to the module's count, not this factory's, so each true needs a matching false
        // before the library can unload.
        lock ? m_module.lock() : m_module.unlock();
        return S_OK;
    }

private:
    Module& m_module;
    CreateFunction m_create;
    // Starts at 1 for the reference that m_factories holds until the module is destroyed.
    std::atomic<std::uint32_t> m_refs{1};
};

// Builds the tree from the leaves up, since each ScriptKey copies its children. The library's path
// ends up at TypeLib\{libid}\version\0\win32. ForceRemove sits on the version key, so registering
// one version leaves others of the same libid in place.
RegistryScript typeLibScript(const TypeLibInfo& typeLib) {
    const std::string libid = toString(typeLib.libid);
    ScriptKey win32{"win32", KeyRule::Normal, {{"", "%MODULE%"}}, {}};
    ScriptKey locale{"0", KeyRule::Normal, {}, {win32}};
    ScriptKey flags{"FLAGS", KeyRule::Normal, {{"", "0"}}, {}};
    ScriptKey helpDir{"HELPDIR", KeyRule::Normal, {{"", "%MODULE_DIR%"}}, {}};
    ScriptKey version{
        typeLib.version, KeyRule::ForceRemove, {{"", typeLib.helpString}}, {locale, flags, helpDir}};
    ScriptKey lib{libid, KeyRule::Normal, {}, {version}};
    // NoRemove, as other components keep their interfaces under the same key.
    ScriptKey interfaces{"Interface", KeyRule::NoRemove, {}, {}};
    for (const auto& itf : typeLib.interfaces) {
        interfaces.children.push_back(ScriptKey{
            toString(itf.iid),
            KeyRule::ForceRemove,
            {{"", itf.name}},
            {ScriptKey{"ProxyStubClsid", KeyRule::Normal, {{"", kAutomationProxy}}, {}},
             ScriptKey{"ProxyStubClsid32", KeyRule::Normal, {{"", kAutomationProxy}}, {}},
             ScriptKey{"TypeLib", KeyRule::Normal, {{"", libid}, {"Version", typeLib.version}}, {}}}});
    }
    return {ScriptKey{"TypeLib", KeyRule::NoRemove, {}, {lib}}, interfaces};
}

ServerModule::ServerModule(Guid appId, RegistryScript appScript, std::vector<ClassEntry> objectMap,
                           TypeLibInfo typeLib)
    : m_appId(appId), m_appScript(std::move(appScript)), m_objectMap(std::move(objectMap)),
      m_typeLib(std::move(typeLib)), m_factories(m_objectMap.size(), nullptr) {}

ServerModule::~ServerModule() {
    for (Factory* f : m_factories) {
        if (f) f->Release();
    }
}

HRESULT ServerModule::getClassObject(const Guid* clsid, const Guid* iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!clsid || !iid) return E_INVALIDARG;
    for (std::size_t i = 0; i < m_objectMap.size(); ++i) {
        if (m_objectMap[i].clsid != *clsid) continue;
        Factory* factory = nullptr;
        {
            // Keeps two threads from each making a factory for the same slot. The pointer stays
            // valid after the lock is left, because the cache's reference is not dropped before
            // the destructor.
            std::lock_guard lock(m_factoryMutex);
            // Made at the first request; when memory runs out the slot stays null and the next
            // request tries again.
            if (!m_factories[i]) m_factories[i] = new (std::nothrow) Factory(*this, m_objectMap[i].create);
            factory = m_factories[i];
        }
        if (!factory) return E_OUTOFMEMORY;
        return factory->QueryInterface(*iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

Replacements ServerModule::replacements() const {
    const std::string path = modulePath();
    // For "/usr/lib/libPipewell.so", MODULE is that path and MODULE_DIR is "/usr/lib".
    return {{"MODULE", path},
            {"MODULE_RAW", path},
            {"MODULE_DIR", std::filesystem::path(path).parent_path().string()},
            {"APPID", toString(m_appId)}};
}

HRESULT ServerModule::registerServer(const std::string& registryPath) {
    try {
        return writeRegistration(registryPath);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ServerModule::writeRegistration(const std::string& registryPath) {
    const Replacements repl = replacements();
    // Holds pointers into the members and the local typeLib, which must outlive the loop below.
    std::vector<const RegistryScript*> steps{&m_appScript};
    for (const auto& entry : m_objectMap) steps.push_back(&entry.script);
    const RegistryScript typeLib = typeLibScript(m_typeLib);
    steps.push_back(&typeLib);
    for (const RegistryScript* script : steps) {
        // Each script is a load, change and save of its own, so a failing step ends the run with
        // the earlier ones already in the file.
        const Status written =
            updateRegistryFile(registryPath, [&](ComponentRegistry& reg) { reg.applyScript(*script, repl); });
        if (!written) return written.code() == ErrorCode::BadFormat ? REGDB_E_READREGDB : REGDB_E_WRITEREGDB;
    }
    return S_OK;
}

HRESULT ServerModule::unregisterServer(const std::string& registryPath) {
    try {
        return removeRegistration(registryPath);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ServerModule::removeRegistration(const std::string& registryPath) {
    const Replacements repl = replacements();
    const RegistryScript typeLib = typeLibScript(m_typeLib);
    // One update covers all the scripts, so the removals are saved together. The app script, first
    // in registration, goes last here.
    const Status written = updateRegistryFile(registryPath, [&](ComponentRegistry& reg) {
        for (const auto& entry : m_objectMap) reg.removeScript(entry.script, repl);
        reg.removeScript(typeLib, repl);
        reg.removeScript(m_appScript, repl);
    });
    if (written) return S_OK;
    return written.code() == ErrorCode::BadFormat ? REGDB_E_READREGDB : REGDB_E_WRITEREGDB;
}

std::string ServerModule::modulePath() {
    Dl_info info{};
    // dladdr names the file that holds moduleAnchor, which is this library even when another
    // program loaded it.
    if (dladdr(reinterpret_cast<void*>(&moduleAnchor), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    // Resolves symbolic links and relative paths, so the registered path does not depend on the
    // working directory; if that fails, the loader's name is used as it is.
    const auto full = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : full.string();
}

}  // namespace platform::com
