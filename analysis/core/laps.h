#pragma once
// Laps of an outing from the beacon table: lap 0 runs from the start of the data to the
// first beacon, each further lap from one beacon to the next, and the closing lap record
// ends the outing 500 ms before the end of the logged data. Laps split, joined or read again
// are rebuilt here too, so each change of an outing's laps carries the same state with it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"
#include "platform/core/result.h"

namespace analysis::core {

/// The closing lap record ends the outing this long before the end of the logged data.
inline constexpr std::int64_t kClosingMarginMs = 500;

/// The beacon fields of a data file header that the laps are built from.
struct BeaconTable {
    std::int32_t LoggedTime = 0;  // ms
    std::int32_t WrapTime = 0;
    std::int16_t BeaconCount = 0;  // already limited to 255
    std::array<std::int32_t, 256> BeaconTimes{};
};

/// The opening time of each lap and, last, the closing time of the outing, in ms from the start
/// of the data the file holds; one lap over the whole outing without beacon processing. For a
/// wrapped outing (positive wrap flag) the beacon times move onto the time base of the samples
/// the file holds and `table.LoggedTime` becomes the retained logged time. Fails when the
/// (retained) logged time is negative or out of range.
platform::Result<std::vector<std::int32_t>> LapStartsFromBeacons(BeaconTable& table, std::int16_t wrapFlag,
                                                                 bool processBeacon);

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
/// A lap's time in ms, from its beacon to the next lap's; 0 for a lap the outing does not have.
std::int32_t LapTimeMs(const OutingRecord& outing, std::int16_t lap);

/// Per-lap distance correction against the loaded track's length.
void CalcLapDistanceCorrection(OutingRecord& outing, const TrackState& track,
                               std::int16_t trackCorrectionPercent);

/// What a lap number held outside the lap records (the folder's datum lap, the lap remembered
/// for leaving the Entire Outing view) names once the laps are rebuilt.
enum class HeldLaps {
    /// The lap that now opens when its lap opened (the same one of several opening together),
    /// else the lap that holds that time: for laps split or joined in memory.
    FollowTime,
    /// The same number while it still names a lap: for laps read again from the file.
    KeepNumber,
};

/// How rebuilt laps go on from the laps they replace.
struct LapRebuild {
    /// The lap that becomes current outside the Entire Outing view; none: the fast lap.
    std::optional<std::int16_t> CurrentLap;
    HeldLaps Held = HeldLaps::FollowTime;
};

/// Replaces the lap records of outing `slot` of `folder` by fresh ones opening at `starts`
/// (ascending, at least one; the last is the closing time), each with cleared lap channel
/// records 0 .. channel count. The fast lap, beacon distances and distance corrections are
/// found afresh and every lap takes its channels' colours. Lap 0 becomes current in the
/// Entire Outing view, else `how.CurrentLap`; it alone is shown, with the channels the
/// current lap showed before. Held lap numbers follow `how.Held`, and one that names no lap
/// becomes the fast lap. No cached samples or statistics of the outing remain.
void RebuildLaps(FolderRecord& folder, std::int16_t slot, std::span<const std::int32_t> starts,
                 const TrackState& track, const LapRebuild& how);

}  // namespace analysis::core
