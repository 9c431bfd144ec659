#pragma once
// One alarm of the car: its channel, condition, threshold, adjustment, message, mask time, RPM
// limit, options and lamps, as the alarm editor shows and stores them. The RPM limit and the
// mask time are 16-bit fields: a value that does not fit is refused before anything is stored.
// The editor stores only what the user set: a value finer than its box shows, flag bits that
// no control owns and the cleared word are kept as they stand.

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

/// The editor's boxes and options. Loading fills every one; for OK, a value left empty is one
/// the user did not set, and the alarm keeps what it holds there.
struct AlarmFields {
    std::string Channel;  // right-trimmed name; "..." stores the channel itself
    std::optional<std::string> Threshold;
    std::optional<std::string> Adjust;
    std::optional<std::string> Message;  // the 8 stored characters, blanks included
    std::optional<std::string> Rpm;
    std::optional<std::string> Mask;  // seconds
    std::optional<int> Condition;
    std::optional<bool> Enable;
    std::optional<bool> RpmQualified;
    std::optional<bool> AutoClear;
    std::optional<bool> LampOnly;
    std::array<std::optional<bool>, 4> Lamps{};  // green, yellow, orange, red
};

/// The editor's boxes and options of an alarm, every one filled; a channel id outside 0..1023
/// is named by the limited id.
AlarmFields loadAlarmFields(const shared::AlarmEntry& alarm, const shared::CarChannelTable& car);

/// Which box a refused OK points at, and why.
enum class AlarmBox { Rpm, Mask };
struct AlarmRefusal {
    AlarmBox Box = AlarmBox::Rpm;
    std::string Text;
};

/// OK: the fields set into the alarm (its channel id and spare characters kept). The flags change
/// in the bits of the controls set alone; the second threshold follows the threshold, and the
/// cleared word becomes 0 when anything was set. Nothing is stored when the RPM limit or the mask
/// time set does not fit.
std::optional<AlarmRefusal> storeAlarmFields(shared::AlarmEntry& alarm, const AlarmFields& fields);

}  // namespace config::features
