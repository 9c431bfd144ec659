// A test that presses whatever a window offers can write in the build tree and the temporary
// folder alone.
#include "tools/testsupport/scratch_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tools/testsupport/forked_child.h"

namespace {

// 0 when a folder can be made (and is taken away again) in `parent`, else the error.
int makeFolderIn(const std::string& parent) {
    const std::string folder = parent + "/scratch-only-probe-" + std::to_string(::getpid());
    if (::mkdir(folder.c_str(), 0700) != 0) return errno;
    ::rmdir(folder.c_str());
    return 0;
}

TEST(ScratchOnly, TheComputersOwnFoldersCannotBeChangedAndTheScratchFoldersCan) {
    if (::geteuid() != 0) GTEST_SKIP() << "an ordinary user cannot change the computer's own files anyway";
    // In a child, so this program's own mounts stay as they are.
    auto child = test_support::ForkedChild::start([] {
        if (!test_support::onlyScratchWritable().empty()) return 1;
        if (makeFolderIn("/") != EROFS) return 2;
        if (::open("/etc/scratch-only-probe", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) >= 0 ||
            errno != EROFS)
            return 3;
        const char* tmp = std::getenv("TMPDIR");
        if (makeFolderIn(tmp && *tmp ? tmp : "/tmp") != 0) return 4;
        if (makeFolderIn(std::getenv("QUORVANE_BUILD_DIR")) != 0) return 5;
        return 0;
    });
    ASSERT_TRUE(child);
    const auto status = child.wait();
    ASSERT_TRUE(status && WIFEXITED(*status));
    // 1: not done; 2: a folder made in the root; 3: a file made in /etc; 4, 5: a scratch folder refused.
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
