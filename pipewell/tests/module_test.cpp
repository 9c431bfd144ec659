// The library as a client sees it: loaded with dlopen, registered into a private registry
// file and its objects created by class name.

#include <gtest/gtest.h>

#include "pipewell/pipewell_interfaces.h"
#include "platform/com/tests/library_fixture.h"

namespace pipewell {
namespace {

using namespace platform::com;

// These texts serve both as parts of registry keys and as expected data. Later tests spell the
// sender's class and the type library out again, so a change here needs the same change there.
constexpr const char* kSenderClsid = "{790A8912-7E97-4347-9508-2A6B9F962E7C}";
constexpr const char* kListenerClsid = "{E9D29493-95F2-44E4-A814-3427F55EC0AC}";
constexpr const char* kAppId = "{A9260806-CFB7-4230-AB2E-1BD6E604B9D0}";
constexpr const char* kLibId = "{15B1E8B6-8B68-4432-95C3-6C3B73A7AC08}";
// The standard identifier of IDispatch, used to show that the sender refuses it.
constexpr Guid kIDispatch = guidOf("{00020400-0000-0000-C000-000000000046}");

class ComponentModule : public platform::com::test_support::LibraryFixture {
protected:
    // The library's location comes from a macro, so the build has to supply it.
    ComponentModule() : LibraryFixture(PIPEWELL_LIBRARY_PATH) {}
};

TEST_F(ComponentModule, RegistersBothClassesTheApplicationAndTheTypeLibrary) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    const auto reg = registry();
    const std::string module = libraryFile();
    const std::string sender = std::string("CLSID\\") + kSenderClsid;
    const std::string listener = std::string("CLSID\\") + kListenerClsid;
    // An empty name stands for the key's default value. The sender's keys are checked in more
    // detail than the listener's, of which only a selection is listed. The two classes differ in
    // their threading model: Apartment for the sender, Free for the listener.
    const struct {
        std::string key, name, data;
    } expected[] = {
        {std::string("AppID\\") + kAppId, "", "Pipewell"},
        {"AppID\\Pipewell.DLL", "AppID", kAppId},
        {"Pipewell.ZaqDataSender.1", "", "ZaqDataSender Class"},
        {"Pipewell.ZaqDataSender.1\\CLSID", "", kSenderClsid},
        {"Pipewell.ZaqDataSender", "", "ZaqDataSender Class"},
        {"Pipewell.ZaqDataSender\\CLSID", "", kSenderClsid},
        {"Pipewell.ZaqDataSender\\CurVer", "", "Pipewell.ZaqDataSender.1"},
        {sender, "", "ZaqDataSender Class"},
        {sender, "AppID", kAppId},
        {sender + "\\ProgID", "", "Pipewell.ZaqDataSender.1"},
        {sender + "\\VersionIndependentProgID", "", "Pipewell.ZaqDataSender"},
        {sender + "\\InprocServer32", "", module},
        {sender + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {sender + "\\TypeLib", "", kLibId},
        {"Pipewell.ZaqDataListener.1\\CLSID", "", kListenerClsid},
        {"Pipewell.ZaqDataListener\\CurVer", "", "Pipewell.ZaqDataListener.1"},
        {listener, "", "ZaqDataListener Class"},
        {listener + "\\InprocServer32", "ThreadingModel", "Free"},
        {listener + "\\VersionIndependentProgID", "", "Pipewell.ZaqDataListener"},
        {std::string("TypeLib\\") + kLibId + "\\1.0", "", "Pipewell 1.0 Type Library"},
        {std::string("TypeLib\\") + kLibId + "\\1.0\\0\\win32", "", module},
        {"Interface\\{90BE781D-11D0-4BC9-BC11-F2CB9D27C005}", "", "IZaqDataListener"},
        {"Interface\\{2F9F14F3-1D94-4291-B3F2-078CE184A757}\\TypeLib", "", kLibId},
        {"Interface\\{26330EAF-33E6-4615-A5F2-10174FD1148C}", "", "IZaqDataSender"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key + " : " + e.name);
        EXPECT_EQ(reg.value(e.key, e.name), e.data);
    }
    // Only the existence of these keys is checked, as no value is expected under them.
    EXPECT_TRUE(reg.keyExists(sender + "\\Programmable"));
    EXPECT_TRUE(reg.keyExists(listener + "\\Programmable"));
}

TEST_F(ComponentModule, CreatesEachClassByEitherNameAndStaysLoadedWhileObjectsLive) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    // Registering creates no lasting object, so the library must still report that it can be
    // unloaded. This is the baseline for the S_FALSE checks that follow.
    EXPECT_EQ(m_library->canUnloadNow(), S_OK);
    Instance<IZaqDataSender> senders[2];
    Instance<IZaqDataListener> listeners[2];
    ASSERT_EQ(createInstance("Pipewell.ZaqDataSender", senders[0]), S_OK);
    ASSERT_EQ(createInstance("Pipewell.ZaqDataSender.1", senders[1]), S_OK);
    ASSERT_EQ(createInstance("Pipewell.ZaqDataListener", listeners[0]), S_OK);
    ASSERT_EQ(createInstance("Pipewell.ZaqDataListener.1", listeners[1]), S_OK);
    EXPECT_EQ(m_library->canUnloadNow(), S_FALSE);

    // Each class answers only its own interfaces; late binding goes through the C interface.
    void* out = nullptr;
    EXPECT_EQ(senders[0]->QueryInterface(IZaqDataListener::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(senders[0]->QueryInterface(kIDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(listeners[0]->QueryInterface(IZaqDataSender::iid, &out), E_NOINTERFACE);
    EXPECT_TRUE(listeners[0].object.as<IConnectionPointContainer>());
    // Starts with a text that no sender would report, so that the empty result proves the call
    // wrote to it.
    std::string text = "unset";
    EXPECT_EQ(senders[1]->get_LastError(&text), S_OK);
    EXPECT_EQ(text, "");

    // Assigning an empty Instance lets go of the object. With both senders gone the two listeners
    // still hold the library, so the answer changes to S_OK only after the second loop.
    for (auto& s : senders) s = {};
    EXPECT_EQ(m_library->canUnloadNow(), S_FALSE);
    for (auto& l : listeners) l = {};
    EXPECT_EQ(m_library->canUnloadNow(), S_OK);

    // A held class factory or a server lock also keeps it loaded.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(m_library->getClassObject(guidOf("{790A8912-7E97-4347-9508-2A6B9F962E7C}"), IClassFactory::iid,
                                        factory.putVoid()),
              S_OK);
    EXPECT_EQ(m_library->canUnloadNow(), S_FALSE);
    ComPtr<IUnknown> aggregated;
    // A non-null first argument asks for aggregation. The factory is passed merely because it is
    // an IUnknown at hand; the refusal must leave no object behind, or the library would not
    // become unloadable once the factory is released.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IUnknown::iid, aggregated.putVoid()),
              CLASS_E_NOAGGREGATION);
    factory.reset();
    EXPECT_EQ(m_library->canUnloadNow(), S_OK);
}

TEST_F(ComponentModule, ServesNoOtherClass) {
    // Starts as a non-null value so that the last check proves the failed call cleared the
    // pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        m_library->getClassObject(guidOf("{00000000-0000-0000-0000-000000000001}"), IClassFactory::iid, &out),
        CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ComponentModule, UnregistrationKeepsTheSharedKeysAndRemovesItsOwn) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    // Puts another component's class under CLSID, so that removing the whole key instead of the
    // library's own entries would be noticed. It has to happen between registering and
    // unregistering.
    ASSERT_TRUE(updateRegistryFile(m_registry, [](ComponentRegistry& reg) {
        reg.setValue("CLSID\\{00000000-0000-0000-0000-0000000000AA}", "", "Someone Else");
    }));
    ASSERT_EQ(m_library->unregisterServer(), S_OK);
    // Read only after unregistering, so that the checks see the file as it was left.
    const auto reg = registry();
    EXPECT_TRUE(reg.keyExists("AppID"));
    EXPECT_TRUE(reg.keyExists("CLSID"));
    // The other component's entry must be the only one left, which shows that both of the
    // library's classes are gone.
    EXPECT_EQ(reg.subKeys("CLSID"), std::vector<std::string>{"{00000000-0000-0000-0000-0000000000AA}"});
    // The shared AppID key itself stays even though nothing is left below it.
    EXPECT_TRUE(reg.subKeys("AppID").empty());
    for (const char* gone : {"Pipewell.ZaqDataSender", "Pipewell.ZaqDataSender.1", "Pipewell.ZaqDataListener",
                             "Pipewell.ZaqDataListener.1", "TypeLib\\{15B1E8B6-8B68-4432-95C3-6C3B73A7AC08}",
                             "Interface\\{26330EAF-33E6-4615-A5F2-10174FD1148C}"}) {
        SCOPED_TRACE(gone);
        EXPECT_FALSE(reg.keyExists(gone));
    }
    // With its keys removed the class name no longer leads to a class identifier, so creation
    // fails at the name, before any class factory is asked.
    Instance<IZaqDataSender> sender;
    EXPECT_EQ(createInstance("Pipewell.ZaqDataSender", sender), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace pipewell
