#pragma once
// Engineering values of raw telemetry fields, by channel id, with the calibrations of the
// current car's record.

#include <cstdint>

#include "shared/car_config.h"

namespace beamhub {

/// The engineering value of a raw field (zero-extended to 32 bits) of channel `id`.
float ConvertRawValue(const shared::CarConfig& car, std::uint32_t raw, std::uint32_t id);

/// The engineering value of an analog channel 0..63 by its calibration record.
float ConvertAnalogValue(const shared::AnalogCalibration& cal, std::uint32_t raw);

}  // namespace beamhub
