#pragma once
// The fuel calibration of a car: fuel channel, pulse calibration, allocated fuel with its
// count direction, tank size, quantity per dash segment and correction. The three quantities
// are unsigned 16-bit hundredths (0 to 655.35).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/channel_lists.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace config::channels {

inline constexpr std::string_view kFuelTitle = "Fuel Calibration";
inline constexpr std::string_view kFuelNegativeText =
    "A fuel quantity cannot be negative; the value was set to 0.";

struct FuelFields {
    std::vector<shared::PickItem> Channels;
    int ChannelItem = -1;  // -1: none selected
    std::string Total;
    std::string Tank;
    std::string PerSegment;
    std::string Correction;
    std::string PulseCalibration;
    bool CountUp = false;
};

FuelFields loadFuelFields(const shared::CarConfig& record, const shared::CarChannelTable& car,
                          std::int16_t accessLevel);
/// The pulse calibration box is open for the digital inputs 64..69.
bool pulseCalibrationEnabled(std::int16_t channelId);

/// A quantity box left: FormatValue of its number; a negative number gives FormatValue(0)
/// with `negative` set (the form shows kFuelNegativeText).
struct FuelEntry {
    std::string Text;
    bool Negative = false;
};
FuelEntry fuelQuantityOnLeave(std::string_view text);
/// The correction box left: FormatValue of its number.
std::string correctionOnLeave(std::string_view text);

/// What OK stores: the values the user set. A value left empty is one the user did not set, and
/// the record keeps what it holds there (a quantity finer than its box, a count direction word
/// with other bits, a channel the list does not offer).
struct FuelChoice {
    std::optional<std::string> Total;
    std::optional<std::string> Tank;
    std::optional<std::string> PerSegment;
    std::optional<std::string> Correction;
    std::optional<std::string> PulseCalibration;
    std::optional<std::int16_t> Channel;
    std::optional<bool> CountUp;
};
/// OK: the values set into the record; quantities limited to 0..655.35, the count direction in
/// bit 0 of its word alone.
void storeFuelFields(shared::CarConfig& record, const FuelChoice& choice);

}  // namespace config::channels
