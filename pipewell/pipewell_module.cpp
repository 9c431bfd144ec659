/*
 * Describes the library's two classes to the component framework and exports the entry points
 * through which a host loads and registers them. Registry entries are built as plain data, with
 * %APPID% and %MODULE% left in them as placeholders, and go to the ServerModule base together with
 * the creation functions and the type library's details. The exported functions forward to one
 * shared module object, which the plain C interface also uses when it creates objects.
 */
#include "pipewell/pipewell_module.h"

#include "pipewell/zaq_data_listener.h"
#include "pipewell/zaq_data_sender.h"

namespace pipewell {

namespace {

using namespace platform::com;

// Used both as the key name in appScript and as the module's own identifier, so the two cannot
// drift apart.
constexpr Guid kAppId = guidOf("{A9260806-CFB7-4230-AB2E-1BD6E604B9D0}");

// Registry script of the application identifier.
RegistryScript appScript() {
    // The AppID key is shared with other applications, so it is marked NoRemove; just the two keys
    // below it belong to this library.
    return {ScriptKey{"AppID",
                      KeyRule::NoRemove,
                      {},
                      {ScriptKey{toString(kAppId), KeyRule::Normal, {{"", "Pipewell"}}, {}},
                       ScriptKey{"Pipewell.DLL", KeyRule::Normal, {{"AppID", "%APPID%"}}, {}}}}};
}

// Registry script of one class: its two class names and its class id entry.
RegistryScript classScript(const std::string& name, const Guid& clsid, const std::string& threadingModel) {
    // For "ZaqDataSender" this gives "Pipewell.ZaqDataSender", the versioned name
    // "Pipewell.ZaqDataSender.1" and the description "ZaqDataSender Class".
    const std::string progId = "Pipewell." + name;
    const std::string versioned = progId + ".1";
    const std::string description = name + " Class";
    const std::string id = toString(clsid);
    // Placed under both names, so either one leads to the class id.
    const ScriptKey clsidValue{"CLSID", KeyRule::Normal, {{"", id}}, {}};
    // The names and the class id refer to each other: CurVer leads from the plain name to the
    // versioned one, and ProgID and VersionIndependentProgID lead back from the id. CLSID is
    // shared by all registered classes and must survive unregistering, hence NoRemove, while the
    // class's own key is ForceRemove so that old contents do not linger.
    return {
        ScriptKey{versioned, KeyRule::Normal, {{"", description}}, {clsidValue}},
        ScriptKey{progId,
                  KeyRule::Normal,
                  {{"", description}},
                  {clsidValue, ScriptKey{"CurVer", KeyRule::Normal, {{"", versioned}}, {}}}},
        ScriptKey{
            "CLSID",
            KeyRule::NoRemove,
            {},
            {ScriptKey{id,
                       KeyRule::ForceRemove,
                       {{"", description}, {"AppID", "%APPID%"}},
                       {ScriptKey{"ProgID", KeyRule::Normal, {{"", versioned}}, {}},
                        ScriptKey{"VersionIndependentProgID", KeyRule::Normal, {{"", progId}}, {}},
                        ScriptKey{"Programmable", KeyRule::ForceRemove, {}, {}},
                        ScriptKey{"InprocServer32",
                                  KeyRule::Normal,
                                  {{"", "%MODULE%"}, {"ThreadingModel", threadingModel}},
                                  {}},
                        ScriptKey{"TypeLib", KeyRule::Normal, {{"", toString(LIBID_PipewellLib)}}, {}}}}}},
    };
}

}  // namespace

// Each class id appears twice, for the lookup and in the script, and both must match. The
// threading models follow the interfaces' contracts: "Free" for the listener, whose methods may be
// called from any thread, and "Apartment" for the sender, which serves one thread at a time.
CPipewellModule::CPipewellModule()
    : ServerModule(kAppId, appScript(),
                   {
                       ClassEntry{CLSID_ZaqDataListener, &createObject<CZaqDataListener>,
                                  classScript("ZaqDataListener", CLSID_ZaqDataListener, "Free")},
                       ClassEntry{CLSID_ZaqDataSender, &createObject<CZaqDataSender>,
                                  classScript("ZaqDataSender", CLSID_ZaqDataSender, "Apartment")},
                   },
                   TypeLibInfo{LIBID_PipewellLib,
                               "1.0",
                               "Pipewell 1.0 Type Library",
                               {{IZaqDataSender::iid, "IZaqDataSender"},
                                {_IZaqDataListenerEvents::iid, "_IZaqDataListenerEvents"},
                                {IZaqDataListener::iid, "IZaqDataListener"}}}) {}

CPipewellModule& pipewellModule() {
    // Built on the first call, and just once even if several threads arrive together, so it does
    // not depend on the order in which globals are initialised.
    static CPipewellModule module;
    return module;
}

}  // namespace pipewell

using platform::com::Guid;
using platform::com::HRESULT;

PLATFORM_COM_EXPORT HRESULT DllCanUnloadNow() { return pipewell::pipewellModule().canUnloadNow(); }

PLATFORM_COM_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
    return pipewell::pipewellModule().getClassObject(clsid, iid, out);
}

// Needed before clients can create objects by class name. The plain C interface does not depend on
// it, as it creates its objects directly.
PLATFORM_COM_EXPORT HRESULT DllRegisterServer() { return pipewell::pipewellModule().registerServer(); }

PLATFORM_COM_EXPORT HRESULT DllUnregisterServer() { return pipewell::pipewellModule().unregisterServer(); }
