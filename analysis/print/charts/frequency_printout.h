#pragma once
// The frequency window of the current folder on one printed page: the spectrum of every shown
// lap channel as the window last computed it, each scaled by its channel's spectrum scale into
// the plotting area and placed by frequency over the folder's frequency range, then the
// frequency axis in hertz, the spectrum (PSD) axis of the axis trace, the page header and the
// track inset. Nothing is transformed here.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::charts {

/// The whole printout on the open page; the traces and the frequency axis end quietly at their
/// own failures, a failure of the PSD axis ends the printout there.
void PrintFrequencyGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page);

/// One trace: its spectrum's elements at their frequencies, joined in the trace's colour. The
/// call sets the channel's spectrum scale in use. A trace without a spectrum draws nothing.
void PrintFrequencyTrace(const plot::PlotContext& context, platform::ui::DrawSurface& page,
                         std::int16_t outing, std::int16_t lap, std::int16_t channel);

/// The frequency axis along the plot's bottom edge: ticks, hertz labels, vertical grid, the axis
/// line and "Hz". Ends quietly at a failure (a range that is empty draws nothing).
void PrintHzAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);

/// The PSD axis of the axis channel in the current outing slot's current lap at the plot's left
/// edge, in that trace's colour: ticks, labels of its spectrum scale in use, "PSD", horizontal
/// grid and the axis line. False, drawing nothing, when the current outing slot has no record
/// of the axis channel.
bool PrintPsdAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::charts
