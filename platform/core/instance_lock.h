#pragma once
// One running copy of a program per user.

#include <string_view>

#include "platform/core/file_util.h"

namespace platform {

/// Locks "<settings store>.<program>.lock" beside the user's settings store (its folder made
/// when missing) without waiting; the lock is released when the process ends, however it
/// ends. Fails while another copy of the program holds it.
Result<FileLock> acquireInstanceLock(std::string_view program);

}  // namespace platform
