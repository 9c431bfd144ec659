#include "tools/testsupport/scratch_only.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/testsupport/silent_share.h"

namespace test_support {

namespace {

// The folders a test may write in: the temporary folder and the build tree (the sandbox and the
// sample install the tests give the programs lie there).
std::vector<std::string> scratchFolders() {
    std::vector<std::string> folders;
    const char* tmp = std::getenv("TMPDIR");
    folders.emplace_back(tmp && *tmp ? tmp : "/tmp");
    if (const char* build = std::getenv("QUORVANE_BUILD_DIR"); build && *build) folders.emplace_back(build);
    std::error_code ec;
    for (auto& folder : folders) {
        const auto real = std::filesystem::canonical(folder, ec);
        if (!ec) folder = real.string();
    }
    return folders;
}

}  // namespace

std::string onlyScratchWritable() {
    static const std::string why = []() -> std::string {
        if (::geteuid() != 0) return {};  // an ordinary user cannot change the computer's own files
        if (auto why = ownMountNamespace(); !why.empty()) return why;
        // Each scratch folder becomes a mount of its own, so that making the root read-only leaves
        // it writable; a folder that cannot be made one keeps the root as it is.
        for (const std::string& folder : scratchFolders())
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                return "keeping " + folder + " writable: " + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("making the root read-only: ") + std::strerror(errno);
        return {};
    }();
    return why;
}

}  // namespace test_support
