#pragma once
// The analysis program follows its files as every program of the suite does.

#include "platform/core/followed_file.h"

namespace analysis::core {

using FollowedFile = platform::FollowedFile;

}  // namespace analysis::core
