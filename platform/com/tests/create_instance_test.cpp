/*
 * Registers a real component library in a private registry file, then creates its object through
 * createInstance() and calls it. The fixture points QUORVANE_COMPONENTS at that file and loads the
 * library before a test body runs, so registration and lookup meet in the same file. Each test
 * must call registerServer() before it looks up a class. Failures are provoked by unregistering or
 * by editing the file between calls.
 */
#include "platform/com/create_instance.h"

#include <gtest/gtest.h>

#include "platform/com/tests/library_fixture.h"
#include "platform/com/tests/test_thing.h"

namespace platform::com {
namespace {

using com_test::ITestThing;

class CreateInstance : public test_support::LibraryFixture {
protected:
    CreateInstance() : LibraryFixture(COM_TEST_COMPONENT_PATH) {}
};

TEST_F(CreateInstance, ByEitherClassNameAfterRegistration) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    const auto reg = registry();
    EXPECT_EQ(reg.value("Quorvane.TestThing\\CurVer"), "Quorvane.TestThing.1");
    EXPECT_EQ(reg.value("CLSID\\{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\InprocServer32"), libraryFile());
    EXPECT_EQ(reg.value("AppID\\{3C1A9E22-5B7D-4E61-9F0A-1D2B3C4D5E6F}"), "TestThing");
    EXPECT_EQ(reg.value("TypeLib\\{3C1A9E23-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\1.0"),
              "TestThing 1.0 Type Library");
    EXPECT_EQ(reg.value("Interface\\{3C1A9E21-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\TypeLib", "Version"), "1.0");

    // The version-independent name, the versioned name and the class id in braces must all lead to
    // the same class.
    for (const char* name :
         {"Quorvane.TestThing", "Quorvane.TestThing.1", "{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}"}) {
        SCOPED_TRACE(name);
        Instance<ITestThing> thing;
        ASSERT_EQ(createInstance(name, thing), S_OK);
        int sum = 0;
        EXPECT_EQ(thing->Add(2, 3, &sum), S_OK);
        EXPECT_EQ(sum, 5);
        // The object in thing holds the library's module until the pass ends, so the check after
        // the loop can expect S_OK.
        EXPECT_EQ(m_library->canUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(m_library->canUnloadNow(), S_OK);
}

TEST_F(CreateInstance, UnregistrationLeavesOnlyTheSharedKeys) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    ASSERT_EQ(m_library->unregisterServer(), S_OK);
    const auto reg = registry();
    EXPECT_TRUE(reg.keyExists("CLSID"));
    EXPECT_TRUE(reg.keyExists("AppID"));
    EXPECT_TRUE(reg.keyExists("TypeLib"));
    EXPECT_TRUE(reg.keyExists("Interface"));
    // The shared keys survive because the scripts must not remove them, but nothing of this
    // library may be left beneath them.
    EXPECT_TRUE(reg.subKeys("CLSID").empty());
    EXPECT_TRUE(reg.subKeys("AppID").empty());
    EXPECT_TRUE(reg.subKeys("TypeLib").empty());
    EXPECT_TRUE(reg.subKeys("Interface").empty());
    EXPECT_FALSE(reg.keyExists("Quorvane.TestThing"));
    EXPECT_FALSE(reg.keyExists("Quorvane.TestThing.1"));

    Instance<ITestThing> thing;
    // The lookup already fails at the name, hence a different code from the one for a known class
    // without a server entry.
    EXPECT_EQ(createInstance("Quorvane.TestThing", thing), CO_E_CLASSSTRING);
    EXPECT_FALSE(thing);
}

TEST_F(CreateInstance, ReportsAMissingLibraryAndAMissingServerEntry) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    // Names and class key stay intact, so the lookup gets as far as the library file and fails
    // there. Deleting InprocServer32 afterwards makes it stop one step earlier, with
    // REGDB_E_CLASSNOTREG.
    ASSERT_TRUE(updateRegistryFile(m_registry, [](ComponentRegistry& reg) {
        reg.setValue("CLSID\\{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\InprocServer32", "",
                     "/nonexistent/libNone.so");
    }));
    Instance<ITestThing> thing;
    EXPECT_EQ(createInstance("Quorvane.TestThing", thing), CO_E_DLLNOTFOUND);
    ASSERT_TRUE(updateRegistryFile(m_registry, [](ComponentRegistry& reg) {
        reg.deleteTree("CLSID\\{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\InprocServer32");
    }));
    EXPECT_EQ(createInstance("Quorvane.TestThing", thing), REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace platform::com
