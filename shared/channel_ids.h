#pragma once
// Rules that interpret a channel id 0..1023: its class, its input label, which ids exist on
// the loaded car, the special channel type of a channel by its name, masked ECU channels,
// raw values as engineering values, the samples per second of a rate code and the channel
// colour pick.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace shared {

/// 1 analog (0-63), 2 digital inputs and logger values (64-111), 3 tell-tales (112-127),
/// 4 ECU (128-191), 5 on-board math and ECU expansion (192-255), 6 GPS (256-287),
/// 7 PCU (288-351); 5 for any other id.
std::int16_t ChannelClass(std::int16_t id);

/// The name a channel id has until its descriptor names it: "ID" and at least three digits
/// ("ID007", "ID1023").
std::string PlaceholderChannelName(std::int16_t id);

/// The input label of an id ("Battery", "LCU.1", "JBX 2.3", "ECU.5", "GPS7", ...); empty for
/// ids without one.
std::string GetInputName(std::int16_t id);

/// Samples a second of a rate code: 0..9 = 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1; any
/// other code (255 = off) 0.
float RateHz(std::int16_t rateCode);

/// False only for an ECU channel (128..191) whose logging is not enabled.
bool IsChannelUnmasked(const CarConfig& car, std::int16_t id);
/// False only below access level 3 (Supervisor) for an ECU channel whose logging is not enabled.
bool IsChannelVisible(const CarConfig& car, std::int16_t id, std::int16_t accessLevel);

/// What decides which ids exist on the car: the configuration program's hardware settings
/// and the number of on-board math definitions.
struct AvailabilityOptions {
    std::int16_t Level = 5;             // system level 1..4, 5 the QV4 edition
    bool HideEcuChannels = false;       // "&Hide ECU Channels"
    std::int16_t EcuChannelCount = 64;  // 0..96; above 64 the expansion ids 224.. exist
    std::int16_t OnboardMathCount = 0;  // on-board math definitions, channels 192..
};

/// Recomputes the Available flag (-1/0) of all 1,024 entries and names the logger values
/// 93..95 and 103..111.
void SetAvailableChannels(CarChannelTable& car, const AvailabilityOptions& options);

/// The special channel type code of a channel name (trailing blanks and case ignored):
/// 1 "LATERAL G" .. 16 "GPS_ALT"; 0 for any other name.
std::int16_t ChannelTypeOfName(std::string_view name);

/// Recomputes ChannelType of all 1,024 entries from their names.
void SetChannelTypes(CarChannelTable& car);

/// The engineering value of a raw value of a channel, by the car's calibrations; 0 for ids
/// without a conversion and when the computation fails.
float ChannelToUnits(const CarConfig& car, std::int16_t id, std::int32_t raw);

/// Shows the channel colour dialog through `showDialog` (which gets the option and returns a
/// palette index 0..19, or -1 when cancelled); the current index when cancelled or failed.
std::int16_t PickChannelColor(std::int16_t currentIndex, std::int16_t option,
                              const std::function<std::int16_t(std::int16_t option)>& showDialog);

}  // namespace shared
