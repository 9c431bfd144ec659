/*
 * Translates one alarm between its stored form and the texts and options of the editor.
 * loadAlarmFields fills every field from the record, and storeAlarmFields writes back the fields
 * that hold a value. Numbers travel as text and are parsed only on storing, where the two 16-bit
 * values are checked by wholeWord before the alarm is changed. The flag word is merged bit by bit,
 * so what no control covers survives a round trip.
 */
#include "config/features/alarm_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// Bits of the alarm's flag word. The four lamps take consecutive bits from kFirstLamp up: 256,
// 512, 1024 and 2048.
constexpr std::int16_t kLampOnly = 16;
constexpr std::int16_t kAutoClear = 32;
constexpr std::int16_t kFirstLamp = 256;

// A whole number that a 16-bit field holds, or none.
std::optional<std::int16_t> wholeWord(double value) {
    // The range is tested after rounding, so 32767.4 becomes 32767 and is accepted, while 32768 is
    // not. The test must stay ahead of the cast, which is undefined for a value the type can't
    // hold.
    const double whole = platform::roundHalfEven(value);
    if (!std::isfinite(whole) || whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(whole);
}

}  // namespace

int conditionOption(std::int16_t flags) {
    // The lowest bit set wins: flags of 6 hold bits 1 and 2 and give option 2.
    if (flags & 1) return 1;
    if (flags & 2) return 2;
    if (flags & 4) return 3;
    return 0;
}

AlarmFields loadAlarmFields(const shared::AlarmEntry& alarm, const shared::CarChannelTable& car) {
    AlarmFields f;
    // The limited id serves the name lookup alone; the alarm's stored id is left as it is.
    const auto id = static_cast<std::size_t>(shared::ClampChannelId(alarm.ChannelId));
    f.Channel = shared::trimmedName(car.Entries[id]);
    f.Threshold = shared::FormatValue(alarm.Threshold);
    f.Adjust = shared::FormatValue(alarm.AdjustStep);
    // Shown with its trailing blanks; a field padded with NULs by another program shows blanks.
    std::string message(alarm.Message.data(), alarm.Message.size());
    std::replace(message.begin(), message.end(), '\0', ' ');
    f.Message = platform::toUtf8(message);
    f.Rpm = std::to_string(alarm.RpmValue);
    // Stored in milliseconds and shown in seconds: 1500 appears as 1.5, and storing multiplies by
    // 1000 again.
    f.Mask = shared::FormatValue(static_cast<float>(alarm.MaskTime / 1000.0));
    f.Condition = conditionOption(alarm.Flags);
    f.Enable = (alarm.Flags & shared::kEnabledFlag) != 0;
    f.RpmQualified = (alarm.Flags & shared::kRpmQualifiedFlag) != 0;
    f.AutoClear = (alarm.Flags & kAutoClear) != 0;
    f.LampOnly = (alarm.Flags & kLampOnly) != 0;
    for (int i = 0; i < 4; ++i) f.Lamps[static_cast<std::size_t>(i)] = (alarm.Flags & (kFirstLamp << i)) != 0;
    return f;
}

std::optional<AlarmRefusal> storeAlarmFields(shared::AlarmEntry& alarm, const AlarmFields& f) {
    // Both limited values are parsed before the first assignment to the alarm, so a refusal leaves
    // it untouched. A further check that can refuse belongs up here too.
    std::optional<std::int16_t> rpm;
    if (f.Rpm) {
        rpm = wholeWord(platform::Val(*f.Rpm));
        if (!rpm) return AlarmRefusal{AlarmBox::Rpm, std::string(kAlarmRpmRangeText)};
    }
    std::optional<std::int16_t> mask;
    if (f.Mask) {
        // Scaled before rounding, so fractions of a second count: "0.25" gives 250, and "40" gives
        // 40000 and is refused.
        mask = wholeWord(platform::Val(*f.Mask) * 1000.0);
        if (!mask) return AlarmRefusal{AlarmBox::Mask, std::string(kAlarmMaskRangeText)};
    }

    bool set = false;
    if (f.Threshold) {
        const auto threshold = static_cast<float>(platform::Val(*f.Threshold));
        alarm.Threshold = threshold;
        alarm.EnteredThreshold = threshold;
        set = true;
    }
    if (f.Adjust) {
        alarm.AdjustStep = static_cast<float>(platform::Val(*f.Adjust));
        set = true;
    }
    if (f.Message) {
        platform::storeText(alarm.Message, platform::upperCase(*f.Message));
        set = true;
    }
    if (rpm) alarm.RpmValue = *rpm;
    if (mask) alarm.MaskTime = *mask;
    set = set || rpm || mask;

    // Each control stands for its bits; bit 3 and bits 12-15 belong to none and stay.
    shared::FlagBits flags;
    // The mask 7 spans all three condition bits, so the old condition is replaced and not added
    // to: going from option 1 to option 3 turns 1 into 4. The & 3 keeps the index within the four
    // values.
    if (f.Condition) flags.take(true, 7, kConditionValues[static_cast<std::size_t>(*f.Condition & 3)]);
    flags.take(f.Enable, shared::kEnabledFlag);
    flags.take(f.RpmQualified, shared::kRpmQualifiedFlag);
    flags.take(f.AutoClear, kAutoClear);
    flags.take(f.LampOnly, kLampOnly);
    for (std::size_t i = 0; i < 4; ++i) flags.take(f.Lamps[i], kFirstLamp << i);
    alarm.Flags = flags.over(alarm.Flags);
    if (set || flags.any()) alarm.Cleared = 0;
    return std::nullopt;
}

}  // namespace config::features
