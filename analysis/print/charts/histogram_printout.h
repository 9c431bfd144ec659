#pragma once
// The histogram window of the current folder on one printed page: the bars of every shown lap
// channel's histogram as the window last counted it, side by side in each bin's slot, a percent
// or seconds scale at the left, the bin axis under the plot with each bin's value of the
// current trace above it, then the page header and the track inset. Nothing is counted here.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::charts {

/// The whole printout on the open page; a failure ends it where it happened, keeping what
/// was drawn.
void PrintHistogram(const plot::PlotContext& context, platform::ui::DrawSurface& page);

/// The seconds scale: 50 divisions of the folder's time zoom at the plot's left edge.
void PrintHistoTimeAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// The percent scale: 50 divisions up to the fixed or automatic top, and the base line.
void PrintHistoPercentAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);

/// The bars of one lap channel's histogram at place `index` of every bin's slot. A bin without
/// samples gets no bar; bins the record lacks end the bars there.
void PrintOneHisto(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                   std::int16_t lap, std::int16_t channel, std::int16_t index);
/// The bin axis of the axis channel: bin labels, ticks, vertical grid, the current trace's
/// value row above the plot, the units and the two axis lines. False, stopping there, when the
/// current outing slot has no record of the axis channel.
bool PrintHistoBinAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::charts
