#pragma once
// Shifting the beacons of an outing, all by the same time or the same distance along its
// Distance channel. The new lap openings are worked out on a copy first; only a shift that
// every lap's search could place is taken into the lap records, so a failure leaves the outing
// as it was. A shift lives in the lap records only: the data file is never written, and the
// laps read from it again (opening the outing again, or restoring its beacons) are those it
// had before. The beacon that opens the in lap, the start of the data and the closing time stay.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "platform/core/result.h"

namespace analysis::laps {

inline constexpr const char* kShiftBeaconTitle = "Shift Beacon";
inline constexpr const char* kShiftErrorText = "Error shifting beacons";

/// The distance of the last shift by distance of each outing slot of each folder, shown when
/// shifting again; kept by the main window's beacon commands for as long as the program runs.
struct BeaconOffsets {
    std::array<std::array<float, core::kOutingSlots>, core::kFolderCount> Offsets{};
    float& at(std::int16_t folder, std::int16_t slot) {
        return Offsets[static_cast<std::size_t>(folder)][static_cast<std::size_t>(slot)];
    }
};

/// A shift worked out on a copy of the lap openings.
struct BeaconShift {
    /// Opening time of every lap record, the closing record last (ms).
    std::vector<std::int32_t> Starts;
    /// Beacon distance of every lap record, in the same order.
    std::vector<float> Distances;
    /// Laps whose Distance channel never reached the target: their beacons did not move.
    std::vector<std::int16_t> UnmovedLaps;
    /// A shift by distance, and that distance (the outing's beacon offset once applied).
    bool ByDistance = false;
    float Distance = 0.0f;
};

/// Moves lap records 1 to lap count - 2 by `seconds` (a 32-bit float), to the nearest ms with
/// halves to even; their beacon distances stay.
platform::Result<BeaconShift> ShiftTime(const core::OutingRecord& outing, float seconds);

/// Moves each of lap records 1 to lap count - 2 of outing `slot` to where its Distance channel
/// first reaches the lap's beacon distance plus `distance` within the lap's shown span,
/// interpolated between the two samples around it, and adds `distance` to its beacon distance.
/// Without a Distance channel nothing moves.
/// Fails with kShiftErrorText when a lap's samples cannot be made ready or the moved beacons
/// would no longer follow each other.
platform::Result<BeaconShift> ShiftDistance(core::FolderRecord& folder, std::int16_t slot, float distance);

/// Takes the shifted beacon times and distances into the lap records of `outing`; everything
/// else of the outing stays (its cached lap values are cleared by the caller). Fails, changing
/// nothing, when the outing's laps are no longer those the shift was worked out on.
platform::Status ApplyBeaconShift(core::OutingRecord& outing, const BeaconShift& shift);

/// The message naming the laps a distance shift left where they were; empty when none.
std::string unmovedLapsText(const core::OutingRecord& outing, const BeaconShift& shift);

}  // namespace analysis::laps
