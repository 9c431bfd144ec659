#pragma once
// The sample car's outing: the sample circuit (straights and four corners of different radii,
// driven anticlockwise from the start line on its main straight) driven by a simple vehicle
// model, lap after lap: an out lap from a standstill on cold tyres, flying laps whose grip and
// power differ a little from lap to lap, and an in lap that ends at a standstill on the line.
// The speed at each point is the lowest of the corner speed (radius and grip), what the
// engine and the tyres can reach from the point before (traction and power, less drag) and
// what the brakes can still shed before the points ahead; throttle and brake pressure are
// what that speed asks for, the engine speed follows the road speed through the gearbox with
// its shifts, and lateral acceleration and yaw rate follow from the speed on the path.
// The logged sample outing, the track map, the logger emulator and the radio feeder of the
// run command all take their values from here, so the live view and the logged data agree.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "shared/radio_frame.h"

namespace sampledata {

inline constexpr double kFeetPerMetre = 1.0 / 0.3048;
inline constexpr double kMphPerMetrePerSecond = 3600.0 / 1609.344;

/// The sample car's wheel (its rolling circumference) and gearbox (engine turns per wheel
/// turn in each gear, final drive included).
inline constexpr double kWheelCircumferenceM = 2.0;
inline constexpr std::array<double, 6> kGearRatios = {13.2, 10.2, 8.3, 7.0, 6.1, 5.4};

/// One stretch of the sample circuit: a straight (radius 0) or a left-hand corner.
struct CircuitStretch {
    double length = 0.0;  // m along the line
    double radius = 0.0;  // m, 0 on a straight
};

/// The sample circuit from the start line round to it again.
std::span<const CircuitStretch> sampleCircuit();
/// Its length in metres.
double sampleCircuitLength();

/// The car at one moment of the outing.
struct CarState {
    double distance = 0.0;  // m from where the outing started
    double speed = 0.0;     // m/s
    double throttle = 0.0;  // percent
    double brake = 0.0;     // bar
    double rpm = 0.0;       // engine speed
    int gear = 1;           // 1 to 6
    double lateralG = 0.0;  // g, positive to the left
    double yawRate = 0.0;   // degrees a second, positive anticlockwise
};

/// The sample outing, driven once when made.
class SampleRun {
public:
    SampleRun();

    /// Laps driven: the out lap, the flying laps and the in lap.
    static constexpr int kLaps = 6;

    /// The whole outing in ms.
    int durationMs() const { return m_durationMs; }
    /// The moments the car crosses the start line, in ms from the start: one closing each lap
    /// but the last.
    const std::vector<int>& beaconsMs() const { return m_beaconsMs; }
    /// The car at a moment (clamped to the outing).
    CarState at(double ms) const;

    /// The fastest flying lap: where it starts (ms from the start) and how long it takes.
    int fastestLapStartMs() const;
    int fastestLapMs() const;

private:
    std::vector<double> m_timeS;  // at each step of the distance grid
    std::vector<double> m_speed;
    std::vector<double> m_accel;  // m/s² asked for between a step and the next
    std::vector<double> m_curvature;
    std::vector<double> m_power;  // the engine power of the step's lap, W
    std::vector<int> m_gear;
    std::vector<int> m_beaconsMs;
    int m_durationMs = 0;
};

/// Raw counts of the sample car's analog channels (12-bit): throttle 40.95 a percent, brake
/// pressure 34 a bar.
int throttleCounts(const CarState& s);
int brakeCounts(const CarState& s);
/// The engine control unit's words: lateral acceleration and yaw rate in steps of their scales.
int lateralGRaw(const CarState& s);
int yawRateRaw(const CarState& s);
/// The digital inputs: engine speed in rpm, road speed in tenths of a mile an hour.
int engineSpeedRaw(const CarState& s);
int roadSpeedRaw(const CarState& s);
/// The logger's distance in feet from the start of the outing.
int distanceRaw(const CarState& s);

/// The engine control unit's scales: g and degrees a second a step.
inline constexpr double kLateralGScale = 0.001;
inline constexpr double kYawRateScale = 0.1;

/// The payload of the sample car's telemetry frame 0 at `ms` into the run, the fastest lap
/// played over and over: throttle counts, brake counts and engine speed, two bytes each,
/// least significant byte first.
std::array<std::uint8_t, shared::kPayloadSize> sampleTelemetryPayload(const SampleRun& run, std::uint64_t ms);

}  // namespace sampledata
