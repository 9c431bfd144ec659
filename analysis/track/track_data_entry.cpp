/*
 * Converts between the text of the dialog's boxes and the numbers behind them. The AfterEdit
 * functions parse what was typed, replace or limit what is out of range and format it again; the
 * FromText functions parse the text for storing.
 */
#include "analysis/track/track_data_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::track {

std::string shownNumber(float value) { return std::string(platform::trimLeft(shared::FormatValue(value))); }

std::string shownLength(float value) {
    std::string text = shownNumber(value);
    // A value that is not finite keeps the short text, as does one whose short text reads back
    // exactly; the rest get the fewest plain decimal digits that identify the float.
    if (!std::isfinite(value) || lengthFromText(text) == value) return text;
    char digits[32];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed).ptr;
    return std::string(digits, end);
}

float lengthFromText(std::string_view text) {
    const auto x = static_cast<float>(platform::Val(text));
    return std::isfinite(x) ? x : 0.0f;
}

std::string lengthAfterEdit(std::string_view text, float heldLength) {
    // Zero, a negative number, text without a number and a value too large for a float all end up
    // at the held length.
    const float x = lengthFromText(text);
    return shownLength(x > 0 ? x : heldLength);
}

std::string correctionAfterEdit(std::string_view text) {
    const double x = platform::Val(text);
    return shownNumber(static_cast<float>(std::clamp(x, 0.0, 25.0)));
}

std::string minimumLapAfterEdit(std::string_view text) {
    const double x = platform::Val(text);
    return shownNumber(x > 0 ? static_cast<float>(x) : 15.0f);
}

std::int16_t correctionFromText(std::string_view text) {
    // Limited before the cast, so 40000 becomes 32767; 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<std::int16_t>(
        std::clamp(platform::roundHalfEven(platform::Val(text)), -32768.0, 32767.0));
}

std::int32_t minimumLapFromText(std::string_view text) {
    return static_cast<std::int32_t>(
        std::clamp(platform::roundHalfEven(platform::Val(text)),
                   static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace analysis::track
