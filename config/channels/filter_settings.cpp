/*
 * Turns a channel entry's stored filter settings into list positions and box texts, and back.
 * Loading shows item 0 for a type, window or point count the lists do not have, and storing writes
 * all six fields, so such a value is replaced once the fields are stored.
 */
#include "config/channels/filter_settings.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/filter_lists.h"

namespace config::channels {

namespace {

std::string cutoffText(std::int16_t hundredths) {
    return platform::cstr(static_cast<double>(hundredths) / 100.0);
}

// The clamp must come before the cast, as converting a double outside the 16-bit range is
// undefined: "12.5" gives 1250, while "500" gives 50000 and is cut to the maximum.
std::int16_t hundredthsOf(std::string_view text) {
    const double v = platform::roundHalfEven(platform::Val(text) * 100.0);
    return static_cast<std::int16_t>(
        std::clamp(v, -32768.0, static_cast<double>(shared::kMaxCutoffHundredths)));
}

}  // namespace

FilterFields loadFilterFields(const shared::ChannelDescriptor& entry) {
    FilterFields f;
    f.TypeItem = entry.FilterType >= 0 && entry.FilterType < 6 ? entry.FilterType : 0;
    f.WindowItem = entry.FilterWindow >= 0 && entry.FilterWindow < 4 ? entry.FilterWindow : 0;
    f.KernelItem = shared::kernelItemOfLength(entry.FilterKernel);
    f.PointsItem = 0;
    // The entry holds the number of points, not a list position, so the position is searched for;
    // without a match item 0 stays.
    for (std::size_t i = 0; i < shared::kSmoothPointItems.size(); ++i) {
        if (shared::kSmoothPointItems[i] == entry.SmoothPoints) {
            f.PointsItem = static_cast<std::int16_t>(i);
            break;
        }
    }
    f.LowText = cutoffText(entry.LowCutoff);
    f.HighText = cutoffText(entry.HighCutoff);
    return f;
}

FilterControls ValidateFilter(std::int16_t typeItem) {
    FilterControls c;
    switch (typeItem) {
    case 1: c.Points = true; break;
    case 2: c.Window = c.Kernel = c.Low = true; break;
    case 3: c.Window = c.Kernel = c.High = true; break;
    case 4:
    case 5: c.Window = c.Kernel = c.Low = c.High = true; break;
    default: break;
    }
    return c;
}

CutoffEntry cutoffOnLeave(std::string_view text) {
    const double number = platform::Val(text);
    if (platform::roundHalfEven(number) < 0.1) return {"0.1", false};
    // Compared in hundredths, the unit that is stored: "400" gives 40000 and is limited.
    if (platform::roundHalfEven(number * 100.0) > shared::kMaxCutoffHundredths) return {"327.67", true};
    return {std::string(text), false};
}

void storeFilterFields(shared::ChannelDescriptor& entry, const FilterFields& fields) {
    entry.FilterType = fields.TypeItem;
    entry.FilterWindow = fields.WindowItem;
    entry.FilterKernel = shared::kernelLengthOfItem(fields.KernelItem);
    // The item is clamped before it indexes the array: -1 takes the first point count, one too
    // large the last.
    entry.SmoothPoints = shared::kSmoothPointItems[static_cast<std::size_t>(
        std::clamp<int>(fields.PointsItem, 0, static_cast<int>(shared::kSmoothPointItems.size()) - 1))];
    entry.LowCutoff = hundredthsOf(fields.LowText);
    entry.HighCutoff = hundredthsOf(fields.HighText);
}

}  // namespace config::channels
