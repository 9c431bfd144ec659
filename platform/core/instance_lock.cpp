#include "platform/core/instance_lock.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/settings_store.h"

namespace platform {

Result<FileLock> acquireInstanceLock(std::string_view program) {
    const std::string lockPath = SettingsStore::defaultPath() + "." + std::string(program) + ".lock";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(lockPath).parent_path(), ec);
    return FileLock::acquire(lockPath, std::chrono::milliseconds(0));
}

}  // namespace platform
