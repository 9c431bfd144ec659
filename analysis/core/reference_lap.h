#pragma once
// The folder's reference lap (the shown lap with the longest span over LapsDisplayed laps) and
// the spans and conversions between time and distance along a lap that the zoom windows and
// the cursors use.

#include <cstdint>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"

namespace analysis::core {

/// Sets the folder's reference outing and lap: the first shown lap of a loaded outing with the
/// longest positive time span; slot 0, lap 0 when none has one.
void ChooseReferenceLap(FolderRecord& folder);
/// Time span in ms of the reference lap over LapsDisplayed laps; 0 without lap records.
float GetReferenceLapTime(const FolderRecord& folder);
/// Distance span of the reference lap over LapsDisplayed laps; 0 without lap records.
float GetReferenceLapDistance(const FolderRecord& folder);

/// Distance from the beacon of the slot's current lap at `timeMs` after it, interpolated on
/// the outing's Distance channel; 0 without one, before the first sample or from the last on.
float GetDistanceAtTime(FolderRecord& folder, std::int16_t slot, float timeMs,
                        MathChannelEvaluator* math = nullptr);

}  // namespace analysis::core
