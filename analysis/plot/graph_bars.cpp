/*
 * Works out where the graph, splitter and numerics panel go, and turns mouse drags of the splitter
 * and band bars into stored settings. A press records the mouse position in a drag field, moves
 * shift the bar, and the release converts the bar's final place into a divider share or a band
 * percent. The drag field holds kNoDrag between drags, which is how moves and releases without a
 * press are ignored. Handlers only change state; the returned BarStep tells the window what to
 * redraw.
 */
#include "analysis/plot/graph_bars.h"

#include <algorithm>

#include "analysis/plot/tiles.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

using platform::kLeftButton;

std::int32_t wholeTwips(double value) { return static_cast<std::int32_t>(platform::roundHalfEven(value)); }

}  // namespace

GraphWindowLayout layOutGraphWindow(float hDivider, double windowWidth, double windowHeight,
                                    double numericMinimum) {
    GraphWindowLayout layout;
    // Whole twips: a divider of 0.85 (a Single) keeps a graph of 8,500 in a window of 10,000.
    layout.GraphWidth = platform::roundHalfEven(static_cast<double>(hDivider) * windowWidth);
    // A narrow window gives the numerics panel what its labels need, from the graph, as long as
    // the graph keeps half the window.
    const double roomForLabels = windowWidth - 125 - numericMinimum;
    // With a divider of 0.85 and a minimum of 1000, a window of 4000 first gives the graph 3400;
    // room is 2875, so the graph gets 2875 and the panel exactly 1000. A window of 2000 leaves
    // room for only 875, so the graph stops at half, 1000, and the panel gets 875. The inner min
    // keeps a graph already below half from being widened to half.
    if (layout.GraphWidth > roomForLabels)
        layout.GraphWidth = std::max(platform::roundHalfEven(roomForLabels),
                                     std::min(layout.GraphWidth, platform::roundHalfEven(windowWidth / 2)));
    layout.NumericLeft = layout.GraphWidth + 125;
    layout.NumericWidth = std::max(0.0, windowWidth - layout.GraphWidth - 125);
    layout.Split = {layout.GraphWidth, 25, 30, std::max(0.0, windowHeight - 50)};
    return layout;
}

float dividerAfterSplit(double left, double windowWidth, float divider) {
    // Both limits are exclusive. In a window of 10000 a drop at 6000 gives 0.6, while one at 9800
    // lies past 9750 and keeps the old divider.
    if (left > kPlotLeft && left < windowWidth - 250 && windowWidth > 0) {
        return static_cast<float>(left / windowWidth);
    }
    return divider;
}

std::optional<std::int16_t> bandPercentAt(double top, double graphHeight) {
    const double plotHeight = graphHeight - kPlotBottomMargin - kPlotTop;
    if (plotHeight <= 0) return std::nullopt;
    // Twips grow downwards but percents count upwards, hence the subtraction from 100: a bar three
    // eighths down the plot gives 62.5, which rounds half to even to 62. Clamping comes before the
    // cast, so a bar dropped outside the plot ends at 0 or 100.
    const double p = platform::roundHalfEven(100 - (top - kPlotTop) * 100 / plotHeight);
    return static_cast<std::int16_t>(std::clamp(p, 0.0, 100.0));
}

void GraphBars::moveSplit(double x, double graphHeight) {
    // x is measured from the bar's own left edge, so Left + x puts that edge under the pointer.
    picSplit = {picSplit.Left + x, 25, 30, graphHeight - 50};
    SplitDragX = wholeTwips(x);
}

BarStep GraphBars::SplitMouseDown(int button, double x, double graphHeight, double windowWidth,
                                  float& hDivider) {
    if (button != kLeftButton) {
        // Another button ends a drag as a release there would.
        const BarStep step =
            SplitDragX != kNoDrag ? SplitMouseUp(x, graphHeight, windowWidth, hDivider) : BarStep::None;
        SplitDragX = kNoDrag;
        return step;
    }
    SplitDark = true;
    SplitDragX = wholeTwips(x);
    return BarStep::Moved;
}

BarStep GraphBars::SplitMouseMove(int button, double x, double graphHeight) {
    // Compared in whole twips with the last position handled, so a repeated report does not shift
    // the bar again.
    if (button != kLeftButton || SplitDragX == kNoDrag || wholeTwips(x) == SplitDragX) return BarStep::None;
    moveSplit(x, graphHeight);
    return BarStep::Moved;
}

BarStep GraphBars::SplitMouseUp(double x, double graphHeight, double windowWidth, float& hDivider) {
    if (SplitDragX == kNoDrag) return BarStep::None;
    // Takes in a last movement that no move event reported, so the divider below comes from the
    // final place.
    if (wholeTwips(x) != SplitDragX) moveSplit(x, graphHeight);
    SplitDragX = kNoDrag;
    SplitDark = false;
    // A drop too near an edge leaves hDivider alone; Released is still returned, and the layout
    // made from the old divider puts the splitter back.
    hDivider = dividerAfterSplit(picSplit.Left, windowWidth, hDivider);
    return BarStep::Released;
}

void GraphBars::moveAxis(int index, double y, double graphWidth) {
    // The handlers check that index is 0 or 1 before calling, so no check is made here.
    BarPlace& bar = picAxis[static_cast<std::size_t>(index)];
    bar = {775, bar.Top + y, graphWidth - 750, 35};
    AxisDragY = wholeTwips(y);
}

BarStep GraphBars::AxisMouseDown(const PlotContext& context, int index, int button, double y,
                                 double graphWidth, double graphHeight) {
    if (index != 0 && index != 1) return BarStep::None;
    if (button != kLeftButton) {
        const BarStep step =
            AxisDragY != kNoDrag ? AxisMouseUp(context, index, y, graphWidth, graphHeight) : BarStep::None;
        AxisDragY = kNoDrag;
        return step;
    }
    AxisDark[static_cast<std::size_t>(index)] = true;
    // Both bars share this one field, so it does not tell which bar is dragged; later calls must
    // pass the same index.
    AxisDragY = wholeTwips(y);
    return BarStep::Moved;
}

BarStep GraphBars::AxisMouseMove(int index, int button, double y, double graphWidth) {
    if (index != 0 && index != 1) return BarStep::None;
    if (button != kLeftButton || AxisDragY == kNoDrag || wholeTwips(y) == AxisDragY) return BarStep::None;
    moveAxis(index, y, graphWidth);
    return BarStep::Moved;
}

BarStep GraphBars::AxisMouseUp(const PlotContext& context, int index, double y, double graphWidth,
                               double graphHeight) {
    if ((index != 0 && index != 1) || AxisDragY == kNoDrag) return BarStep::None;
    if (wholeTwips(y) != AxisDragY) moveAxis(index, y, graphWidth);
    AxisDragY = kNoDrag;
    AxisDark[static_cast<std::size_t>(index)] = false;
    // Read only after the last move above, since the percent comes from the bar's final Top.
    const std::optional<std::int16_t> percent =
        bandPercentAt(picAxis[static_cast<std::size_t>(index)].Top, graphHeight);
    core::ChannelRecord* record =
        channelOf(context, context.session.CurrentOuting, context.folder().CurrentChannel);
    // A picture too low for a plot leaves the channel's band as it was.
    if (record && percent) (index == 1 ? record->TileBottomPercent : record->TileTopPercent) = *percent;
    return BarStep::Released;
}

}  // namespace analysis::plot
