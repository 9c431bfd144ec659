#pragma once
// The layout of a trace graph window and its bars: the splitter between the graph and the
// numerics panel, and the two band bars that set the current channel's band in a graph tiled
// by the channels' own bands. A left-button drag moves a bar with the mouse; the release
// stores the setting and asks for the window's layout and full redraw. Positions are twips;
// mouse positions are in the bar's own coordinates, as the bar reports them.

#include <array>
#include <optional>
#include <cstdint>

#include "analysis/plot/graph_titles.h"
#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// The drag state of a bar that is not being dragged (the largest Long).
inline constexpr std::int32_t kNoDrag = 2147483647;

/// A control's place in the window, twips.
struct BarPlace {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool operator==(const BarPlace&) const = default;
};

/// Where the window's resize puts the graph, the numerics panel and the splitter.
struct GraphWindowLayout {
    double GraphWidth = 0;
    double NumericLeft = 0;
    double NumericWidth = 0;
    BarPlace Split;
};
/// The graph takes `hDivider` of the window, the numerics panel the rest, but no less than
/// `numericMinimum` (the width its labels need) while the graph keeps half the window.
GraphWindowLayout layOutGraphWindow(float hDivider, double windowWidth, double windowHeight,
                                    double numericMinimum = 0);

/// The graph's share of the window after the splitter is dropped at `left` in a window
/// `windowWidth` wide: left / width when 750 < left < width - 250, else the share kept.
float dividerAfterSplit(double left, double windowWidth, float divider);

/// The band percent of the plot height at a band bar dropped with its top at `top` on a graph
/// `graphHeight` high: counted from the time axis line, whole, 0..100. None on a graph with
/// no plot height, where a percent means nothing.
std::optional<std::int16_t> bandPercentAt(double top, double graphHeight);

/// What the window does after a bar's mouse handler.
enum class BarStep {
    None,
    /// Place the bar again (it moved or changed colour).
    Moved,
    /// The drag ended: lay the window out from its divider and redraw it in full.
    Released,
};

/// The splitter `picSplit` and the band bars `picAxis(0)` (band top) and `picAxis(1)` (band
/// bottom): their places, colours and drag states.
class GraphBars {
public:
    BarPlace picSplit;
    std::array<BarPlace, 2> picAxis{{{4560, 5160, 975, 135}, {4560, 5520, 975, 135}}};
    /// Black while pressed, button face otherwise.
    bool SplitDark = false;
    std::array<bool, 2> AxisDark{};
    std::int32_t SplitDragX = kNoDrag;
    std::int32_t AxisDragY = kNoDrag;

    /// The splitter's place after the window's layout.
    void placeSplit(const GraphWindowLayout& layout) { picSplit = layout.Split; }

    /// The band bars' places after a redraw: over the current channel's band when the graph is
    /// tiled by the channels' own bands, else out of sight.
    void placeHandles(const std::array<BandHandle, 2>& handles) {
        for (std::size_t i = 0; i < picAxis.size(); ++i)
            picAxis[i] = {handles[i].Left, handles[i].Top, handles[i].Width, handles[i].Height};
    }

    /// `graphHeight` is the graph picture's height; the release also needs the window's width
    /// and changes `hDivider` when the splitter lies well inside the window.
    BarStep SplitMouseDown(int button, double x, double graphHeight, double windowWidth, float& hDivider);
    BarStep SplitMouseMove(int button, double x, double graphHeight);
    BarStep SplitMouseUp(double x, double graphHeight, double windowWidth, float& hDivider);

    /// `graphWidth` and `graphHeight` are the graph picture's; the release stores the band
    /// percent of the bar's place in the current channel (bar 1 its bottom, bar 0 its top).
    BarStep AxisMouseDown(const PlotContext& context, int index, int button, double y, double graphWidth,
                          double graphHeight);
    BarStep AxisMouseMove(int index, int button, double y, double graphWidth);
    BarStep AxisMouseUp(const PlotContext& context, int index, double y, double graphWidth,
                        double graphHeight);

private:
    void moveSplit(double x, double graphHeight);
    void moveAxis(int index, double y, double graphWidth);
};

}  // namespace analysis::plot
