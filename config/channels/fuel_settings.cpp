/*
 * Shows a car's fuel settings as texts and a channel list, and stores the ones the user set. The
 * boxes are tidied on leaving by the OnLeave functions, but storing parses and limits the texts
 * again, so it does not depend on them having run.
 */
#include "config/channels/fuel_settings.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::channels {

namespace {

// The signed word is read as unsigned: a stored -1 stands for 65535 hundredths, that is 655.35.
std::string quantityText(std::int16_t word) {
    return shared::FormatValue(static_cast<float>(shared::WordToUnsigned(word) / 100.0));
}

// Negative numbers are raised to 0 before the conversion, so "-1" cannot turn into a large
// unsigned word.
std::int16_t quantityWord(std::string_view text) {
    return shared::UnsignedToWord(std::max(0.0, platform::Val(text) * 100.0));
}

}  // namespace

FuelFields loadFuelFields(const shared::CarConfig& record, const shared::CarChannelTable& car,
                          std::int16_t accessLevel) {
    FuelFields f;
    f.Total = quantityText(record.TotalFuel);
    f.Tank = quantityText(record.TankSize);
    f.PerSegment = quantityText(record.GalsPerSegment);
    f.Correction = shared::FormatValue(record.FuelCorrection);
    f.PulseCalibration = platform::cstr(record.FuelCalibration);
    for (auto& item : visibleChannelItems(record, car, accessLevel, 0, 1023)) {
        if (item.Data < 112 || item.Data > 127) f.Channels.push_back(std::move(item));
    }
    // A stored channel that is not listed gives -1; it survives OK as long as the choice leaves
    // Channel empty.
    f.ChannelItem = shared::itemOfData(f.Channels, record.FuelChannel, -1);
    f.CountUp = (record.FuelCountMode & 1) != 0;
    return f;
}

bool pulseCalibrationEnabled(std::int16_t channelId) { return channelId >= 64 && channelId <= 69; }

FuelEntry fuelQuantityOnLeave(std::string_view text) {
    const double v = platform::Val(text);
    if (v < 0.0) return {shared::FormatValue(0.0f), true};
    return {shared::FormatValue(static_cast<float>(v)), false};
}

std::string correctionOnLeave(std::string_view text) {
    return shared::FormatValue(static_cast<float>(platform::Val(text)));
}

void storeFuelFields(shared::CarConfig& record, const FuelChoice& c) {
    if (c.Total) record.TotalFuel = quantityWord(*c.Total);
    if (c.Tank) record.TankSize = quantityWord(*c.Tank);
    if (c.PerSegment) record.GalsPerSegment = quantityWord(*c.PerSegment);
    if (c.Correction) record.FuelCorrection = static_cast<float>(platform::Val(*c.Correction));
    if (c.PulseCalibration) record.FuelCalibration = static_cast<float>(platform::Val(*c.PulseCalibration));
    if (c.Channel) record.FuelChannel = *c.Channel;
    // Only bit 0 is taken over the stored word: 3 with CountUp false becomes 2, and an empty
    // CountUp leaves 3.
    shared::FlagBits direction;
    direction.take(c.CountUp, 1);
    record.FuelCountMode = direction.over(record.FuelCountMode);
}

}  // namespace config::channels
