#pragma once
// The first stage of building a track map: one lap of an outing resampled on its distance
// channel's samples into the build samples, with the sensor channel (lateral acceleration or
// yaw rate) and, for a GPS build, the latitude, longitude and altitude read at each distance
// sample's moment. No smoothing, integration or projection happens here.

#include <cstdint>
#include <vector>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"

namespace analysis::track {

/// One distance sample of the lap being built.
struct BuildSample {
    std::int32_t Distance = 0;  // from the lap's opening beacon, the distance channel's unit
    std::int32_t Time = 0;      // ms from the lap's opening beacon
    float SensorValue = 0.0f;   // lateral G, or yaw rate in degrees a second
    float Latitude = 0.0f;      // GPS builds only
    float Longitude = 0.0f;
    float Altitude = 0.0f;
};

/// Entries of the build sample table, and the most a build may store.
inline constexpr std::size_t kBuildSampleEntries = 4097;
inline constexpr std::int32_t kMostBuildSamples = 4095;

/// The track builder's table: samples 0 .. LastBuildSample hold the last successful build.
struct BuildSamples {
    std::vector<BuildSample> Samples = std::vector<BuildSample>(kBuildSampleEntries);
    /// -1 when that lap held no distance sample.
    std::int16_t LastBuildSample = -1;
};

enum class SamplingOutcome {
    Done,
    /// The lap holds more distance samples than a build may store ("Segments exceed maximum
    /// allowed", title "Process Track").
    TooManySamples,
    /// The lap, a channel or a sample index was not there, or a value does not fit its field.
    Failed,
};

inline constexpr const char* kProcessTrackTitle = "Process Track";
inline constexpr const char* kTooManySamplesText = "Segments exceed maximum allowed";

/// ProcessTrack: lap `lap` of outing `slot` from the lateral acceleration channel (create
/// mode 0) or the gyro channel (1); the sensor values are negated when `invertCalibration`.
/// Only Done writes LastBuildSample.
SamplingOutcome ProcessTrack(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                             std::int16_t createMode, bool invertCalibration, BuildSamples& table,
                             core::MathChannelEvaluator* math = nullptr);

/// ProcessGPSTrack: as ProcessTrack with the lateral acceleration channel, adding the GPS
/// latitude, longitude and (when logged, else 0) altitude of each sample's moment.
SamplingOutcome ProcessGPSTrack(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                bool invertCalibration, BuildSamples& table,
                                core::MathChannelEvaluator* math = nullptr);

}  // namespace analysis::track
