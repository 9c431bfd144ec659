#pragma once
// The sample install folder of the README's run command: a channel descriptor file, car 1
// and one logged outing of three laps, all made by code from their documented layouts. The
// car logs the same four channels as the logger emulator the run command starts.

#include <filesystem>

#include "platform/core/result.h"

namespace sampledata {

/// Writes Setup/CHANNEL.DSC, Setup/@LCU1.Cal and Data/SAMPLE01.DAT below the folder; a
/// file that is there already is kept as it is.
platform::Status writeSampleInstall(const std::filesystem::path& root);

}  // namespace sampledata
