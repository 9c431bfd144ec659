#pragma once
// Track construction: the build samples of one lap turned into the points of a track map.
// Lateral acceleration (create mode 0) or yaw rate (1) is integrated over the distance, one
// point per whole unit travelled, in up to four runs that close the track; GPS positions (2)
// are turned about the start. The segment table of straights and turns follows the points.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/channel_table.h"
#include "analysis/core/track_state.h"
#include "analysis/track/lap_sampling.h"

namespace analysis::track {

/// Degrees to radians and a full turn, as the builder has always computed them.
inline constexpr double kRadiansPerDegree = 0.01745329277777778;
inline constexpr double kFullTurn = 6.2831854;

/// The construction settings (the track builder's "Track" settings).
struct ConstructionSettings {
    std::int16_t CreateMode = 0;  // 0 lateral G, 1 yaw rate, 2 GPS
    float LatGStartLimit = 1.5f;
    float LatGEndLimit = 0.5f;
    float LatGIncrement = 0.3f;
    float LatGOffset = 0.0f;
    float GlobalAngle = 180.0f;  // degrees
    bool Invert = true;
    bool Closed = true;
    bool FigureOfEight = false;
    bool InvertCalibration = false;

    bool operator==(const ConstructionSettings&) const = default;
};

/// What a construction left: built, or the message that refused the lap, or a failure that
/// ends it without one (a step beyond 32,767 units, a value no field holds).
struct ConstructionOutcome {
    bool Built = false;
    std::optional<core::UserMessage> Message;
};

inline constexpr const char* kTrackMapTitle = "Track Map";

/// CalculateTrack (create modes 0 and 1): the points, bounds, lap length and final heading
/// into `track` from build samples 0 .. LastBuildSample. `turnState` (-1 in a turn, 0 on a
/// straight) carries over from the last construction of the builder window; `metric` is bit 0
/// of the outing's unit flag word. A turning row whose radius is not a finite, non-zero
/// length (no speed, no yaw, a signal equal to minus the offset) is taken as a straight row.
ConstructionOutcome CalculateTrack(const BuildSamples& rows, const ConstructionSettings& settings,
                                   bool metric, int lapNumber, std::int16_t& turnState,
                                   core::TrackState& track);

/// CalculateGPSTrack (create mode 2): one point per row but the last, the latitude and
/// longitude relative to the first row, turned about the origin by the global angle.
ConstructionOutcome CalculateGPSTrack(const BuildSamples& rows, const ConstructionSettings& settings,
                                      int lapNumber, std::int16_t& turnState, core::TrackState& track);

/// SaveSegmentData: the segment table of the points' turn flags: even entries begin straights,
/// odd ones turns, at most 128 entries, the last the distance of the last build sample.
void SaveSegmentData(core::TrackState& track, std::int32_t lastRowDistance);

/// The turn signal as a point stores it: rounded half to even, limited to 16 bits, 0 for a
/// value that is not a number.
std::int16_t turnValueOf(float signal);

}  // namespace analysis::track
