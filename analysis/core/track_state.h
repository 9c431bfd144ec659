#pragma once
// The loaded track: the one track map the analysis program holds in memory, always that of the
// current folder (the folder keeps only the map file's path). The track loader fills it from the
// map file, the track data dialog and the track builder change it, and the lap distance
// corrections, the lap time display, the outing tree and the track windows read it. It holds
// the map's values only while `Loaded` is true; unloading clears the flag, the official length
// and the lap display.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/core/outing_records.h"

namespace analysis::core {

/// Size of the header at the start of a track map file of the current layout.
inline constexpr std::size_t kTrackHeaderSize = 4096;

/// One point of the track outline, in lap order.
struct TrackPoint {
    float PointX = 0.0f;
    float PointY = 0.0f;
    std::int16_t SensorValue = 0;
    std::uint16_t InTurn = 0;  // 65535: the point lies in a turn, 0: on a straight
    std::int32_t PointDistance = 0;
    std::int16_t Reserved = 0;
    float PointLatitude = 0.0f;   // 0.0000001 degree; GPS tracks only
    float PointLongitude = 0.0f;  // 0.0000001 degree; GPS tracks only
    float PointAltitude = 0.0f;   // GPS tracks only
};

struct TrackState {
    /// True (-1) while a track map file is loaded.
    std::int16_t Loaded = kFalse;
    /// One lap in the outings' distance unit (metres or feet); the lap distance corrections
    /// compare the measured laps with it.
    std::int32_t TrackLength = 0;
    /// The official length in km or miles (4.5 miles is a real circuit, hence a float): with
    /// the lap display it turns lap times into average speeds.
    float TrackLengthDisplay = 0.0f;
    /// The lap display: -1 laps shown as average speeds over the official length, 0 as times.
    std::int16_t TrackLapTimeOption = kFalse;
    std::array<char, 32> TrackComment{};
    std::array<char, 32> TrackName{};
    /// Heading of the track at its start line, radians: the start line and the direction arrow
    /// are drawn from it.
    float TrackRotation = 0.0f;
    /// Extent of the points, in track units.
    float TrackMinX = 0.0f;
    float TrackMinY = 0.0f;
    float TrackMaxX = 0.0f;
    float TrackMaxY = 0.0f;
    /// 1 when point 0 lies in a turn (segment 0 is then empty), else 0.
    std::int16_t TrackStartsInTurn = 0;
    /// Where the straights (even k) and turns (odd k) begin, entries 0 .. TrackSegmentCount;
    /// the last entry is the lap end.
    std::int16_t TrackSegmentCount = 0;
    std::vector<std::int32_t> TrackSegmentBounds = std::vector<std::int32_t>(1);
    /// Split distances from the lap start, entries 0 .. TrackSplitCount: 0, the split points,
    /// the lap end.
    std::int16_t TrackSplitCount = 0;
    std::vector<std::int32_t> TrackSplits = std::vector<std::int32_t>(1);
    /// Mapping of track coordinates onto the last drawing surface fitted: a point is drawn at
    /// (X x scale + offset X, Y x scale + offset Y).
    float TrackScale = 0.0f;
    std::int32_t TrackOffsetX = 0;
    std::int32_t TrackOffsetY = 0;
    /// The loaded file's header as read, also the fields the values above do not copy, so that
    /// a writer of the map file puts it back whole.
    std::array<std::uint8_t, kTrackHeaderSize> TrackHeader{};
    /// The outline; points 0 .. count - 1 are valid, one spare element follows.
    std::vector<TrackPoint> TrackPoints;
    std::int32_t TrackPointCount = 0;
};

}  // namespace analysis::core
