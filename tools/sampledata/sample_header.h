#pragma once
// What the header of the sample outing holds beyond the car's settings: its beacon table, the
// engine log book the logger kept over the outing, and the run sheet's texts as the analysis
// program's editors store them, so that opening an editor on the sample and pressing OK finds
// nothing to change.

#include <cstdint>
#include <vector>

#include "platform/core/number_rules.h"
#include "shared/car_config.h"
#include "tools/sampledata/sample_lap.h"

namespace sampledata {

/// Stores `time` as a file time in the two halves of a header field.
void putFileTime(const platform::LocalTime& time, std::int32_t& low, std::int32_t& high);

/// The beacon table of the sample outing as the beacon editor leaves it: each crossing of the
/// line that closes a lap, then the closing time the last lap is read to, 500 ms before the
/// end of the data (the in lap ends on the line as the logging ends).
std::vector<std::int32_t> sampleBeaconTable(const SampleRun& run);

/// The eight channels and limits the sample car's engine log book watches, as the car file and
/// the outing hold them.
void storeLogbookWatches(shared::CarConfig& car);
/// The engine log book of the sample outing: started as the engine was started for it, so its
/// run time, distance, revolutions and top engine speed are the outing's, and its eight
/// entries (channels of the sample car's logging table) hold the maxima and the times beyond
/// their limits that the outing reached.
void storeSampleLogbook(const SampleRun& run, shared::CarConfig& header);

/// The text fields of the header that the sample leaves empty, blank-padded as the outing
/// information dialog stores an empty text (the setup sheet's are blank with the car's settings).
void blankEmptyTexts(shared::CarConfig& header);

}  // namespace sampledata
