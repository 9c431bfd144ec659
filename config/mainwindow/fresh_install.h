#pragma once
// A fresh install folder holds no channel descriptor file and no car file. The program then
// makes both, so that it starts: a descriptor file of the 1,024 channel ids (analog inputs
// named "Analog 0" to "Analog 63", the GPS and PCU channels named as the conversion of an
// old definition file names them, the rest "Undefined") and car 1 with matching tag ids.

#include <string>

#include "platform/core/result.h"

namespace config {

/// True when the setup folder holds neither "CHANNEL.DSC", "CHANNEL.DEF" nor a car file.
bool isFreshInstall(const std::string& setupDirectory);

/// Makes the descriptor file and car 1's file of a fresh install; nothing when the setup
/// folder is not fresh, and an error (nothing written) when it names no folder.
platform::Status prepareFreshInstall(const std::string& setupDirectory, const std::string& programVersion);

}  // namespace config
