#pragma once
// Channel values, spectrum values and lap times as the graph windows, read-outs and reports
// show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// A screen percentage box left: the typed number rounded to a whole percent, and
/// FormatValue(0) below 0, FormatValue(100) above 100, else nothing (the typed text stands).
std::optional<std::string> clampScreenText(std::string_view text);

/// A value with the channel's decimals (0 to 3, any other count 4), a blank in front when not
/// negative; " - " when the channel does not exist.
std::string FormatChannelValue(const PlotContext& context, std::int16_t outing, std::int16_t channel,
                               float value);
/// The same with the channel's spectrum decimals.
std::string FormatFftValue(const PlotContext& context, std::int16_t outing, std::int16_t channel,
                           float value);
/// A lap time as minutes and seconds, or as the average speed when the track asks for it;
/// without leading blanks.
std::string FormatLapTimeOrSpeed(const LapDisplay& display, std::int32_t timeMs);

}  // namespace analysis::plot
