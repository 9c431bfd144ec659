/*
 * Converts a lap time between milliseconds and the text of a minutes and seconds box.
 */
#include "analysis/dialogs/lap_time_entry.h"

#include <cmath>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {

std::string lapTimeText(float timeMs) {
    const double ms = platform::roundHalfEven(static_cast<double>(timeMs));
    // Tested before the cast, because converting a NaN or a value beyond 32 bits to an integer is
    // undefined; such a time shows as empty text.
    if (!std::isfinite(ms) || std::fabs(ms) > 2147483647.0) return {};
    return std::string(platform::trimLeft(shared::FormatMinutesSeconds(static_cast<std::int32_t>(ms))));
}

float lapTimeOf(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view minutes =
        colon == std::string_view::npos || colon == 0 ? std::string_view() : text.substr(0, colon);
    const std::string_view seconds = colon == std::string_view::npos ? text : text.substr(colon + 1);
    // 1:23.5 gives 1 * 60 + 23.5 = 83.5 seconds, returned as 83500 ms.
    const float total = static_cast<float>(platform::Val(minutes) * 60.0 + platform::Val(seconds));
    return total * 1000.0f;
}

}  // namespace analysis::dialogs
