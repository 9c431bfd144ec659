#include "tools/sampledata/sample_lap.h"

#include <cmath>

namespace sampledata {

namespace {

double lapPhase(int ms) { return static_cast<double>(ms % kSampleLapMs) / kSampleLapMs; }

void putU16(std::array<std::uint8_t, shared::kPayloadSize>& p, std::size_t at, int value) {
    p[at] = static_cast<std::uint8_t>(value & 0xFF);
    p[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// Full throttle, a brake zone, a slow corner, repeated.
double sampleThrottle(int ms) {
    const double p = lapPhase(ms);
    if (p < 0.35) return 100.0;
    if (p < 0.45) return 0.0;
    if (p < 0.6) return 100.0 * (p - 0.45) / 0.15;
    return 100.0;
}

double sampleBrake(int ms) {
    const double p = lapPhase(ms);
    return (p >= 0.35 && p < 0.45) ? 80.0 * std::sin((p - 0.35) / 0.1 * 3.14159265) : 0.0;
}

double sampleSpeed(int ms) {
    const double p = lapPhase(ms);
    return 160.0 + 90.0 * std::cos(2.0 * 3.14159265 * (p - 0.3));
}

// Engine speed climbs through each gear, 50 km/h a gear, from 5,000 to 10,000 rpm, so its trace
// does not lie on the road speed's.
double sampleEngineSpeed(int ms) { return 5000.0 + 100.0 * std::fmod(sampleSpeed(ms), 50.0); }

int throttleCounts(int ms) { return static_cast<int>(sampleThrottle(ms) * 40.95); }
int brakeCounts(int ms) { return static_cast<int>(sampleBrake(ms) * 34.0); }

std::array<std::uint8_t, shared::kPayloadSize> sampleTelemetryPayload(std::uint64_t ms) {
    const int t = static_cast<int>(ms % kSampleLapMs);
    std::array<std::uint8_t, shared::kPayloadSize> p{};
    putU16(p, 0, throttleCounts(t));
    putU16(p, 2, brakeCounts(t));
    putU16(p, 4, static_cast<int>(sampleEngineSpeed(t)));
    return p;
}

}  // namespace sampledata
