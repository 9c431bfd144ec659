#pragma once
// Rules of the steering-wheel dash: the wheel versions, the brightness and neutral lamp codes,
// the segment colour of a brightness, the gear channel that every page shows at its gear
// display, and the display precisions packed on OK. The window edits a DashFields working copy
// (standard_dash.h).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "config/features/standard_dash.h"

namespace config::features {

inline constexpr std::array<std::string_view, 4> kWheelVersionNames = {"Standard", "Kiroda", "Marwell",
                                                                       "Sanvora"};
/// The pages as the steering-wheel windows name them.
inline constexpr std::array<std::string_view, 4> kWheelPageNames = {"Race", "Warm up", "System", "Qualify"};
inline constexpr int kKirodaItem = 1;
inline constexpr int kSanvoraItem = 3;
/// The display position of the gear on every page.
inline constexpr std::size_t kGearPosition = 5;

/// List entry of a version code (0, 1, 2, 4); "Standard" for any other code.
int wheelVersionItem(std::int16_t code);
std::int16_t wheelVersionCode(int item);

/// Brightness option 0..4 ("Low", "Medium", "High", "Switch 3", "Switch 4") of a stored word
/// (1, 6, 15, 271, 527); "High" for any other word.
int wheelBrightnessOption(std::int16_t word);
/// The word of an option; 15 when none is chosen (-1).
std::int16_t wheelBrightnessWord(int option);
/// The red intensity of the segments: 178 Low, 217 Medium, 255 otherwise.
int segmentIntensity(int option);

/// Neutral lamp colour 0..3 (Green, Yellow, Orange, Red) of a stored word: its lowest set bit
/// among bits 0..3; -1 ("&None") when none of them is set.
int neutralLampItem(std::int16_t word);
/// 0 for none (-1), else 2^item.
std::int16_t neutralLampWord(int item);

/// The RPM channel the window offers first: one outside 0..1023 is offered as 128 (and kept as stored
/// until the user picks one).
std::int16_t openedRpmChannel(std::int16_t id);

/// A chosen gear channel: the gear channel and the gear display of all four pages.
void setGearChannel(DashFields& fields, std::int16_t id);

/// "&Shift Lamps" is offered for every version but "Kiroda"; "&RPM Channel" only for "Sanvora".
bool shiftLampsOffered(int versionItem);
bool rpmChannelOffered(int versionItem);

/// The precision bytes of every page from the channels' steering-wheel precisions. False (and
/// the fields unchanged) when a packed byte would not fit, a precision above 15.
bool packDashPrecision(DashFields& fields, const std::function<int(int channelId)>& precisionOf);

struct WheelDashChoices {
    int NeutralItem = -1;
    int BrightnessOption = 2;
    bool Truncated = false;
    int VersionItem = 0;
};
/// A bar graph as its window shows it: the channel carried by the chosen list item, and the texts
/// of the two scales.
struct BarGraphShown {
    int ChannelItem = -1;
    std::int16_t ChannelId = 0;
    std::string Lower;
    std::string Upper;
};
/// The bar graph's OK: each value the user changed since the window opened (`opened`) is taken
/// from what it shows now; one left as shown keeps the stored value to the bit (a scale of 12.345
/// shown as "12.35", a channel the list does not offer).
void storeBarGraph(shared::BarGraph& bar, const BarGraphShown& opened, const BarGraphShown& now);

/// The steering-wheel dash's OK, in its order: lamp, brightness, time format, precisions and
/// version into the working copy. False, with nothing changed, when the precisions do not fit.
/// A choice left as the window opened on it (`opened`) keeps the stored word, which may be one
/// the window shows only in part (a brightness word no option carries, lamp bits besides the
/// lowest).
bool applyWheelDashChoices(DashFields& fields, const WheelDashChoices& opened,
                           const WheelDashChoices& choices,
                           const std::function<int(int channelId)>& precisionOf);

}  // namespace config::features
