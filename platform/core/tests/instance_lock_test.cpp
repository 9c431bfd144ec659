// One running copy per program: a second copy of the same program is refused while the first
// lives, another program is not, and the lock goes with its holder. Only a lock another copy
// holds means a second copy: a lock that cannot be made is said, naming the file and why.

#include "platform/core/instance_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tools/testsupport/ordinary_user.h"
#include "tools/testsupport/scratch_dir.h"

// A signal arriving during the lock calls: this many of them from now on are interrupted before
// they get through. Copied into a child process as it forks.
namespace {
std::atomic<int> g_interruptedLocks{0};
}  // namespace

// Stands in for the C library's flock in this test program.
extern "C" int flock(int fd, int operation) noexcept {
    if (g_interruptedLocks > 0) {
        --g_interruptedLocks;
        errno = EINTR;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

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

// What asking for the lock came to, as a text: "held", "another instance" or the problem.
std::string outcome(const platform::InstanceLock& lock, bool held) {
    if (lock.anotherInstance()) return "another instance";
    return held && lock.problem().empty() ? "held" : lock.problem();
}

// Asks for the lock as the user, in a child process, and gives its outcome.
std::string outcomeAs(const test_support::OrdinaryUser& user, const char* program) {
    const auto said = test_support::runAsUser(
        user, [program] { return outcome(platform::acquireInstanceLock(program), true); });
    return said ? *said : "could not become the user";
}

TEST_F(InstanceLockTest, ASecondCopyIsRefusedUntilTheFirstEnds) {
    {
        const auto first = platform::acquireInstanceLock("Logpull");
        ASSERT_EQ(outcome(first, true), "held");
        EXPECT_TRUE(std::filesystem::exists(m_dir.file("user/settings.db.Logpull.lock")));
        EXPECT_EQ(outcome(platform::acquireInstanceLock("Logpull"), true), "another instance");
        EXPECT_EQ(outcome(platform::acquireInstanceLock("config"), true), "held");
    }
    EXPECT_EQ(outcome(platform::acquireInstanceLock("Logpull"), true), "held");
}

// As an ordinary user: a lock file the user may only read still serves, and a copy of the
// program holding it still makes the next one a second copy; a lock that cannot be made (a
// folder the user may not write, a lock file of another user's) is no second copy, and its
// problem names the file and the reason.
TEST_F(InstanceLockTest, OnlyALockAnotherCopyHoldsMeansASecondCopy) {
    const auto user = test_support::ordinaryUser();
    if (!user) GTEST_SKIP() << "there is no ordinary user to run as";
    const std::string folder = m_dir.file("user");
    const std::string lockPath = folder + "/settings.db.config.lock";
    struct Case {
        const char* name;
        mode_t folderMode;
        std::optional<mode_t> lockMode;  // a lock file of this process's user, else none
        bool heldHere;                   // this process holds the lock
        std::string expected;            // the outcome, or the beginning of the problem
        int interrupted = 0;             // lock calls a signal interrupts first
    };
    const std::string denied = "Cannot open the lock file " + lockPath + ": Permission denied. ";
    const Case cases[] = {
        {"nobody holds the lock", 0755, std::nullopt, false, "held"},
        {"a signal comes while the lock is asked for", 0755, std::nullopt, false, "held", 1},
        {"a copy holds a lock file the user may only read", 0755, 0644, true, "another instance"},
        {"the settings folder is not writable", 0555, std::nullopt, false, denied},
        {"the lock file is another user's", 0755, 0600, false, denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not root: the lock file would be the user's own.
        if (c.lockMode && ::geteuid() != 0) continue;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        test_support::giveToUser(m_dir.path(), *user);
        std::optional<platform::InstanceLock> mine;
        if (c.lockMode) {
            std::ofstream(lockPath).flush();
            ASSERT_EQ(::chown(lockPath.c_str(), 0, 0), 0);
            ASSERT_EQ(::chmod(lockPath.c_str(), *c.lockMode), 0);
            if (c.heldHere) mine.emplace(platform::acquireInstanceLock("config"));
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        g_interruptedLocks = c.interrupted;
        const std::string said = outcomeAs(*user, "config");
        g_interruptedLocks = 0;
        EXPECT_EQ(said.substr(0, c.expected.size()), c.expected) << said;
        ::chmod(folder.c_str(), 0755);
    }
}

}  // namespace
