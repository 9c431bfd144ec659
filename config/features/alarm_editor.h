#pragma once
// One alarm of the car: its channel, condition, threshold, adjustment, message, mask time, RPM
// limit, options and lamps, as the alarm editor shows and stores them. The RPM limit and the
// mask time are 16-bit fields: a value that does not fit is refused before anything is stored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/car_features.h"
#include "shared/channel_descriptors.h"

namespace config::features {

inline constexpr std::string_view kAlarmEditTitle = "Edit Alarms";
inline constexpr std::string_view kAlarmRpmRangeText = "The RPM Limit must lie between -32768 and 32767.";
inline constexpr std::string_view kAlarmMaskRangeText =
    "The Mask Time must lie between -32.768 and 32.767 seconds.";

/// Condition options: 0 greater than, 1 less than, 2 equal to, 3 not equal to.
inline constexpr std::array<std::int16_t, 4> kConditionValues = {0, 1, 2, 4};
/// The option of stored flags: bit 0, then bit 1, then bit 2 decides; none is greater than.
int conditionOption(std::int16_t flags);

struct AlarmFields {
    std::string Channel;  // right-trimmed name
    std::string Threshold;
    std::string Adjust;
    std::string Message;  // the 8 stored characters, blanks included
    std::string Rpm;
    std::string Mask;  // seconds
    int Condition = 0;
    bool Enable = false;
    bool RpmQualified = false;
    bool AutoClear = false;
    bool LampOnly = false;
    std::array<bool, 4> Lamps{};  // green, yellow, orange, red
};

/// The editor's boxes and options of an alarm; a channel id outside 0..1023 is named by the
/// limited id.
AlarmFields loadAlarmFields(const shared::AlarmEntry& alarm, const shared::CarChannelTable& car);

/// Which box a refused OK points at, and why.
enum class AlarmBox { Rpm, Mask };
struct AlarmRefusal {
    AlarmBox Box = AlarmBox::Rpm;
    std::string Text;
};

/// OK: the fields into the alarm (its channel id and spare characters kept), flags rebuilt and
/// the cleared word 0. Nothing is stored when the RPM limit or the mask time does not fit.
std::optional<AlarmRefusal> storeAlarmFields(shared::AlarmEntry& alarm, const AlarmFields& fields);

}  // namespace config::features
