/*
 * Turns a circuit's shape and a driving plan into a logger data file with consistent channels.
 * circuitOuting() works out the length of the drive from the lap length and speed, then samples
 * functions of time; the lateral, gyro and GPS channels all take their values from circuitPose(),
 * so they describe the same path. The name table serves both the header's tag ids and the
 * descriptor file, which keeps the two in agreement.
 */
#include "tools/testdata/circuit_lap_writer.h"

#include <cmath>
#include <numbers>

#include "shared/channel_ids.h"

namespace testdata {
namespace {

constexpr double kG = 9.8065;
// The circuit lies near 0.2 N 10 E, where a degree of longitude is nearly one of latitude.
constexpr double kLatitude0 = 0.2;
constexpr double kLongitude0 = 10.0;
// Turns metres into degrees for both axes: 111.32 m north is 0.001 degree, logged as a change of
// 10,000.
constexpr double kMetresPerDegree = 111320.0;
// Analog channels take their names from the header's tag ids.
constexpr std::pair<std::int16_t, const char*> kNames[] = {
    {kCircuitDistanceId, "DISTANCE"}, {kCircuitLateralId, "LATERAL G"},  {kCircuitGyroId, "GYRO"},
    {kCircuitLatitudeId, "GPS_LAT"},  {kCircuitLongitudeId, "GPS_LONG"}, {kCircuitAltitudeId, "GPS_ALT"},
};

// Sample k is taken at k / hz seconds, starting at 0, and a part sample at the end is dropped:
// 2.55 s at 10 samples a second gives 25 samples, the last at 2.4 s.
std::vector<float> sampled(double seconds, std::uint8_t rateCode, const std::function<double(double)>& f) {
    const double hz = shared::RateHz(rateCode);
    const auto n = static_cast<std::size_t>(seconds * hz);
    std::vector<float> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<float>(f(static_cast<double>(k) / hz));
    return v;
}

}  // namespace

// The four quarter turns add up to one full circle, hence a single circumference.
double CircuitShape::lapLength() const {
    return 2.0 * longStraight + 2.0 * shortStraight + 2.0 * std::numbers::pi * cornerRadius;
}

// Walks the lap side by side, each a straight and then its corner, using up the distance left in
// s. With straights of 100 and 50 and a radius of 50, 120 along leaves 20 after the first
// straight: an angle of 0.4, a position near (119.5, 3.9) and a curvature of 0.02.
CircuitPose circuitPose(const CircuitShape& shape, double along) {
    const double quarter = std::numbers::pi * shape.cornerRadius / 2.0;
    const double sides[4] = {shape.longStraight, shape.shortStraight, shape.longStraight,
                             shape.shortStraight};
    double s = std::fmod(along, shape.lapLength());
    CircuitPose p;
    for (int side = 0; side < 4; ++side) {
        const double heading = side * std::numbers::pi / 2.0;
        const double ux = std::cos(heading);
        const double uy = std::sin(heading);
        if (s <= sides[side]) {
            p.x += ux * s;
            p.y += uy * s;
            p.heading = heading;
            return p;
        }
        p.x += ux * sides[side];
        p.y += uy * sides[side];
        s -= sides[side];
        // A quarter turn to the left about the centre one radius to the left.
        const double a = std::min(s, quarter) / shape.cornerRadius;
        const double cx = p.x - uy * shape.cornerRadius;
        const double cy = p.y + ux * shape.cornerRadius;
        p.x = cx + shape.cornerRadius * std::sin(heading + a);
        p.y = cy - shape.cornerRadius * std::cos(heading + a);
        if (s <= quarter) {
            p.heading = heading + a;
            p.curvature = 1.0 / shape.cornerRadius;
            return p;
        }
        s -= quarter;
    }
    // Reached when rounding leaves a trace of s after the last corner; p is then back at the start
    // of the lap, with heading 0.
    return p;
}

void nameCircuitChannels(DescriptorFileWriter& descriptors) {
    for (const auto& [id, name] : kNames) {
        DescriptorSpec descriptor;
        descriptor.name = name;
        descriptor.dataLength = 4;
        // The whole descriptor is replaced, so its units and scales go back to the defaults. The
        // data length of 4 matches the float samples.
        descriptors.replace(static_cast<std::size_t>(id), descriptor);
    }
}

LoggerDataWriter circuitOuting(const CircuitOutingPlan& plan) {
    const CircuitShape& shape = plan.shape;
    const double lapSeconds = shape.lapLength() / plan.speed;
    const double seconds = lapSeconds * plan.laps;
    // The pose is in the data's own unit; G and the GPS position are reckoned in metres.
    const double metres = plan.metric ? 1.0 : 0.3048;
    auto pose = [&](double t) { return circuitPose(shape, plan.speed * t); };
    LoggerDataWriter w;
    w.converted();
    for (const auto& [id, name] : kNames) w.tagId(static_cast<std::size_t>(id), name);
    // The distance runs on through all laps and does not restart at a beacon.
    w.channel(kCircuitDistanceId, plan.distanceRate, 4,
              samplesF32(sampled(seconds, plan.distanceRate, [&](double t) { return plan.speed * t; })));
    w.channel(kCircuitLateralId, plan.sensorRate, 4,
              samplesF32(sampled(seconds, plan.sensorRate, [&](double t) {
                  const double v = plan.speed * metres;
                  // Curvature is per data unit, so dividing by metres makes it per metre. At 20
                  // m/s on a 50 m radius this gives 400 * 0.02 / 9.8065, about 0.82 G.
                  return v * v * pose(t).curvature / metres / kG;
              })));
    w.channel(kCircuitGyroId, plan.sensorRate, 4, samplesF32(sampled(seconds, plan.sensorRate, [&](double t) {
                  // Speed and curvature share the data's length unit, which cancels out, so no
                  // conversion to metres is needed.
                  return plan.speed * pose(t).curvature * 180.0 / std::numbers::pi;
              })));
    if (plan.withGps) {
        w.channel(kCircuitLatitudeId, plan.gpsRate, 4,
                  samplesF32(sampled(seconds, plan.gpsRate, [&](double t) {
                      return (kLatitude0 + pose(t).y * metres / kMetresPerDegree) * 1e7;
                  })));
        w.channel(kCircuitLongitudeId, plan.gpsRate, 4,
                  samplesF32(sampled(seconds, plan.gpsRate, [&](double t) {
                      // Near 100,000,000 a float moves in steps of 8, so the logged longitude is
                      // good to about 0.09 m.
                      return (kLongitude0 + pose(t).x * metres / kMetresPerDegree) * 1e7;
                  })));
    }
    std::vector<std::int32_t> beacons;
    // The first lap gets no beacon. The default plan has laps of 15.708 s and so beacons at 15707,
    // 31415 and 47123 ms.
    for (int lap = 1; lap < plan.laps; ++lap)
        beacons.push_back(static_cast<std::int32_t>(lap * lapSeconds * 1000.0));
    w.loggedTime(static_cast<std::int32_t>(seconds * 1000.0)).beacons(beacons);
    // The unit flag is captured by value because the edit runs when the header is built, by which
    // time the plan may be gone.
    w.edit([metric = plan.metric](shared::CarConfig& c) { c.UnitsFlags = metric ? 1 : 0; });
    return w;
}

}  // namespace testdata
