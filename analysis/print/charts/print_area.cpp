/*
 * Turns the print margins of the options into a plotting rectangle on the page and draws grid
 * lines in the user's chosen style.
 */
#include "analysis/print/charts/print_area.h"

namespace analysis::print::charts {

PlotArea plotAreaOf(const core::UserOptions& options, const platform::ui::DrawSurface& page) {
    PlotArea area;
    area.Left = options.PrintLeftLegend;
    // The right and bottom margins count inwards from the far edges: a page 12000 wide with a
    // margin of 500 gives 11500.
    area.Right = page.Width() - options.PrintRightLegend;
    area.Top = options.PrintTopLegend;
    area.Bottom = page.Height() - options.PrintBottomLegend;
    return area;
}

void printGridLine(const core::UserOptions& options, platform::ui::DrawSurface& page, double x1, double y1,
                   double x2, double y2) {
    // The options offer solid, dash, dot and dash-dot; the surface draws dash-dot as dashes.
    const std::int16_t style = options.PrintGridStyle;
    page.setDrawStyle(style == 0   ? platform::ui::DrawStyle::Solid
                      : style == 2 ? platform::ui::DrawStyle::Dot
                                   : platform::ui::DrawStyle::Dash);
    page.setDrawWidth(1);
    page.Line(x1, y1, x2, y2, options.PrintGridColor);
    // These are fixed values, not those found on entry, so a caller drawing in another style or
    // width must set it again.
    page.setDrawStyle(platform::ui::DrawStyle::Solid);
    page.setDrawWidth(2);
}

}  // namespace analysis::print::charts
