#pragma once
// A fresh install folder holds no channel descriptor file and no car file. The program then
// makes both, so that it starts: a descriptor file of the 1,024 channel ids (analog inputs
// named "Analog 0" to "Analog 63", the GPS and PCU channels named as the conversion of an
// old definition file names them, the rest "Undefined") and car 1 with matching tag ids.

#include <optional>
#include <string>

#include "platform/core/result.h"

namespace config {

/// Title of the one message of a setup folder that cannot be reached.
inline constexpr const char* kLoadConfigurationTitle = "Load Configuration";

/// The one message for a setup folder that is there and cannot be reached (a link to a share
/// that is offline, something that is no folder, a folder that may not be read; one that may
/// only be read is reached, and each write refused there is said): "The setup
/// folder <path> cannot be reached: <why>". Nothing when the folder can be used, or when nothing
/// at all is at its path (a fresh install, where the folder is made).
std::optional<std::string> unreachableSetupFolder(const std::string& setupDirectory);

/// In a run on a settings store another program held at start (`settingsPath`), whose folders
/// are therefore the defaults: the one message when the setup folder holds no channel descriptor
/// file, saying that the settings are held and that nothing is made; nothing when it holds one.
std::optional<std::string> heldSettingsWithoutDescriptors(const std::string& settingsPath,
                                                          const std::string& setupDirectory);

/// True when the setup folder holds neither "CHANNEL.DSC", "CHANNEL.DEF" nor a car file.
bool isFreshInstall(const std::string& setupDirectory);

/// Makes the descriptor file and car 1's file of a fresh install; nothing when the setup
/// folder is not fresh, and an error (nothing written) when it names no folder.
platform::Status prepareFreshInstall(const std::string& setupDirectory, const std::string& programVersion);

}  // namespace config
