#pragma once
// The dash fields of the car configuration record that the standard and the steering-wheel dash
// windows edit, as one working copy: a window fills it at opening, edits it while it is open and
// writes it back into the loaded record on OK only, so Cancel leaves the record as it was. Then
// the rules of the standard dash: the Max RPM scale, the shift point, the annunciator legends
// and the brightness and lamp codes.

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/car_config.h"

namespace config::features {

/// The four dash pages, in page order.
inline constexpr std::array<std::string_view, 4> kDashPageNames = {"Race", "Warm Up", "System", "Qualify"};

struct DashFields {
    std::array<std::array<std::int16_t, 6>, 4> DashScreens{};
    std::int16_t MaxRpmCode = 0;
    std::int16_t ShiftPointer = 0;
    std::int16_t GearChannel = 0;
    std::int16_t NeutralLamp = 0;
    std::array<std::int16_t, 4> Annunciators{};
    std::array<std::array<std::int16_t, 4>, 4> SatelliteChannels{};
    std::int16_t DisplayIntensity = 0;
    std::int16_t TimeFormat = 0;
    std::array<std::array<std::int16_t, 7>, 5> ShiftLamps{};
    std::int16_t RpmChannel = 0;
    std::int16_t SteeringWheelType = 0;
    std::array<shared::BarGraph, 2> BarGraphs{};
    std::array<std::array<std::uint8_t, 5>, 4> DashPrecision{};
};

DashFields readDashFields(const shared::CarConfig& record);
void writeDashFields(shared::CarConfig& record, const DashFields& fields);

// Max RPM: code = Max RPM / 100 - 60, 10..100 (7000..16000 RPM); the list holds 7000..16000.
inline constexpr int kMaxRpmItems = 10;
/// The code limited to 10..100.
std::int16_t clampMaxRpmCode(std::int16_t code);
/// The list entry of a (limited) code: code / 10 - 1, rounded to the nearest entry.
int maxRpmItem(std::int16_t code);
/// The code of list entry 0..9 ("7000".."16000").
std::int16_t maxRpmCodeOfItem(int item);
/// The stored shift point (hundreds of RPM) of a typed RPM at a Max RPM code: between
/// Max RPM - 6400 and Max RPM - 100 in steps of 100.
std::int16_t shiftPointFor(std::int16_t maxRpmCode, double typedRpm);

// Annunciator legends: group g (0..3) stands above display position g + 1; legend i of a group
// is bit 4g + i of the page's word.
inline constexpr std::array<int, 4> kLegendCounts = {3, 3, 2, 3};
bool legendLit(std::int16_t word, int group, int index);
/// The word after a click on a legend: a lit legend goes out; an unlit one lights and puts out
/// the others of its group. The word holds only the bits of lit legends.
std::int16_t clickLegend(std::int16_t word, int group, int index);

/// Brightness option of the standard dash: 0 "Low" (1), 1 "Medium" (6), 2 "High" (11, and any
/// other stored value).
int standardBrightnessOption(std::int16_t word);
std::int16_t standardBrightnessWord(int option);

/// The time format word with "truncated" (bit 0) set or cleared; its other bits stay as stored.
std::int16_t timeFormatWord(std::int16_t word, bool truncated);

/// The standard dash's OK: scales, gear channel, lamp, brightness and time format into the
/// working copy. `gearChannel` is the id of the chosen list item.
struct StandardDashChoices {
    int MaxRpmItem = 0;
    double ShiftRpm = 0;
    std::int16_t GearChannel = 0;
    bool NeutralLamp = false;
    int BrightnessOption = 2;
    bool Truncated = false;
};
void applyStandardDashChoices(DashFields& fields, const StandardDashChoices& choices);

}  // namespace config::features
