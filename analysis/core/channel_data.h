#pragma once
// Channel sample requests: the samples of one channel over one lap window, made ready in the
// lap channel record and kept there behind its samples-valid flag. Logged channels are read
// from the logger data file, calibrated and filtered; the three calculated channels and the
// math channels are computed.

#include <cstdint>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::core {

/// The time span one request for a lap covers and its sample count at a rate.
struct SampleWindow {
    std::int32_t Start = 0;  // beacon time of the lap, ms
    std::int32_t End = 0;    // beacon time of the lap LapsDisplayed on, or of the closing record
    std::int32_t Count = 0;  // n: the window holds samples 0 .. n before filtering
};

/// Window of lap `lap` for a channel of sample rate `rate` (samples per ms): from the lap's
/// beacon to that of lap + `lapsDisplayed` (the closing lap record at the latest), plus
/// 5,000 ms; n = round-half-even((end - start + 5000) x rate).
platform::Result<SampleWindow> LapSampleWindow(const OutingRecord& outing, std::int16_t lapsDisplayed,
                                               std::int16_t lap, float rate);

/// Makes the samples of (slot, lap, channel) ready in the folder's lap channel record; math
/// channels are evaluated by `math`, else by the folder's evaluator.
/// Indexes below 0 or above the channel count do nothing; failures leave the flag clear.
void GetChannelData(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                    MathChannelEvaluator* math = nullptr);
/// A logged channel's samples: read, calibrated (not a converted file) and filtered.
void ReadLoggedChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel);
/// One of the three calculated channels: time, distance from the lap's beacon, longitudinal G.
void ReadCalculatedChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                           MathChannelEvaluator* math = nullptr);
/// A math channel's samples, evaluated on a stack of this request's own and filtered.
void ReadMathChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                     MathChannelEvaluator* math = nullptr);

/// Time span in ms of a lap over LapsDisplayed laps, ending at the closing lap record.
float GetLapTimeSpan(const FolderRecord& folder, std::int16_t slot, std::int16_t lap);
/// Time (ms from the lap's start) at which the outing's Distance channel reaches the lap's
/// beacon distance plus `distance`; 0 without a Distance channel.
float GetTimeAtDistance(FolderRecord& folder, std::int16_t slot, std::int16_t lap, float distance,
                        MathChannelEvaluator* math = nullptr);

}  // namespace analysis::core
