/*
 * Turns channel values, spectrum values and lap times into display text, taking the decimals from
 * the channel's record and the choice between time and speed from the lap display.
 */
#include "analysis/plot/value_text.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::plot {

namespace {

constexpr const char* kFailedValue = " - ";

std::string withDecimals(std::int16_t decimals, float value) {
    static constexpr const char* kPatterns[] = {"0", "0.0", "0.00", "0.000"};
    const char* pattern = decimals >= 0 && decimals <= 3 ? kPatterns[decimals] : "0.0000";
    std::string text = platform::Format(value, pattern);
    // The blank stands where a minus sign would: with one decimal, 1.5 gives " 1.5" and -1.5 gives
    // "-1.5".
    return value >= 0 ? " " + text : text;
}

}  // namespace

std::optional<std::string> clampScreenText(std::string_view text) {
    // Rounding comes before the limits, so 100.4 and 100.5 both become 100 and stand, while 100.6
    // becomes 101 and is replaced.
    const double v = platform::roundHalfEven(platform::Val(text));
    if (v < 0) return shared::FormatValue(0.0f);
    if (v > 100) return shared::FormatValue(100.0f);
    return std::nullopt;
}

std::string FormatChannelValue(const PlotContext& context, std::int16_t outing, std::int16_t channel,
                               float value) {
    const core::ChannelRecord* record = channelOf(context, outing, channel);
    return record ? withDecimals(record->Decimals, value) : kFailedValue;
}

std::string FormatFftValue(const PlotContext& context, std::int16_t outing, std::int16_t channel,
                           float value) {
    const core::ChannelRecord* record = channelOf(context, outing, channel);
    return record ? withDecimals(record->FftDecimals, value) : kFailedValue;
}

std::string FormatLapTimeOrSpeed(const LapDisplay& display, std::int32_t timeMs) {
    // Without a positive track length the time is shown even when the speed is asked for.
    if (display.AvgSpeedDisplay && display.TrackLength > 0) {
        if (timeMs < 1) return {};
        // An hour has 3600000 ms, so a length of 5 in 90000 ms gives 200 per hour. Times below 1
        // have already left, which keeps zero out of the division.
        const auto speed = static_cast<float>(static_cast<double>(display.TrackLength) * 3600000.0 / timeMs);
        return std::string(platform::trimLeft(shared::FormatValue(speed)));
    }
    return std::string(platform::trimLeft(shared::FormatMinutesSeconds(timeMs)));
}

}  // namespace analysis::plot
