#pragma once
// Laps of an outing from the beacon table: lap 0 runs from the start of the data to the
// first beacon, each further lap from one beacon to the next, and the closing lap record
// ends the outing 500 ms before the end of the logged data.

#include <array>
#include <cstdint>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::core {

/// The beacon fields of a data file header that the laps are built from.
struct BeaconTable {
    std::int32_t LoggedTime = 0;  // ms
    std::int32_t WrapTime = 0;
    std::int16_t BeaconCount = 0;  // already limited to 255
    std::array<std::int32_t, 256> BeaconTimes{};
};

/// Lap records' beacon times, lap count and fast lap. For a wrapped outing (positive wrap
/// flag) the beacon times move onto the time base of the samples the file holds and
/// `table.LoggedTime` becomes the retained logged time. Fails, leaving the laps as they
/// were, when the lap records cannot hold the lap list or the (retained) logged time is
/// negative.
platform::Status BuildLapList(OutingRecord& outing, BeaconTable& table, bool processBeacon,
                              std::int32_t minimumLapTimeS);

/// The shortest lap other than the out lap and the in lap that is longer than the minimum lap
/// time (seconds); 0 when there is none.
void FindFastLap(OutingRecord& outing, std::int32_t minimumLapTimeS);

/// Per-lap distance correction against the loaded track's length.
void CalcLapDistanceCorrection(OutingRecord& outing, const TrackState& track,
                               std::int16_t trackCorrectionPercent);

}  // namespace analysis::core
