/*
 * Converts tyre sensor entries between their stored bytes and the text and list positions shown to
 * the user, with load and store using the same reversed byte order and offset bias.
 */
#include "config/features/tyre_sensors.h"

#include "platform/core/number_rules.h"

namespace config::features {

std::vector<TyreSensorRow> tyreSensorRows(shared::TmsRegistrationBlock& block) {
    // Must run before the loop, since an offset byte still at 0 would be listed as -128.
    shared::NormaliseSensorOffsets(block);
    std::vector<TyreSensorRow> rows;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const auto& e = block[i];
        rows.push_back(
            {platform::Format(static_cast<int>(i), "000"), shared::FormatSensorId(e),
             shared::GetSensorLocationName(e.SensorLocation),
             platform::Format(static_cast<int>(e.SensorOffset) - shared::kSensorOffsetBias, "00")});
    }
    return rows;
}

// The range checks come before the cast so it always fits a byte; a half goes to the even
// neighbour, so 2.5 gives 2.
std::uint8_t CVByte(double value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<std::uint8_t>(platform::roundHalfEven(value));
}

TyreSensorChoice loadTyreSensor(const shared::TyreSensorEntry& entry) {
    TyreSensorChoice c;
    for (std::size_t k = 0; k < 4; ++k)
        c.Ids[k] = platform::Format(static_cast<int>(entry.SensorId[3 - k]), "000");
    const int offset = static_cast<int>(entry.SensorOffset) - shared::kSensorOffsetBias;
    // Byte 126 is offset -2, which selects item 2.
    if (offset >= -4 && offset <= 4) c.OffsetItem = offset + 4;
    c.LocationItem = entry.SensorLocation <= 3 ? entry.SensorLocation : 0;
    return c;
}

// Ids[0] goes to SensorId[3]; both items must be valid list positions, as neither is checked here.
void storeTyreSensor(const TyreSensorChoice& choice, shared::TyreSensorEntry& entry) {
    for (std::size_t k = 0; k < 4; ++k) entry.SensorId[3 - k] = CVByte(platform::Val(choice.Ids[k]));
    entry.SensorLocation = static_cast<std::uint8_t>(choice.LocationItem);
    entry.SensorOffset = static_cast<std::uint8_t>(choice.OffsetItem - 4 + shared::kSensorOffsetBias);
}

}  // namespace config::features
