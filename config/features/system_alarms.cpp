/*
 * Moves a car's alarm settings between the car record, a working copy and window text. The copy
 * loaded from a record is what alarmRows and loadAlarmEnable format; storeAlarmEnable puts edited
 * text back into it, and storeSystemAlarms carries it to a record. Speed is held in tenths in the
 * copy but limited and shown in whole units, so both directions scale by ten.
 */
#include "config/features/system_alarms.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// These limits also keep the words storeAlarmEnable makes inside 16 signed bits: the largest is
// 15000, and a speed of 295 becomes 2950.
double limitOf(EnableBox box) { return box == EnableBox::Rpm ? 15000 : box == EnableBox::Speed ? 295 : 255; }

double limited(EnableBox box, std::string_view text) {
    return std::clamp(platform::Val(text), 0.0, limitOf(box));
}

}  // namespace

SystemAlarms loadSystemAlarms(const shared::CarConfig& record) {
    return {record.Alarms, record.AlarmRPM, record.AlarmSpeed, record.AlarmDelay};
}

void storeSystemAlarms(const SystemAlarms& alarms, shared::CarConfig& record) {
    record.Alarms = alarms.Alarms;
    record.AlarmRPM = alarms.EnableRpm;
    record.AlarmSpeed = alarms.EnableSpeed;
    record.AlarmDelay = alarms.EnableDelay;
    record.AlarmStates.fill(0);
}

// The lowest set bit wins, so flags 3 gives "Under", and "Over" is what remains when none of the
// three is set.
std::string conditionName(std::int16_t flags) {
    if ((flags & 1) != 0) return "Under";
    if ((flags & 2) != 0) return "Equal";
    if ((flags & 4) != 0) return "Not";
    return "Over";
}

std::string alarmSettingsText(std::int16_t flags) {
    // Unsigned, so that a set top bit is not sign-extended: flags -32768 end as "other bits
    // 32768".
    const auto bits = static_cast<std::uint16_t>(flags);
    std::string text = conditionName(flags) + ((bits & 128) != 0 ? ", On" : ", Off");
    // The order here is the order in the text: 32 comes before 16.
    constexpr std::array<std::pair<std::uint16_t, const char*>, 7> kOptions = {{
        {32, "Auto Clear"},
        {16, "Lamp Only"},
        {64, "RPM Qualified"},
        {256, "Green"},
        {512, "Yellow"},
        {1024, "Orange"},
        {2048, "Red"},
    }};
    for (const auto& [bit, caption] : kOptions)
        if ((bits & bit) != 0) text += std::string(", ") + caption;
    // Bits 1, 2, 4 and 16 to 2048; 8 and those from 4096 up count as other.
    constexpr std::uint16_t kShown = 0x0FF7;
    if (const unsigned other = bits & ~kShown; other != 0) text += ", other bits " + std::to_string(other);
    return text;
}

std::vector<EntryRow> alarmRows(const SystemAlarms& alarms, const shared::CarChannelTable& car) {
    std::vector<EntryRow> rows;
    for (const auto& a : alarms.Alarms) {
        EntryRow row = channelRow(car, a.ChannelId);
        // The eight stored characters as they stand; a NUL shows as a blank.
        std::string text = platform::toUtf8(std::string_view(a.Message.data(), a.Message.size()));
        std::replace(text.begin(), text.end(), '\0', ' ');
        // The mask time is divided by 1000 first, so 1500 is formatted as 1.5.
        row.Columns = {text,
                       shared::FormatValue(a.Threshold),
                       shared::FormatValue(a.AdjustStep),
                       (a.Flags & 32) != 0 ? "On" : " - ",
                       shared::FormatValue(static_cast<float>(a.MaskTime / 1000.0)),
                       conditionName(a.Flags),
                       (a.Flags & 128) != 0 ? "On" : "Off"};
        rows.push_back(std::move(row));
    }
    return rows;
}

AlarmEnableFields loadAlarmEnable(const SystemAlarms& alarms) {
    return {shared::FormatValue(alarms.EnableRpm),
            shared::FormatValue(static_cast<float>(alarms.EnableSpeed / 10.0)),
            shared::FormatValue(alarms.EnableDelay)};
}

std::string enableOnLeave(EnableBox box, std::string_view text) {
    return shared::FormatValue(static_cast<float>(limited(box, text)));
}

void storeAlarmEnable(const AlarmEnableFields& fields, SystemAlarms& alarms) {
    auto word = [](double v) { return static_cast<std::int16_t>(platform::roundHalfEven(v)); };
    if (fields.Rpm) alarms.EnableRpm = word(limited(EnableBox::Rpm, *fields.Rpm));
    // Scaled before rounding, which keeps one decimal: 12.34 becomes 123.4 and is stored as 123.
    if (fields.Speed) alarms.EnableSpeed = word(limited(EnableBox::Speed, *fields.Speed) * 10);
    if (fields.Delay) alarms.EnableDelay = word(limited(EnableBox::Delay, *fields.Delay));
}

}  // namespace config::features
