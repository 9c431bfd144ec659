#include "tools/sampledata/sample_lap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sampledata {

namespace {

constexpr double kG = 9.8065;
constexpr double kStepM = 0.25;     // the distance grid the car is driven on
constexpr double kEasementM = 6.0;  // the line eases into a corner over twice this

// The car: mass and drag (N per (m/s)²); its wheel and gearbox are in the header.
constexpr double kMassKg = 640.0;
constexpr double kDragCoefficient = 1.1;
constexpr double kUpshiftRpm = 11800.0;
constexpr double kDownshiftRpm = 10800.0;  // the lower gear is taken when it turns no faster
constexpr double kIdleRpm = 3500.0;
constexpr double kFullPowerW = 400000.0;  // 100 % throttle at full power
constexpr double kBarPerG = 55.0;         // brake pressure for each g of braking

// One lap's conditions: the tyres' lateral grip (traction is a share of it), the brakes and
// the engine power the driver uses.
struct LapConditions {
    double grip;
    double brakingG;
    double powerW;
};
// The out lap on cold tyres, four flying laps a little apart, the in lap at an easy pace.
constexpr std::array<LapConditions, SampleRun::kLaps> kConditions = {{
    {1.30, 1.10, 280000.0},
    {1.75, 1.55, 400000.0},
    {1.73, 1.52, 398000.0},
    {1.76, 1.57, 400000.0},
    {1.74, 1.54, 396000.0},
    {1.15, 0.90, 170000.0},
}};
constexpr double kTractionShare = 0.8;

double rpmIn(int gear, double speed) {
    return speed / kWheelCircumferenceM * 60.0 * kGearRatios[static_cast<std::size_t>(gear - 1)];
}

void putU16(std::array<std::uint8_t, shared::kPayloadSize>& p, std::size_t at, int value) {
    p[at] = static_cast<std::uint8_t>(value & 0xFF);
    p[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// From the middle of the main straight, heading east: four left-hand quarter turns of 30, 80,
// 45 and 120 m radius; the straights between them close the loop.
constexpr double kQuarter = std::numbers::pi / 2.0;
constexpr std::array<CircuitStretch, 9> kCircuit = {{
    {300.0, 0.0},
    {kQuarter * 30.0, 30.0},
    {200.0, 0.0},
    {kQuarter * 80.0, 80.0},
    {625.0, 0.0},
    {kQuarter * 45.0, 45.0},
    {145.0, 0.0},
    {kQuarter * 120.0, 120.0},
    {300.0, 0.0},
}};

}  // namespace

std::span<const CircuitStretch> sampleCircuit() { return kCircuit; }

double sampleCircuitLength() {
    double length = 0.0;
    for (const auto& s : sampleCircuit()) length += s.length;
    return length;
}

SampleRun::SampleRun() {
    const double lap = sampleCircuitLength();
    const auto steps = static_cast<std::size_t>(std::floor(lap * kLaps / kStepM));
    m_curvature.resize(steps + 1);
    std::vector<double> limit(steps + 1);
    std::vector<const LapConditions*> conditions(steps + 1);
    for (std::size_t i = 0; i <= steps; ++i) {
        const double s = static_cast<double>(i) * kStepM;
        const auto lapIndex = std::min<std::size_t>(static_cast<std::size_t>(s / lap), kLaps - 1);
        conditions[i] = &kConditions[lapIndex];
        double along = s - static_cast<double>(lapIndex) * lap;
        double radius = 0.0;
        for (const auto& stretch : sampleCircuit()) {
            if (along < stretch.length) {
                radius = stretch.radius;
                break;
            }
            along -= stretch.length;
        }
        m_curvature[i] = radius > 0.0 ? 1.0 / radius : 0.0;
        limit[i] = radius > 0.0 ? std::sqrt(conditions[i]->grip * kG * radius) : 1e9;
    }
    // The line the car drives eases into and out of each corner: its curvature is the
    // circuit's averaged over a few metres either side.
    {
        constexpr std::size_t kEase = static_cast<std::size_t>(kEasementM / kStepM);
        std::vector<double> sum(steps + 2, 0.0);
        for (std::size_t i = 0; i <= steps; ++i) sum[i + 1] = sum[i] + m_curvature[i];
        std::vector<double> eased(steps + 1);
        for (std::size_t i = 0; i <= steps; ++i) {
            const std::size_t from = i > kEase ? i - kEase : 0;
            const std::size_t to = std::min(i + kEase, steps);
            eased[i] = (sum[to + 1] - sum[from]) / static_cast<double>(to + 1 - from);
        }
        m_curvature = std::move(eased);
    }

    // Forward: as fast as traction and power allow from a standstill, never above a corner's
    // speed; backward: no faster than the brakes can shed before what lies ahead, to a
    // standstill at the end.
    m_speed.assign(steps + 1, 0.0);
    for (std::size_t i = 0; i < steps; ++i) {
        const double v = m_speed[i];
        const LapConditions& c = *conditions[i];
        const double drive = std::min(kTractionShare * c.grip * kG, c.powerW / (kMassKg * std::max(v, 1.0)));
        const double drag = kDragCoefficient * v * v / kMassKg;
        m_speed[i + 1] =
            std::min(std::sqrt(std::max(v * v + 2.0 * (drive - drag) * kStepM, 0.0)), limit[i + 1]);
    }
    m_speed[steps] = 0.0;
    for (std::size_t i = steps; i-- > 0;) {
        const double v = m_speed[i + 1];
        const double shed = conditions[i]->brakingG * kG + kDragCoefficient * v * v / kMassKg;
        m_speed[i] = std::min(m_speed[i], std::sqrt(v * v + 2.0 * shed * kStepM));
    }

    m_timeS.assign(steps + 1, 0.0);
    m_accel.assign(steps + 1, 0.0);
    m_power.assign(steps + 1, 0.0);
    m_gear.assign(steps + 1, 1);
    int gear = 1;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double v = m_speed[i];
        if (i < steps) {
            const double next = m_speed[i + 1];
            m_accel[i] = (next * next - v * v) / (2.0 * kStepM);
            m_timeS[i + 1] = m_timeS[i] + 2.0 * kStepM / std::max(v + next, 1e-6);
        }
        m_power[i] = conditions[i]->powerW;
        while (gear < 6 && rpmIn(gear, v) > kUpshiftRpm) ++gear;
        while (gear > 1 && rpmIn(gear - 1, v) <= kDownshiftRpm && m_accel[i] < 0.0) --gear;
        m_gear[i] = gear;
    }
    m_durationMs = static_cast<int>(std::floor(m_timeS[steps] * 1000.0));
    for (int k = 1; k < kLaps; ++k) {
        const double at = lap * k / kStepM;
        const auto i = static_cast<std::size_t>(at);
        const double t = m_timeS[i] + (m_timeS[i + 1] - m_timeS[i]) * (at - static_cast<double>(i));
        m_beaconsMs.push_back(static_cast<int>(std::lround(t * 1000.0)));
    }
}

CarState SampleRun::at(double ms) const {
    const double t = std::clamp(ms / 1000.0, 0.0, m_timeS.back());
    const auto upper = std::upper_bound(m_timeS.begin(), m_timeS.end(), t);
    const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - m_timeS.begin() - 1, 0));
    const std::size_t j = std::min(i + 1, m_timeS.size() - 1);
    const double span = m_timeS[j] - m_timeS[i];
    const double f = span > 0.0 ? (t - m_timeS[i]) / span : 0.0;

    CarState s;
    s.speed = m_speed[i] + (m_speed[j] - m_speed[i]) * f;
    s.distance = (static_cast<double>(i) + f) * kStepM;
    s.gear = m_gear[i];
    s.rpm = std::max(rpmIn(s.gear, s.speed), kIdleRpm);
    s.lateralG = s.speed * s.speed * m_curvature[i] / kG;
    s.yawRate = s.speed * m_curvature[i] * 180.0 / std::numbers::pi;
    // The force the speed asks for: driving (throttle as a share of full power at this
    // speed) or braking beyond what drag sheds.
    const double drag = kDragCoefficient * s.speed * s.speed / kMassKg;
    const double net = m_accel[i] + drag;
    if (net >= 0.0) {
        const double power = kMassKg * net * std::max(s.speed, 1.0);
        s.throttle = std::clamp(100.0 * power / kFullPowerW, 0.0, 100.0 * m_power[i] / kFullPowerW);
    } else {
        s.brake = -net / kG * kBarPerG;
    }
    return s;
}

int SampleRun::fastestLapStartMs() const {
    int best = 1;
    for (int k = 2; k + 1 < kLaps; ++k) {
        const auto lapMs = [&](int n) {
            return m_beaconsMs[static_cast<std::size_t>(n)] - m_beaconsMs[static_cast<std::size_t>(n - 1)];
        };
        if (lapMs(k) < lapMs(best)) best = k;
    }
    return m_beaconsMs[static_cast<std::size_t>(best - 1)];
}

int SampleRun::fastestLapMs() const {
    const int start = fastestLapStartMs();
    const auto it = std::find(m_beaconsMs.begin(), m_beaconsMs.end(), start);
    return *(it + 1) - start;
}

int throttleCounts(const CarState& s) { return static_cast<int>(s.throttle * 40.95); }
int brakeCounts(const CarState& s) { return std::min(static_cast<int>(s.brake * 34.0), 4095); }
int lateralGRaw(const CarState& s) { return static_cast<int>(std::lround(s.lateralG / kLateralGScale)); }
int yawRateRaw(const CarState& s) { return static_cast<int>(std::lround(s.yawRate / kYawRateScale)); }
int engineSpeedRaw(const CarState& s) { return static_cast<int>(std::lround(s.rpm)); }
int roadSpeedRaw(const CarState& s) {
    return static_cast<int>(std::lround(s.speed * kMphPerMetrePerSecond * 10.0));
}
int distanceRaw(const CarState& s) { return static_cast<int>(std::lround(s.distance * kFeetPerMetre)); }

std::array<std::uint8_t, shared::kPayloadSize> sampleTelemetryPayload(const SampleRun& run,
                                                                      std::uint64_t ms) {
    const auto lapMs = static_cast<std::uint64_t>(run.fastestLapMs());
    const CarState s = run.at(static_cast<double>(run.fastestLapStartMs()) + static_cast<double>(ms % lapMs));
    std::array<std::uint8_t, shared::kPayloadSize> p{};
    putU16(p, 0, throttleCounts(s));
    putU16(p, 2, brakeCounts(s));
    putU16(p, 4, engineSpeedRaw(s));
    return p;
}

}  // namespace sampledata
