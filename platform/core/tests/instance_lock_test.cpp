// One running copy per program: a second copy of the same program is refused while the first
// lives, another program is not, and the lock goes with its holder.

#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/testsupport/scratch_dir.h"

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* p = std::getenv("QUORVANE_SETTINGS")) m_saved = p;
        // The store's folder does not exist yet: the lock makes it.
        ::setenv("QUORVANE_SETTINGS", m_dir.file("user/settings.db").c_str(), 1);
    }
    void TearDown() override {
        if (m_saved) {
            ::setenv("QUORVANE_SETTINGS", m_saved->c_str(), 1);
        } else {
            ::unsetenv("QUORVANE_SETTINGS");
        }
    }
    test_support::ScratchDir m_dir;
    std::optional<std::string> m_saved;
};

TEST_F(InstanceLockTest, ASecondCopyIsRefusedUntilTheFirstEnds) {
    {
        auto first = platform::acquireInstanceLock("Logpull");
        ASSERT_TRUE(first) << first.message();
        EXPECT_TRUE(std::filesystem::exists(m_dir.file("user/settings.db.Logpull.lock")));
        EXPECT_FALSE(platform::acquireInstanceLock("Logpull"));
        EXPECT_TRUE(platform::acquireInstanceLock("config"));
    }
    EXPECT_TRUE(platform::acquireInstanceLock("Logpull"));
}

}  // namespace
