/*
 * Converts between the filter settings a channel stores and what a dialog's controls show. Opening
 * goes through filterFormOf, which turns numbers into list positions and hundredths into hertz
 * text; the way back uses numberOfItem and storedCutoff. Values outside a list fall back to
 * position 0, so that position alone does not tell what was stored.
 */
#include "shared/filter_lists.h"

#include <algorithm>

#include "platform/core/number_rules.h"

namespace shared {

std::int16_t itemOfNumber(std::span<const std::int16_t> items, std::int16_t number) {
    const auto it = std::find(items.begin(), items.end(), number);
    return it == items.end() ? 0 : static_cast<std::int16_t>(it - items.begin());
}

std::int16_t numberOfItem(std::span<const std::int16_t> items, std::int16_t item) {
    // The fallback reads items[0], so the list must not be empty.
    if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return items[0];
    return items[static_cast<std::size_t>(item)];
}

std::int16_t typeItemOf(std::int16_t filterType) {
    return filterType >= 0 && static_cast<std::size_t>(filterType) < kFilterTypeItems.size() ? filterType : 0;
}

std::int16_t windowItemOf(std::int16_t filterWindow) {
    return filterWindow >= 0 && static_cast<std::size_t>(filterWindow) < kFilterWindowItems.size()
               ? filterWindow
               : 0;
}

std::int16_t kernelItemOfLength(std::int16_t kernelLength) {
    return itemOfNumber(kKernelLengths, kernelLength);
}

std::int16_t kernelLengthOfItem(std::int16_t item) { return numberOfItem(kKernelLengths, item); }

FilterControls filterControlsOf(std::int16_t typeItem) {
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

std::string cutoffText(std::int16_t hundredths) { return platform::cstr(hundredths / 100.0); }

FilterForm filterFormOf(const FilterDialogRules& rules, const FilterValues& values) {
    FilterForm f;
    f.TypeItem = typeItemOf(values.Type);
    f.WindowItem = windowItemOf(values.Window);
    f.KernelItem = kernelItemOfLength(values.KernelLength);
    f.PointsItem = itemOfNumber(rules.SmoothPoints, values.SmoothPoints);
    f.LowText = cutoffText(values.LowCutoff);
    f.HighText = cutoffText(values.HighCutoff);
    return f;
}

std::optional<std::string> cutoffOnLeave(const FilterDialogRules& rules, std::string_view text) {
    double hz = platform::Val(text);
    // Rounding comes before both limits: 0.5 becomes 0 and shows "0.1", while 500.5 becomes 500
    // and stands.
    if (rules.WholeHertzLimits) hz = platform::roundHalfEven(hz);
    if (hz < 0.1) return std::string("0.1");
    if (hz > 500.0) return std::string("500");
    return std::nullopt;
}

StoredCutoff storedCutoff(std::string_view text) {
    const double h = platform::roundHalfEven(platform::Val(text) * 100.0);
    // The limit on leaving the box is 500 Hz, so a typed 400 gets this far as 40000 and is stored
    // as 32767.
    if (h > kMaxCutoffHundredths) return {kMaxCutoffHundredths, true};
    // The lower bound keeps the cast within 16 bits; a value raised to it is not reported as
    // clamped.
    return {static_cast<std::int16_t>(std::max(h, -32768.0)), false};
}

}  // namespace shared
