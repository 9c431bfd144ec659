#pragma once
// The plotting area of a printed chart page and its grid lines.

#include "analysis/core/options.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::charts {

/// The part of the printed page inside the four print margins, twips: x from Left to Right,
/// y from Top down to the base line Bottom.
struct PlotArea {
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double Bottom = 0;
    double width() const { return Right - Left; }
    double height() const { return Bottom - Top; }
};

PlotArea plotAreaOf(const core::UserOptions& options, const platform::ui::DrawSurface& page);

/// A grid line in the printed grid's style and colour at width 1; solid lines of width 2 after.
void printGridLine(const core::UserOptions& options, platform::ui::DrawSurface& page, double x1, double y1,
                   double x2, double y2);

}  // namespace analysis::print::charts
