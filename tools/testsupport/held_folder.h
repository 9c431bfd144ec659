#pragma once
// Test support: another program's save landing while a write waits for the folder's write lock,
// that is, after everything the write read before it took the lock and before what it reads
// under it.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/result.h"

namespace test_support {

/// Holds the write lock of the folder of `path` as another program's save holds it, and runs
/// `write` on a thread of its own; once that thread waits for the lock, `meanwhile` runs (the
/// other program's change, made while it holds the lock), then the lock is let go. Gives what
/// `write` gave; nothing when the wait could not be seen on this system (the test then skips).
std::optional<platform::Status> writeWhileFolderHeld(const std::string& path,
                                                     const std::function<platform::Status()>& write,
                                                     const std::function<void()>& meanwhile);

}  // namespace test_support
