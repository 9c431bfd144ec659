/*
 * Reads margin text as a number, either checked against the limits or made storable.
 */
#include "analysis/mainwindow/options_form.h"

#include <cmath>
#include <string>

#include "platform/core/number_rules.h"

namespace analysis::mainwindow {

std::optional<double> checkedMargin(std::string_view text) {
    const double v = platform::Val(text);
    if (v < kMinMargin || v > kMaxMargin) return std::nullopt;
    return v;
}

std::int32_t storedMargin(std::string_view text) {
    const double v = platform::roundHalfEven(std::fabs(platform::Val(text)));
    // Capped first, since the cast cannot represent a larger value; "-250.5" passes this and gives
    // 250.
    if (v > 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(v);
}

}  // namespace analysis::mainwindow
