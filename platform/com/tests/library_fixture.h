#pragma once
// A test fixture that loads one component library with dlopen and gives the test process
// a private component registry file (QUORVANE_COMPONENTS), so tests running in parallel
// never share one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/create_instance.h"
#include "tools/testsupport/scratch_dir.h"

namespace platform::com::test_support {

class LibraryFixture : public ::testing::Test {
protected:
    explicit LibraryFixture(std::string libraryPath) : m_libraryPath(std::move(libraryPath)) {}

    void SetUp() override {
        m_dir = m_scratch.path();
        m_registry = (m_dir / "components.reg").string();
        setenv("QUORVANE_COMPONENTS", m_registry.c_str(), 1);
        auto lib = LoadedLibrary::open(m_libraryPath);
        ASSERT_TRUE(lib) << lib.message();
        m_library = *lib;
    }
    void TearDown() override { m_library.reset(); }
    ComponentRegistry registry() const {
        auto reg = ComponentRegistry::load(m_registry);
        EXPECT_TRUE(reg) << reg.message();
        return reg ? std::move(*reg) : ComponentRegistry();
    }
    /// Full path of the library, as registration writes it.
    std::string libraryFile() const { return std::filesystem::canonical(m_libraryPath).string(); }

    std::string m_libraryPath;
    ::test_support::ScratchDir m_scratch;
    std::filesystem::path m_dir;
    std::string m_registry;
    std::shared_ptr<LoadedLibrary> m_library;
};

}  // namespace platform::com::test_support
