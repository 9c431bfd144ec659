#pragma once
// Conversion of raw logger values into engineering values by channel id: analog
// calibration methods, fixed divisions of the system channels, scale and offset of ECU and
// expansion channels; a tell-tale channel is converted as the channel it watches.

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::core {

using shared::CalibrationMethod;

/// One channel's conversion, resolved from its record, its outing and the lap once, then
/// run over any number of raw values.
struct CalibrationPlan {
    enum class Kind {
        Identity,
        Divide10,
        Divide100,
        ScaleOffset,
        ScaleOffsetUnsignedWord,
        Interpolation,
        TableWithHold,
        Linear,
        Quadratic,
        Zero,
        Distance,  // id 70: corrected against the lap's first sample
    };
    Kind kind = Kind::Identity;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float zeroOffset = 0.0f;
    int lastPoint = 0;
    std::array<std::int32_t, 13> raw{};
    std::array<float, 13> eng{};
    float correction = 1.0f;  // distance correction factor of the lap (id 70)
    float fraction = 0.0f;    // sub-sample position of the lap's beacon (id 70)

    /// True when the result depends on the lap window (id 70), so one decoded copy of the
    /// whole channel cannot serve every lap.
    bool dependsOnLap() const { return kind == Kind::Distance; }
};

/// The channel id whose rules apply: the watched channel for a tell-tale (ids 112-127).
std::int16_t CalibrationChannelId(const OutingRecord& outing, std::int16_t channelId);

/// Resolves the conversion of channel `channel` for lap `lap` of an outing.
platform::Result<CalibrationPlan> PlanCalibration(const OutingRecord& outing, std::int16_t lap,
                                                  std::int16_t channel);

/// Converts raw values into `out` (same length). A value beyond the range of a float
/// becomes 0. Fails for a last point index outside 0..12 and, for id 70, fewer than two
/// values.
platform::Status CalibrateInto(const CalibrationPlan& plan, std::span<const double> raw,
                               std::span<float> out);

/// The same for little-endian 16-bit raw samples through a linear calibration, in one pass (the
/// same bits as decoding them to doubles first); false, writing nothing, for any other plan.
bool CalibrateLinearInt16Into(const CalibrationPlan& plan, std::span<const std::uint8_t> bytes,
                              std::span<float> out);

/// The engineering values of raw samples of one lap of a logged channel.
platform::Result<std::vector<float>> ApplyCalibration(const OutingRecord& outing, std::int16_t lap,
                                                      std::int16_t channel, std::span<const double> raw);

}  // namespace analysis::core
