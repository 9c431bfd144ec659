#pragma once
// Tyre sensor registration of a car: the list of its 64 sensor places and the one-sensor
// dialog (identity bytes, wheel position, pressure offset).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/tyre_sensors.h"

namespace config::features {

struct TyreSensorRow {
    std::string Index;  // "007"
    std::string SensorId;
    std::string Type;
    std::string Offset;  // "-2", "03"
};
/// The rows of a car's block; offset bytes 0 become 128 (offset 0) in the block, as listing does.
std::vector<TyreSensorRow> tyreSensorRows(shared::TmsRegistrationBlock& block);

/// A number as an identity byte: below 0 gives 0, above 255 gives 255, else rounded.
std::uint8_t CVByte(double value);

inline constexpr std::array<const char*, 9> kOffsetItems = {"-4", "-3", "-2", "-1", "0", "1", "2", "3", "4"};
inline constexpr std::array<const char*, 4> kLocationItems = {"Left Front", "Right Front", "Left Rear",
                                                              "Right Rear"};

/// The dialog's boxes: identity texts most significant byte first, the offset and location items.
struct TyreSensorChoice {
    std::array<std::string, 4> Ids;
    int OffsetItem = 5;
    int LocationItem = 0;
};
TyreSensorChoice loadTyreSensor(const shared::TyreSensorEntry& entry);
void storeTyreSensor(const TyreSensorChoice& choice, shared::TyreSensorEntry& entry);

}  // namespace config::features
