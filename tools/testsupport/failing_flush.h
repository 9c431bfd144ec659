#pragma once
// Flushes that fail as on a failing disk or a share gone away: a system-call filter (seccomp) in a
// child process makes fsync and fdatasync fail with an error number, so a test sees what the code
// does when the system refuses a flush. The filter is the child's for the rest of its life.

#include <functional>
#include <optional>
#include <string>

namespace test_support {

/// From now on in this process, fsync and fdatasync fail with `err`: of every descriptor, or only
/// of descriptor `onlyFd`. False, with `whyNot` set, when this system has no such filter. Call it
/// in a child process only (runInChild).
bool failFlushes(int err, std::optional<int> onlyFd, std::string& whyNot);

/// The lowest descriptor number that is free now: the one the next open gives.
int nextFreeDescriptor();

/// Runs `work` in a child process: its exit code (0 to 255; 255 when it did not end by itself).
int runInChild(const std::function<int()>& work);

}  // namespace test_support
