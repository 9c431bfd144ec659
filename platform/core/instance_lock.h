#pragma once
// One running copy of a program per user.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/file_util.h"

namespace platform {

/// What asking for a program's one-running-copy lock came to. Only a lock another running
/// copy holds makes this copy a second instance; a lock that cannot be made at all (a folder
/// the user may not write, a lock file that is not the user's) leaves the program to run
/// unguarded, and problem() says why.
class InstanceLock {
public:
    /// Another running copy of the program holds the lock.
    bool anotherInstance() const { return m_anotherInstance; }
    /// Why the lock could not be made, naming the file and the reason; empty when it is held
    /// here or by another copy.
    const std::string& problem() const { return m_problem; }

private:
    friend InstanceLock acquireInstanceLock(std::string_view program);
    std::optional<FileLock> m_lock;
    bool m_anotherInstance = false;
    std::string m_problem;
};

/// Locks "<settings store>.<program>.lock" beside the user's settings store (its folder made
/// when missing) without waiting; the lock is released when the process ends, however it
/// ends.
InstanceLock acquireInstanceLock(std::string_view program);

}  // namespace platform
