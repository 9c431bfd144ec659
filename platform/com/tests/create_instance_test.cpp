#include "platform/com/create_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/com/tests/test_thing.h"

namespace platform::com {
namespace {

using com_test::ITestThing;

// Each test process gets a private registry file through QUORVANE_COMPONENTS.
class CreateInstance : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("com_create_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        m_registry = (m_dir / "components.reg").string();
        setenv("QUORVANE_COMPONENTS", m_registry.c_str(), 1);
        auto lib = LoadedLibrary::open(COM_TEST_COMPONENT_PATH);
        ASSERT_TRUE(lib) << lib.message();
        m_library = *lib;
    }
    void TearDown() override {
        m_library.reset();
        std::filesystem::remove_all(m_dir);
    }
    ComponentRegistry registry() const {
        auto reg = ComponentRegistry::load(m_registry);
        EXPECT_TRUE(reg) << reg.message();
        return reg ? std::move(*reg) : ComponentRegistry();
    }

    std::filesystem::path m_dir;
    std::string m_registry;
    std::shared_ptr<LoadedLibrary> m_library;
};

TEST_F(CreateInstance, ByEitherClassNameAfterRegistration) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    const auto reg = registry();
    EXPECT_EQ(reg.value("Quorvane.TestThing\\CurVer"), "Quorvane.TestThing.1");
    EXPECT_EQ(reg.value("CLSID\\{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\InprocServer32"),
              std::filesystem::canonical(COM_TEST_COMPONENT_PATH).string());
    EXPECT_EQ(reg.value("AppID\\{3C1A9E22-5B7D-4E61-9F0A-1D2B3C4D5E6F}"), "TestThing");
    EXPECT_EQ(reg.value("TypeLib\\{3C1A9E23-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\1.0"), "TestThing 1.0 Type Library");
    EXPECT_EQ(reg.value("Interface\\{3C1A9E21-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\TypeLib", "Version"), "1.0");

    for (const char* name : {"Quorvane.TestThing", "Quorvane.TestThing.1", "{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}"}) {
        SCOPED_TRACE(name);
        Instance<ITestThing> thing;
        ASSERT_EQ(createInstance(name, thing), S_OK);
        int sum = 0;
        EXPECT_EQ(thing->Add(2, 3, &sum), S_OK);
        EXPECT_EQ(sum, 5);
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
    EXPECT_TRUE(reg.subKeys("CLSID").empty());
    EXPECT_TRUE(reg.subKeys("AppID").empty());
    EXPECT_TRUE(reg.subKeys("TypeLib").empty());
    EXPECT_TRUE(reg.subKeys("Interface").empty());
    EXPECT_FALSE(reg.keyExists("Quorvane.TestThing"));
    EXPECT_FALSE(reg.keyExists("Quorvane.TestThing.1"));

    Instance<ITestThing> thing;
    EXPECT_EQ(createInstance("Quorvane.TestThing", thing), CO_E_CLASSSTRING);
    EXPECT_FALSE(thing);
}

TEST_F(CreateInstance, ReportsAMissingLibraryAndAMissingServerEntry) {
    ASSERT_EQ(m_library->registerServer(), S_OK);
    ASSERT_TRUE(updateRegistryFile(m_registry, [](ComponentRegistry& reg) {
        reg.setValue("CLSID\\{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}\\InprocServer32", "", "/nonexistent/libNone.so");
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
