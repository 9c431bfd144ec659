#pragma once
// The eight user distances D1 to D8 of the qualifying window's User Distances method: the
// distances from a lap's start at which its sections end, kept within the current lap's
// distance as the user types them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/laps/qualifying_sections.h"

namespace analysis::laps {

using UserDistances = std::array<float, kMaxSections>;

inline constexpr const char* kUserSplitsTitle = "User Splits";
inline constexpr const char* kZeroD1Text = "D1 split distance cannot be a zero.";

/// What leaving a distance box does: its new text, if any, and whether D1 was refused as zero.
struct DistanceBoxCheck {
    std::optional<std::string> Text;
    bool ZeroD1 = false;
};

/// Box `index` (0 for D1) left with `text`: a whole distance beyond the lap's becomes the lap's
/// distance, and D1 below 1 becomes "10" with the zero message.
DistanceBoxCheck checkDistanceBox(int index, std::string_view text, float lapDistance);

/// The distances typed, as OK stores them: from D1 on they stand while they do not fall; the
/// first that falls below its predecessor while still short of the lap's distance becomes the
/// lap's distance, and the look stops there or at the first distance reaching the lap's.
UserDistances userDistancesFromBoxes(const std::array<std::string, kMaxSections>& texts, float lapDistance);
/// The same over the distances `stored`, for the boxes the user typed in (`typed`, none where the
/// box was left alone); with nothing typed, `stored` as it is.
UserDistances userDistancesTyped(const UserDistances& stored,
                                 const std::array<std::optional<std::string>, kMaxSections>& typed,
                                 float lapDistance);

/// "Lap Distance :  1524  (mtrs)", or "(feet)" for an outing in feet.
std::string lapDistanceLine(float lapDistance, bool metric);

}  // namespace analysis::laps
