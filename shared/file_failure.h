#pragma once
// The state of a user's file of the configuration store whose read failed: absent only when
// nothing of that name is there, else unusable with the reason the system gave, said once
// after the file's path (not the path twice).

#include <string>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace shared {

/// FileState::failedRead, with the reason cut to what follows the path in the error's text.
platform::FileState readFailureState(const std::string& path, const platform::Error& error);

}  // namespace shared
