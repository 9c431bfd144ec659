#pragma once
// The distance axis under a distance graph, on screen and on paper: a minor tick every fifth of
// the label step and a labelled major tick every step, the axis line and the unit word at its
// right end ("mtrs" or "feet"), or the line and "No distance" when the zoom window is empty.

#include "platform/ui/draw_surface.h"

namespace analysis::distance {

/// Where the axis stands, twips: the plot's left and right edges and its bottom edge, on which
/// the axis line lies; and the colour of ticks, labels and line.
struct DistanceAxisPlace {
    double Left = 0;
    double Right = 0;
    double Base = 0;
    platform::ui::ColorValue Colour = platform::ui::kBlack;
};

/// Draws the axis for the distance window from `zoomStart` to `zoomEnd`; `metric` chooses the
/// unit word. Leaves the pen colour at the axis colour.
void drawDistanceAxis(platform::ui::DrawSurface& picture, const DistanceAxisPlace& place, float zoomStart,
                      float zoomEnd, bool metric);

}  // namespace analysis::distance
