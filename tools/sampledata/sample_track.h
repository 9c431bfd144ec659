#pragma once
// The track map of the sample circuit: built as the track builder builds one, from a lap of
// the sample car's road speed round a rounded rectangle whose length is the distance that
// speed covers in a lap, and saved with its laps shown as average speeds.

#include <filesystem>

#include "platform/core/result.h"

namespace sampledata {

inline constexpr const char* kSampleTrackFile = "SAMPLE.MAP";

/// Writes Track/SAMPLE.MAP below the folder when it is not there.
platform::Status writeSampleTrack(const std::filesystem::path& root);

}  // namespace sampledata
