/*
 * Tries the program's lock once, without waiting, and sorts the outcome into held here, held
 * elsewhere or impossible; the last comes back as a message, not as a failure.
 */
#include "platform/core/instance_lock.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/lasting_create.h"
#include "platform/core/settings_store.h"

namespace platform {

InstanceLock acquireInstanceLock(std::string_view program) {
    const std::string lockPath = SettingsStore::defaultPath() + "." + std::string(program) + ".lock";
    (void)makeFolderLastingly(std::filesystem::path(lockPath).parent_path().string());
    InstanceLock result;
    auto lock = FileLock::acquire(lockPath, std::chrono::milliseconds(0));
    if (lock) {
        // Moved into the result, so the lock goes to the caller with the returned object.
        result.m_lock.emplace(std::move(*lock));
    } else if (lock.code() == ErrorCode::Timeout) {
        // Only a lock that another process holds runs out of its (zero) wait.
        result.m_anotherInstance = true;
    } else {
        result.m_problem =
            lock.message() + ". A second copy of the program is not kept from starting while this one runs.";
    }
    return result;
}

}  // namespace platform
