#pragma once
// The channel descriptor file of a fresh install.

#include <string>

#include "platform/core/result.h"

namespace config {

/// "Analog 0" .. "Analog 63": the names of the analog channels of a fresh install.
std::string freshAnalogName(int id);

/// Writes "CHANNEL.DSC" of all 1,024 channel ids into the setup folder: the first
/// `analogChannels` named by freshAnalogName, the GPS and PCU channels as the conversion of
/// an old definition file names them, the rest "Undefined".
platform::Status writeFreshDescriptorFile(const std::string& setupDirectory, const std::string& version,
                                          int analogChannels);

}  // namespace config
