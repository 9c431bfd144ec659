// The module of libSkyfeed.so: its one class "Orvion.Telem", its registration and its four
// exported entry points.

#include "platform/com/server_module.h"
#include "skyfeed/skyfeed_module.h"
#include "skyfeed/telem_object.h"

namespace skyfeed {
namespace {

using namespace platform::com;

// The same digits as CLSID_Telem in telem_interfaces.h. Change both together, or the registry
// would name a class that the module's class entry does not serve.
constexpr const char* kClsidText = "{6F2B8C41-93D5-4A7E-B1C2-5D8E7F9A0B31}";
// Must likewise stay equal to LIBID_SkyfeedLib, which the module's type library info uses.
constexpr const char* kLibidText = "{6F2B8C42-93D5-4A7E-B1C2-5D8E7F9A0B31}";
constexpr const char* kDisplayText = "Telem Class";

// Builds three root keys: the versioned name, the plain name and the class id. Both names lead to
// the class id, and the plain one also gives the current version through CurVer.
RegistryScript telemScript() {
    const std::vector<ScriptValue> display{{"", kDisplayText}};
    const ScriptKey clsidKey{"CLSID", KeyRule::Normal, {{"", kClsidText}}, {}};
    ScriptKey versioned{"Orvion.Telem.1", KeyRule::Normal, display, {clsidKey}};
    ScriptKey independent{"Orvion.Telem",
                          KeyRule::Normal,
                          display,
                          {clsidKey, {"CurVer", KeyRule::Normal, {{"", "Orvion.Telem.1"}}, {}}}};
    ScriptKey clsid{kClsidText,
                    KeyRule::ForceRemove,
                    display,
                    {{"ProgID", KeyRule::Normal, {{"", "Orvion.Telem.1"}}, {}},
                     {"VersionIndependentProgID", KeyRule::Normal, {{"", "Orvion.Telem"}}, {}},
                     {"Programmable", KeyRule::ForceRemove, {}, {}},
                     {"InprocServer32", KeyRule::Normal, {{"", "%MODULE%"}, {"ThreadingModel", "Free"}}, {}},
                     {"TypeLib", KeyRule::Normal, {{"", kLibidText}}, {}}}};
    // CLSID is shared with every other registered class, hence NoRemove on it and ForceRemove only
    // on this class's own key beneath.
    return {versioned, independent, ScriptKey{"CLSID", KeyRule::NoRemove, {}, {clsid}}};
}

}  // namespace

// Built on the first call, which C++ makes thread-safe for a local static. The C interface and the
// exported entry points share this one instance, so objects created either way belong to the same
// module.
ServerModule& TelemModule() {
    static ServerModule module(
        guidOf("{6F2B8C46-93D5-4A7E-B1C2-5D8E7F9A0B31}"), {},
        {ClassEntry{CLSID_Telem, &createObject<CTelem>, telemScript()}},
        TypeLibInfo{LIBID_SkyfeedLib,
                    "1.0",
                    "SkyfeedLib",
                    {{ITelem::iid, "ITelem"}, {IReceiveMessage::iid, "IReceiveMessage"}}});
    return module;
}

}  // namespace skyfeed

using platform::com::Guid;
using platform::com::HRESULT;

PLATFORM_COM_EXPORT HRESULT DllCanUnloadNow() { return skyfeed::TelemModule().canUnloadNow(); }
PLATFORM_COM_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
    return skyfeed::TelemModule().getClassObject(clsid, iid, out);
}
PLATFORM_COM_EXPORT HRESULT DllRegisterServer() { return skyfeed::TelemModule().registerServer(); }
PLATFORM_COM_EXPORT HRESULT DllUnregisterServer() { return skyfeed::TelemModule().unregisterServer(); }
