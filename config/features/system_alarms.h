#pragma once
// The system alarms of a car: the list of its 16 alarms and the conditions under which the
// alarms are active at all (engine speed or road speed above a limit, after a delay). The
// window edits a copy of the alarms and their enable words and stores it on OK.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/features/engine_logbook.h"
#include "shared/car_config.h"

namespace config::features {

struct SystemAlarms {
    std::array<shared::AlarmEntry, 16> Alarms{};
    std::int16_t EnableRpm = 0;
    std::int16_t EnableSpeed = 0;  // tenths
    std::int16_t EnableDelay = 0;  // seconds
};
SystemAlarms loadSystemAlarms(const shared::CarConfig& record);
/// OK of the alarms window: the alarms and enable words stored, the 16 alarm state bytes cleared.
void storeSystemAlarms(const SystemAlarms& alarms, shared::CarConfig& record);

/// The list: channel, "Text", "Thresh", "Adjust", "Auto", "Mask", "Mode", "State".
std::vector<EntryRow> alarmRows(const SystemAlarms& alarms, const shared::CarChannelTable& car);
/// "Under", "Equal", "Not" or "Over" by the condition bits of a rule's flags.
std::string conditionName(std::int16_t flags);
/// An alarm's flag word as its list and editor show it: "Over, On, Auto Clear, Red"; bits no
/// window sets are added as "other bits" with their value.
std::string alarmSettingsText(std::int16_t flags);

/// The alarm enable dialog's boxes. Loading fills every one; for OK, a value left empty is one
/// the user did not set, and the alarms keep it (also one beyond what its box takes).
struct AlarmEnableFields {
    std::optional<std::string> Rpm, Speed, Delay;
};
AlarmEnableFields loadAlarmEnable(const SystemAlarms& alarms);
enum class EnableBox { Rpm, Speed, Delay };
/// A box's text after it lost the focus: limited to 0..15000, 0..295 or 0..255.
std::string enableOnLeave(EnableBox box, std::string_view text);
/// OK of the enable dialog: the values set, rounded, within the same limits.
void storeAlarmEnable(const AlarmEnableFields& fields, SystemAlarms& alarms);

}  // namespace config::features
