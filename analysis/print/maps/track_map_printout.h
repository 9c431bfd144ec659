#pragma once
// The track map printout of the contour map and numeric display windows: the loaded track
// fitted into the page area, a contour band across it for every shown channel of every shown lap
// of the folder's loaded outings, the track points, the turn numbers, the heading mark and the
// page header.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::maps {

/// Longest tick of a contour band on paper (twips), either side of the track.
inline constexpr float kPrintedTickMax = 300.0f;
/// Line width of a band's ticks: 25 dots of a 600 dpi printer, in the surface's 15-twip pixels.
inline constexpr int kPrintedTickWidth = 4;

/// PrintContourPlot: one contour band, channel `channel` of lap `lap` of outing `slot` of the
/// current folder, placed by that outing's own distance channel on the page fit `fit`, in the
/// lap channel's palette colour. Leaves line width 1 and the pen black.
void PrintContourPlot(platform::ui::DrawSurface& page, const plot::PlotContext& context,
                      const track::TrackFit& fit, std::int16_t slot, std::int16_t lap, std::int16_t channel);

/// PrintTrackMap: the whole page, the page header last.
void PrintTrackMap(platform::ui::DrawSurface& page, const plot::PlotContext& context);

}  // namespace analysis::print::maps
