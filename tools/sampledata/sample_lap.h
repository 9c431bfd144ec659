#pragma once
// The sample car's lap: what its channels read at each moment of a 20 s lap of a short
// circuit. The logged sample outing and the radio feeder of the run command both take their
// values from here, so the live view and the logged data look alike.

#include <array>
#include <cstdint>

#include "shared/radio_frame.h"

namespace sampledata {

inline constexpr int kSampleLapMs = 20000;

double sampleThrottle(int ms);     // percent
double sampleBrake(int ms);        // bar
double sampleSpeed(int ms);        // km/h
double sampleEngineSpeed(int ms);  // rpm

/// Raw counts of the sample car's analog calibrations: 40.95 a percent of throttle, 34 a bar.
int throttleCounts(int ms);
int brakeCounts(int ms);

/// The payload of the sample car's telemetry frame 0 at `ms` into the run: throttle counts,
/// brake counts and engine speed, two bytes each, least significant byte first.
std::array<std::uint8_t, shared::kPayloadSize> sampleTelemetryPayload(std::uint64_t ms);

}  // namespace sampledata
