#pragma once
// Rules of the steering-wheel dash: the wheel versions, the brightness and neutral lamp codes,
// the segment colour of a brightness, the gear channel that every page shows at its gear
// display, and the display precisions packed on OK. The window edits a DashFields working copy
// (standard_dash.h).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

/// The steering-wheel dash's choices the user made; none where the user left a menu or option as
/// the file holds it.
struct WheelDashChoices {
    std::optional<int> NeutralItem;  // -1 "&None", else the colour
    std::optional<int> BrightnessOption;
    std::optional<bool> Truncated;
    std::optional<int> VersionItem;
};
/// A bar graph's values the user set in its window: the channel of the chosen list item and the
/// texts of the scales; none where the window shows the stored value.
struct BarGraphEdits {
    std::optional<std::int16_t> ChannelId;
    std::optional<std::string> Lower;
    std::optional<std::string> Upper;
};
/// The bar graph's OK: each value the user set is taken from what the window shows; every other
/// keeps the stored value to the bit (a scale of 12.345 shown as "12.35", a channel the list does
/// not offer).
void storeBarGraph(shared::BarGraph& bar, const BarGraphEdits& edits);

/// The steering-wheel dash's OK, in its order: lamp, brightness, time format, precisions and
/// version into the working copy, each choice the user made at the bits it owns; a word the user
/// left keeps its stored value, also one the window shows only in part (a brightness word no
/// option carries, lamp bits besides the lowest). The precisions are packed anew where
/// `precisionOf` is given (the user chose a channel they derive from). False, with nothing
/// changed, when they do not fit.
bool applyWheelDashChoices(DashFields& fields, const WheelDashChoices& choices,
                           const std::function<int(int channelId)>& precisionOf);

}  // namespace config::features
