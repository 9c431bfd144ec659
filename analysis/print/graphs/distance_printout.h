#pragma once
// The distance graph printout: what the distance graph window of the current folder shows, on
// one printed page: every shown channel of every shown lap of every loaded outing against the
// distance travelled since its lap's start, over the folder's distance zoom, with the distance
// axis, the value axes, the turn markers and lap lines, the page header and the track inset.
// The traces, the axis and the marks follow the window's own rules (analysis/distance and the
// plot services) on the frame of the printed page.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// The printout distance channel of an outing without a distance channel.
inline constexpr std::uint16_t kNoDistanceChannel = 65535;

/// Prints the distance graph of the current folder on `page`; nothing when the reference
/// outing has no distance channel. Ends silently where a step fails.
void PrintDistanceGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// One trace against the distance its outing's distance channel `distanceChannel` (the
/// printout distance channel) measures since the lap's start. False when nothing or only part
/// of it could be printed (no distance channel, samples never made ready, a place that is no
/// number); a trace that runs out of distance samples ends there and counts as printed.
bool PrintDistancePlot(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                       std::int16_t lap, std::int16_t channel, std::uint16_t distanceChannel);
/// The distance axis under the graph, with "mtrs" or "feet" after the reference outing's units.
void PrintDistanceAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page);
/// The turn markers (with a track loaded and the turn markers on) and the lap lines.
void PrintDistanceMarkers(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::graphs
