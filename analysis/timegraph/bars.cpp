/*
 * Turns where a bar was dropped into a share or percent; `dropBandBar` stores what `bandPercentAt`
 * gives, while `dividerAfterSplit` only returns its value.
 */
#include "analysis/timegraph/bars.h"

#include <algorithm>

#include "analysis/plot/tiles.h"
#include "platform/core/number_rules.h"

namespace analysis::timegraph {

float dividerAfterSplit(double left, double windowWidth, float divider) {
    if (left > plot::kPlotLeft && left < windowWidth - 250 && windowWidth > 0) {
        return static_cast<float>(left / windowWidth);
    }
    return divider;
}

std::int16_t bandPercentAt(double top, double graphHeight) {
    const double plotHeight = graphHeight - plot::kPlotBottomMargin - plot::kPlotTop;
    if (plotHeight <= 0) return 0;
    // Positions grow downwards, so the share is taken from 100: a bar a quarter down the plot
    // gives 75. Halves round to even, 62.5 to 62, and the clamp holds bars dropped outside.
    const double p = platform::roundHalfEven(100 - (top - plot::kPlotTop) * 100 / plotHeight);
    return static_cast<std::int16_t>(std::clamp(p, 0.0, 100.0));
}

void dropBandBar(const plot::PlotContext& context, int bar, double top, double graphHeight) {
    core::ChannelRecord* record =
        plot::channelOf(context, context.session.CurrentOuting, context.folder().CurrentChannel);
    if (!record) return;
    (bar == 1 ? record->TileBottomPercent : record->TileTopPercent) = bandPercentAt(top, graphHeight);
}

}  // namespace analysis::timegraph
