#pragma once
// The dash fields of the car configuration record that the standard and the steering-wheel dash
// windows edit, as one working copy: a window fills it at opening, edits it while it is open and
// writes it back into the loaded record on OK only, so Cancel leaves the record as it was. Then
// the rules of the standard dash: the Max RPM scale, the shift point, the annunciator legends
// and the brightness and lamp codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_lists.h"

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

/// The gears of the shift-lamp thresholds, as the dash windows name them.
inline constexpr std::array<const char*, 7> kGearNames = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th"};
/// The keys under which the dash windows hold the values they show outside a control: a page's
/// display position, a page's satellite, a shift-lamp threshold.
std::string dashScreenKey(std::size_t page, std::size_t position);
std::string dashSatelliteKey(std::size_t page, std::size_t satellite);
std::string shiftLampKey(std::size_t lamp, std::size_t gear);
void writeDashFields(shared::CarConfig& record, const DashFields& fields);

// Max RPM: code = Max RPM / 100 - 60, 10..100 (7000..16000 RPM); the list holds 7000..16000.
inline constexpr int kMaxRpmItems = 10;
/// The code limited to 10..100.
std::int16_t clampMaxRpmCode(std::int16_t code);
/// The code of list entry 0..9 ("7000".."16000").
std::int16_t maxRpmCodeOfItem(int item);
/// The Max RPM list, each entry with its code: "7000".."16000", and a stored code the list lacks
/// (beyond the scale or between its steps) as the RPM it stands for, in its place by RPM, so the
/// window shows what the car file holds and keeps it unless the user picks another.
std::vector<shared::PickItem> maxRpmEntries(std::int16_t stored);
/// The gear channel list: every available channel, led by the stored one where it is not among
/// them, named as the lists name a stored channel ("Oil Temp - ID(2000)").
std::vector<shared::PickItem> gearChannelItems(const shared::CarChannelTable& car, std::int16_t stored);
/// The stored shift point (hundreds of RPM) of a typed RPM at a Max RPM code: between
/// Max RPM - 6400 and Max RPM - 100 in steps of 100.
std::int16_t shiftPointFor(std::int16_t maxRpmCode, double typedRpm);

// Annunciator legends: group g (0..3) stands above display position g + 1; legend i of a group
// is bit 4g + i of the page's word.
inline constexpr std::array<int, 4> kLegendCounts = {3, 3, 2, 3};
inline constexpr std::array<std::array<const char*, 3>, 4> kLegendNames = {{
    {"Oil P", "Oil T", "Fuel"},
    {"Oil P", "Oil T", "Fuel P"},
    {"H2O T", "LAPS", nullptr},
    {"Oil P", "Oil T", "BATT"},
}};
bool legendLit(std::int16_t word, int group, int index);
/// The word after a click on a legend: a lit legend goes out; an unlit one lights and puts out
/// the others of its group. The word holds only the bits of lit legends.
std::int16_t clickLegend(std::int16_t word, int group, int index);

/// The word `file` with the legend bits of group `group` as `window` holds them: a click owns the
/// legends of its group, and every other bit stays as the file holds it.
std::int16_t legendGroupOver(std::int16_t file, std::int16_t window, int group);
/// The legend of group `group` lit in a word, as the window names it; "none" when none is lit.
std::string legendGroupText(std::int16_t word, int group);

/// Brightness option of the standard dash: 0 "Low" (1), 1 "Medium" (6), 2 "High" (11, and any
/// other stored value).
int standardBrightnessOption(std::int16_t word);
std::int16_t standardBrightnessWord(int option);
/// A stored brightness word as the dash windows name it: "Low", "Medium", "High" (the standard
/// dash's 11 and the steering wheel's 15), "Switch 3", "Switch 4", or the number stored.
std::string dashBrightnessWords(std::int16_t word);
/// A stored neutral lamp word as the standard dash names it: "None", "Red" (its lamp on, 1), or
/// the colour the steering wheel names it by (its lowest colour bit), or the number stored.
std::string standardNeutralLampWords(std::int16_t word);

/// The time format word with "truncated" (bit 0) set or cleared; its other bits stay as stored.
std::int16_t timeFormatWord(std::int16_t word, bool truncated);

/// The standard dash's OK: the values the user set (none where the user left a control as the
/// file holds it) into the working copy, each at the bits it owns. `MaxRpmCode` and `GearChannel`
/// are the codes of the chosen list items. The shift point is worked out anew where the user set
/// it or the Max RPM (its limits follow the scale), from the typed RPM or else from the stored point.
struct StandardDashChoices {
    std::optional<std::int16_t> MaxRpmCode;
    std::optional<double> ShiftRpm;
    std::optional<std::int16_t> GearChannel;
    std::optional<bool> NeutralLamp;
    std::optional<int> BrightnessOption;
    std::optional<bool> Truncated;
};
void applyStandardDashChoices(DashFields& fields, const StandardDashChoices& choices);

}  // namespace config::features
