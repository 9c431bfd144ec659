#pragma once
// Test data: outings driven round a circuit of known shape at a steady speed, for building
// track maps. The circuit is a rounded rectangle (a circle when both straights are 0) driven
// anticlockwise from the start of its first long straight; the outing logs the distance, the
// lateral acceleration in G, the yaw rate in degrees a second and the GPS position (degrees
// times 10,000,000), as converted (float) samples, with a beacon at the start of every lap.

#include <cstdint>
#include <vector>

#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace testdata {

struct CircuitShape {
    double longStraight = 0.0;   // m, each of the two long sides
    double shortStraight = 0.0;  // m, each of the two short sides
    double cornerRadius = 50.0;  // m

    double lapLength() const;
};

struct CircuitOutingPlan {
    CircuitShape shape;
    double speed = 20.0;            // m/s, or ft/s for imperial data
    int laps = 4;                   // laps driven; a beacon opens each lap after the first
    std::uint8_t distanceRate = 6;  // rate codes: 10 samples a second
    std::uint8_t sensorRate = 3;    // 100 a second
    std::uint8_t gpsRate = 6;
    bool metric = true;
    bool withGps = true;
};

/// Channel ids the circuit outing logs, and their names.
inline constexpr std::int16_t kCircuitDistanceId = 5;
inline constexpr std::int16_t kCircuitLateralId = 6;
inline constexpr std::int16_t kCircuitGyroId = 7;
inline constexpr std::int16_t kCircuitLatitudeId = 8;
inline constexpr std::int16_t kCircuitLongitudeId = 9;
inline constexpr std::int16_t kCircuitAltitudeId = 10;

/// Names the circuit channels in a descriptor file (it must hold descriptors up to id 10).
void nameCircuitChannels(DescriptorFileWriter& descriptors);

/// The outing's logger data file.
LoggerDataWriter circuitOuting(const CircuitOutingPlan& plan);

/// Where the car is `along` metres into a lap: x east, y north (m), heading (radians,
/// anticlockwise from east) and curvature (1/m, positive to the left).
struct CircuitPose {
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
    double curvature = 0.0;
};
CircuitPose circuitPose(const CircuitShape& shape, double along);

}  // namespace testdata
