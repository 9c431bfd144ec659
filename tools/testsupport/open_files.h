#pragma once
// Test support: what a process has open, seen from outside it (its descriptors under /proc), for
// a test that waits until another program or thread has reached a file.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

/// How many descriptors of the process `pid` (0: this one) are open on the file at `path`.
inline int descriptorsOpenOn(const std::string& path, pid_t pid = 0) {
    const std::string real = std::filesystem::weakly_canonical(path).string();
    const std::string fds = pid == 0 ? "/proc/self/fd" : "/proc/" + std::to_string(pid) + "/fd";
    int count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkEc;
        if (std::filesystem::read_symlink(it->path(), linkEc).string() == real) ++count;
    }
    return count;
}

}  // namespace test_support
