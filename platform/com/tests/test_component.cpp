// A component library with one class, "Quorvane.TestThing", registered like a real one.

#include "platform/com/server_module.h"
#include "platform/com/tests/test_thing.h"

namespace {

using namespace platform::com;
using com_test::ITestThing;

class TestThing final : public ObjectBase<ITestThing> {
public:
    using ObjectBase::ObjectBase;
    HRESULT Add(int a, int b, int* sum) override {
        if (!sum) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
};

// Must name the same class as com_test::kClsidThing: registration writes this text, while the
// object map finds the class by that Guid.
constexpr const char* kClsid = "{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}";

// Writes the class id under both names, so that a lookup by either leads to the key with the
// library path. %MODULE% is filled in at registration, as the path is known only then.
RegistryScript thingScript() {
    const std::vector<ScriptValue> name{{"", "TestThing Class"}};
    ScriptKey versioned{
        "Quorvane.TestThing.1", KeyRule::Normal, name, {{"CLSID", KeyRule::Normal, {{"", kClsid}}, {}}}};
    ScriptKey independent{"Quorvane.TestThing",
                          KeyRule::Normal,
                          name,
                          {{"CLSID", KeyRule::Normal, {{"", kClsid}}, {}},
                           {"CurVer", KeyRule::Normal, {{"", "Quorvane.TestThing.1"}}, {}}}};
    // ForceRemove clears what an earlier registration left under this class. The CLSID key around
    // it is shared with other libraries and therefore NoRemove.
    ScriptKey clsid{
        kClsid,
        KeyRule::ForceRemove,
        name,
        {{"InprocServer32", KeyRule::Normal, {{"", "%MODULE%"}, {"ThreadingModel", "Free"}}, {}}}};
    return {versioned, independent, ScriptKey{"CLSID", KeyRule::NoRemove, {}, {clsid}}};
}

// The one module behind all four exports, so objects, factories and locks count together. It is
// built when the library is loaded. %APPID% in the key name becomes the first GUID given here.
ServerModule g_module(
    guidOf("{3C1A9E22-5B7D-4E61-9F0A-1D2B3C4D5E6F}"),
    {ScriptKey{"AppID", KeyRule::NoRemove, {}, {{"%APPID%", KeyRule::Normal, {{"", "TestThing"}}, {}}}}},
    {ClassEntry{com_test::kClsidThing, &createObject<TestThing>, thingScript()}},
    TypeLibInfo{guidOf("{3C1A9E23-5B7D-4E61-9F0A-1D2B3C4D5E6F}"),
                "1.0",
                "TestThing 1.0 Type Library",
                {{ITestThing::iid, "ITestThing"}}});

}  // namespace

PLATFORM_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.canUnloadNow(); }
PLATFORM_COM_EXPORT HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
    return g_module.getClassObject(clsid, iid, out);
}
// Takes the default registry path, which the tests redirect through QUORVANE_COMPONENTS.
PLATFORM_COM_EXPORT HRESULT DllRegisterServer() { return g_module.registerServer(); }
PLATFORM_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.unregisterServer(); }
