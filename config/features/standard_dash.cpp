/*
 * Moves the dash settings between the car record and a working copy, and holds the conversions
 * between stored words and what the standard dash shows. A window reads a DashFields, changes it
 * and writes it back; applyStandardDashChoices makes those changes from the user's choices, using
 * the shift point, brightness and time format rules here. The legend functions work on one
 * annunciator word at a time and return the new word, leaving it to the caller to keep it.
 */
#include "config/features/standard_dash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config/features/engine_logbook.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace config::features {

// Must list the same fields as writeDashFields. One missing here would be written back as its
// default, and one missing there would lose the user's edit.
DashFields readDashFields(const shared::CarConfig& r) {
    DashFields f;
    f.DashScreens = r.DashScreens;
    f.MaxRpmCode = r.MaxRpmCode;
    f.ShiftPointer = r.ShiftPointer;
    f.GearChannel = r.GearChannel;
    f.NeutralLamp = r.NeutralLamp;
    f.Annunciators = r.Annunciators;
    f.SatelliteChannels = r.SatelliteChannels;
    f.DisplayIntensity = r.DisplayIntensity;
    f.TimeFormat = r.TimeFormat;
    f.ShiftLamps = r.ShiftLamps;
    f.RpmChannel = r.RpmChannel;
    f.SteeringWheelType = r.SteeringWheelType;
    f.BarGraphs = r.BarGraphs;
    f.DashPrecision = r.DashPrecision;
    return f;
}

void writeDashFields(shared::CarConfig& r, const DashFields& f) {
    r.DashScreens = f.DashScreens;
    r.MaxRpmCode = f.MaxRpmCode;
    r.ShiftPointer = f.ShiftPointer;
    r.GearChannel = f.GearChannel;
    r.NeutralLamp = f.NeutralLamp;
    r.Annunciators = f.Annunciators;
    r.SatelliteChannels = f.SatelliteChannels;
    r.DisplayIntensity = f.DisplayIntensity;
    r.TimeFormat = f.TimeFormat;
    r.ShiftLamps = f.ShiftLamps;
    r.RpmChannel = f.RpmChannel;
    r.SteeringWheelType = f.SteeringWheelType;
    r.BarGraphs = f.BarGraphs;
    r.DashPrecision = f.DashPrecision;
}

// The space between the numbers keeps keys apart: 1 and 12 cannot give the same key as 11 and 2.
std::string dashScreenKey(std::size_t page, std::size_t position) {
    return "screen " + std::to_string(page) + " " + std::to_string(position);
}

std::string dashSatelliteKey(std::size_t page, std::size_t satellite) {
    return "satellite " + std::to_string(page) + " " + std::to_string(satellite);
}

std::string shiftLampKey(std::size_t lamp, std::size_t gear) {
    return "shift lamp " + std::to_string(lamp) + " " + std::to_string(gear);
}

std::int16_t clampMaxRpmCode(std::int16_t code) { return std::clamp<std::int16_t>(code, 10, 100); }

std::int16_t maxRpmCodeOfItem(int item) {
    // Entry 3 is 10000 RPM, so its code is 100 - 60 = 40. An item outside the list takes the
    // nearest end.
    const int rpm = 7000 + 1000 * std::clamp(item, 0, kMaxRpmItems - 1);
    return static_cast<std::int16_t>(rpm / 100 - 60);
}

std::vector<shared::PickItem> maxRpmEntries(std::int16_t stored) {
    const auto entry = [](std::int16_t code) {
        return shared::PickItem{std::to_string((static_cast<int>(code) + 60) * 100), code};
    };
    std::vector<shared::PickItem> entries;
    for (int item = 0; item < kMaxRpmItems; ++item) entries.push_back(entry(maxRpmCodeOfItem(item)));
    if (shared::itemOfData(entries, stored, -1) < 0) {
        // The entries rise by code, so the stored one goes before the first larger code, or at the
        // end if there is none: 45 (10500 RPM) lands between 40 and 50.
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [stored](const shared::PickItem& e) { return e.Data > stored; });
        entries.insert(at, entry(stored));
    }
    return entries;
}

std::vector<shared::PickItem> gearChannelItems(const shared::CarChannelTable& car, std::int16_t stored) {
    return withStoredChannel(shared::availableChannelItems(car), car, stored);
}

std::int16_t shiftPointFor(std::int16_t maxRpmCode, double typedRpm) {
    const double s = typedRpm / 100.0;
    // `d` is the distance in hundreds of RPM above the lowest point, which is the Max RPM less
    // 6400. At code 40 (10000 RPM) a typed 9000 gives 90 + 4 - 40 = 54, and the result is 40 - 4 +
    // 54 = 90.
    double d = platform::roundHalfEven(s + 4.0 - maxRpmCode);
    // NaN would pass through the clamp and make the cast to int undefined; it and infinity go to
    // the lowest point.
    if (!std::isfinite(d)) d = 0;
    d = std::clamp(d, 0.0, 63.0);
    return static_cast<std::int16_t>(maxRpmCode - 4 + static_cast<int>(d));
}

namespace {

constexpr int groupBase(int group) { return 4 * group; }

}  // namespace

bool legendLit(std::int16_t word, int group, int index) {
    const auto bits = static_cast<std::uint16_t>(word);
    return ((bits >> (groupBase(group) + index)) & 1u) != 0;
}

// Rebuilds the word from the legends alone, so bits without a legend are dropped; legendGroupOver
// can bring them back from the file's word. Each decision reads the original word, so the order of
// the loops does not matter. With word 1, a click on index 1 of group 0 gives 2, and a second
// click gives 0.
std::int16_t clickLegend(std::int16_t word, int group, int index) {
    int sum = 0;
    for (int g = 0; g < static_cast<int>(kLegendCounts.size()); ++g) {
        for (int i = 0; i < kLegendCounts[static_cast<std::size_t>(g)]; ++i) {
            bool lit = legendLit(word, g, i);
            if (g == group) {
                // The clicked legend turns over; lighting it puts out the rest of its group.
                if (i == index) {
                    lit = !lit;
                } else if (!legendLit(word, group, index)) {
                    lit = false;
                }
            }
            if (lit) sum += 1 << (groupBase(g) + i);
        }
    }
    return shared::UnsignedToWord(sum);
}

namespace {

// The mask covers only bits that have a legend: group 2 has two, giving 0x0300.
std::uint16_t legendMask(int group) {
    std::uint16_t mask = 0;
    for (int i = 0; i < kLegendCounts[static_cast<std::size_t>(group)]; ++i)
        mask = static_cast<std::uint16_t>(mask | (1u << (groupBase(group) + i)));
    return mask;
}

}  // namespace

std::int16_t legendGroupOver(std::int16_t file, std::int16_t window, int group) {
    const std::uint16_t mask = legendMask(group);
    // For group 1 the mask is 0x0070, so file 0x0011 and window 0x0020 give 0x0021: bit 0 stays
    // from the file and the group's bits come from the window.
    const auto bits = static_cast<std::uint16_t>((static_cast<std::uint16_t>(file) & ~mask) |
                                                 (static_cast<std::uint16_t>(window) & mask));
    return static_cast<std::int16_t>(bits);
}

std::string legendGroupText(std::int16_t word, int group) {
    std::string lit;
    // Stopping at the group's count keeps the null name in group 2 from being read. Several lit
    // legends are joined with commas.
    for (int i = 0; i < kLegendCounts[static_cast<std::size_t>(group)]; ++i) {
        if (!legendLit(word, group, i)) continue;
        if (!lit.empty()) lit += ", ";
        lit += kLegendNames[static_cast<std::size_t>(group)][static_cast<std::size_t>(i)];
    }
    return lit.empty() ? "none" : lit;
}

int standardBrightnessOption(std::int16_t word) {
    switch (word) {
    case 1: return 0;
    case 6: return 1;
    // Not reversible: 15 gives option 2, which standardBrightnessWord turns into 11. The word
    // should therefore be rewritten only when the user chose an option.
    default: return 2;
    }
}

std::int16_t standardBrightnessWord(int option) {
    switch (option) {
    case 0: return 1;
    case 1: return 6;
    default: return 11;
    }
}

std::string dashBrightnessWords(std::int16_t word) {
    switch (word) {
    case 1: return "Low";
    case 6: return "Medium";
    case 11:
    case 15: return "High";
    case 271: return "Switch 3";
    case 527: return "Switch 4";
    default: return std::to_string(word);
    }
}

std::string standardNeutralLampWords(std::int16_t word) {
    static constexpr std::array<const char*, 4> kColours = {"Green", "Yellow", "Orange", "Red"};
    if (word == 0) return "None";
    // Tested before the loop, where bit 0 would name it "Green". A word of 3 does reach the loop
    // and gives "Green", and 6 gives "Yellow".
    if (word == 1) return "Red";
    for (std::size_t i = 0; i < kColours.size(); ++i)
        if ((word & (1 << i)) != 0) return kColours[i];
    return std::to_string(word);
}

std::int16_t timeFormatWord(std::int16_t word, bool truncated) {
    return static_cast<std::int16_t>((word & ~1) | (truncated ? 1 : 0));
}

void applyStandardDashChoices(DashFields& f, const StandardDashChoices& c) {
    // The new code must be in place before the shift point is worked out from it below.
    if (c.MaxRpmCode) f.MaxRpmCode = *c.MaxRpmCode;
    if (c.MaxRpmCode || c.ShiftRpm)
        f.ShiftPointer =
            shiftPointFor(clampMaxRpmCode(f.MaxRpmCode), c.ShiftRpm.value_or(f.ShiftPointer * 100.0));
    if (c.GearChannel) f.GearChannel = *c.GearChannel;
    if (c.NeutralLamp) f.NeutralLamp = *c.NeutralLamp ? 1 : 0;
    if (c.BrightnessOption) f.DisplayIntensity = standardBrightnessWord(*c.BrightnessOption);
    if (c.Truncated) f.TimeFormat = timeFormatWord(f.TimeFormat, *c.Truncated);
}

}  // namespace config::features
