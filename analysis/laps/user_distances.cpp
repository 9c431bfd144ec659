/*
 * Holds the rules for the distances without any window: one check for a single box as it is left,
 * and one pass over the whole row as it is stored. Both ways of storing turn text into numbers and
 * end in the same pass, withoutAFall.
 */
#include "analysis/laps/user_distances.h"

#include <limits>

#include "platform/core/number_rules.h"

namespace analysis::laps {

DistanceBoxCheck checkDistanceBox(int index, std::string_view text, float lapDistance) {
    DistanceBoxCheck check;
    // Only the comparison uses the rounded value: with a lap of 1524, "1524.5" rounds to 1524 and
    // its text stays.
    const double v = platform::roundHalfEven(platform::Val(text));
    if (lapDistance < v) check.Text = platform::cstr(lapDistance);
    // Comes last, so for D1 it overrides the lap's text; "0.5" rounds to 0 and becomes "10".
    if (index == 0 && v < 1) {
        check.Text = "10";
        check.ZeroD1 = true;
    }
    return check;
}

namespace {

// The first distance that falls below its predecessor while still short of the lap's distance
// becomes the lap's distance.
UserDistances withoutAFall(UserDistances d, float lapDistance) {
    // With a lap of 1000, the distances 300, 200, 500 become 300, 1000, 500: one replacement ends
    // the pass.
    for (std::size_t i = 0; i + 1 < d.size(); ++i) {
        if (!(d[i + 1] < lapDistance)) break;
        if (d[i + 1] < d[i]) {
            d[i + 1] = lapDistance;
            break;
        }
    }
    return d;
}

}  // namespace

UserDistances userDistancesFromBoxes(const std::array<std::string, kMaxSections>& texts, float lapDistance) {
    UserDistances d{};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<float>(platform::Val(texts[i]));
    return withoutAFall(d, lapDistance);
}

UserDistances userDistancesTyped(const UserDistances& stored,
                                 const std::array<std::optional<std::string>, kMaxSections>& typed,
                                 float lapDistance) {
    UserDistances d = stored;
    bool any = false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (!typed[i]) continue;
        d[i] = static_cast<float>(platform::Val(*typed[i]));
        any = true;
    }
    return any ? withoutAFall(d, lapDistance) : stored;
}

std::string lapDistanceLine(float lapDistance, bool metric) {
    return "Lap Distance :  " + platform::Format(lapDistance, "0") + (metric ? "  (mtrs)" : "  (feet)");
}

}  // namespace analysis::laps
