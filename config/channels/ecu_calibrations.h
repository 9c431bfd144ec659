#pragma once
// The straight-line calibrations of the ECU channels 128..191 (scale, offset, logging flag
// and rate) and of the expansion channels 224..255 (scale, offset), edited as a set and
// written together.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/channel_lists.h"
#include "shared/car_config.h"

namespace config::channels {

inline constexpr std::array<std::string_view, 11> kEcuRateItems = {
    "Off", "1Hz", "2Hz", "5Hz", "10Hz", "20Hz", "50Hz", "100Hz", "200Hz", "500Hz", "1000Hz"};

/// The value limited to 0..limit.
std::int16_t Validate(std::int16_t value, std::int16_t limit);

enum class EcuSet { Ecu, Expansion };

struct EcuCalibrationSet {
    EcuSet Kind = EcuSet::Ecu;
    std::vector<float> Scale;
    std::vector<float> Offset;
    std::vector<std::int16_t> Flag;  // ECU only
    std::vector<std::int16_t> Rate;  // ECU only
};

/// The dialog's copy: ECU flags limited to 0..1 and rates to 0..8 as they load.
EcuCalibrationSet loadEcuCalibrations(const shared::CarConfig& record, EcuSet kind);

/// The values of one entry the dialog edits.
enum class EcuField { Scale, Offset, Flag, Rate };
inline constexpr std::array<EcuField, 4> kEcuFields = {EcuField::Scale, EcuField::Offset, EcuField::Flag,
                                                       EcuField::Rate};
/// "scale", "offset", "enable logging", "rate".
std::string_view ecuFieldName(EcuField field);
/// An entry's value as the dialog words it ("2.5", "on", "200Hz"); the record's value as stored
/// (a rate beyond the list by its number).
std::string ecuValueText(const shared::CarConfig& record, EcuSet kind, EcuField field, std::size_t n);
std::string ecuValueText(const EcuCalibrationSet& set, EcuField field, std::size_t n);

/// OK: the values the user set (`edited`) into the record; every other value stays as stored,
/// a flag or a rate the dialog limits as it shows them included.
void storeEcuCalibrations(shared::CarConfig& record, const EcuCalibrationSet& set,
                          const std::function<bool(EcuField, std::size_t n)>& edited);

/// The listed channels: visible ones by full name, item data the number within the set.
std::vector<shared::PickItem> ecuChannelItems(const shared::CarConfig& record,
                                              const shared::CarChannelTable& car, std::int16_t accessLevel,
                                              EcuSet kind);
/// "ID - (128)".
std::string ecuIdLabel(EcuSet kind, std::int16_t n);
/// "ECU Calibration (3)" / "Exp Calibration (3)".
std::string ecuCaption(EcuSet kind, int currentCar);

struct EcuAccess {
    bool EnableLogging = false;
    bool RateVisible = false;
};
/// Level 1 opens "&Enable logging", level 2 shows the rate list, level 3 both.
EcuAccess ecuAccess(std::int16_t accessLevel);

}  // namespace config::channels
