#pragma once
// The range of the active analysis window typed in the parameter dialog: the time window in
// seconds, the distance window, the XY plot's X-channel scale, the histogram channel's scale or
// the frequency range.

#include <functional>
#include <optional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// The pair the parameter dialog shows and gives back.
struct ParameterRange {
    float ParameterMin = 0;
    float ParameterMax = 0;
};

/// What the dialog shows for the active window's type; none when the command ends before the
/// dialog (no window active, or the XY plot's X channel is not in the current outing).
std::optional<ParameterRange> graphParametersOf(const PlotContext& context,
                                                std::optional<std::int16_t> windowType,
                                                const std::string& axisXYChannel);

/// Writes a confirmed range back to the active window's type (nothing unless max > min).
void applyGraphParameters(const PlotContext& context, std::int16_t windowType, ParameterRange range,
                          const std::string& axisXYChannel);

/// The whole command: fill, show the dialog (`dialog` returns false on Cancel, else the range
/// typed), write back, clear the range statistics and redraw.
void EditGraphParameters(const PlotContext& context, std::optional<std::int16_t> windowType,
                         const std::string& axisXYChannel, const std::function<bool(ParameterRange&)>& dialog,
                         const std::function<void()>& redraw);

}  // namespace analysis::plot
