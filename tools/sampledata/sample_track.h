#pragma once
// The track map of the sample circuit: built from the sample outing's first flying lap as
// Track > Create New Map builds one (its distance and lateral G, the builder's own settings),
// and saved as the builder saves it, its length in the outing's units and its laps shown as
// average speeds.

#include <filesystem>

#include "platform/core/result.h"

namespace sampledata {

inline constexpr const char* kSampleTrackFile = "SAMPLE.MAP";
/// The lap of the sample outing the map is built from.
inline constexpr int kSampleMapLap = 1;

/// Writes Track/SAMPLE.MAP below the folder when it is not there, from Data/SAMPLE01.DAT.
platform::Status writeSampleTrack(const std::filesystem::path& root);

}  // namespace sampledata
