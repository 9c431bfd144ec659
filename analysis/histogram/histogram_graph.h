#pragma once
// The histogram window's engine: how the values of the folder's shown traces are spread over
// their channels' fixed ranges inside the folder's time window, drawn on a twips surface as
// bars side by side in each bin (or one combined histogram of the axis channel), with the
// percent or seconds scale, the value axis with each bin's value, the read-outs, the cursor
// line, and the window's keys and channel drop.

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/plot/axis_channel.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/trace_graph.h"
#include "platform/ui/draw_surface.h"

namespace analysis::histogram {

/// The plot rectangle, twips: bins from x = 750 to W - 300, the baseline at H - 650 and the
/// full-scale line at 400.
inline constexpr double kPlotLeft = 750;
inline constexpr double kPlotRightMargin = 300;
inline constexpr double kPlotTop = 400;
inline constexpr double kPlotBottomMargin = 650;

/// What the histogram calls outside itself.
struct HistogramCalls {
    /// Makes a trace's samples ready in its lap channel record (the outing data core).
    std::function<void(std::int16_t outing, std::int16_t lap, std::int16_t channel)> getChannelData;
    /// The axis channel stepped: what follows it (the folder's windows, the tree's node).
    plot::AxisStepCalls axisStep;
    /// A channel was dropped and shown: the outing tree is rebuilt, which redraws the folder.
    std::function<void()> loadTreeData;
};

/// Twips per counted sample of a bar over a plot `plotHeight` twips high, for a lap channel whose
/// counts stand for `steps` samples: the seconds scale's top is every sample in one bin, the
/// percent scale's the folder's largest fraction or its fixed percent. Not finite when the
/// scale's top is 0.
double barHeightPerCount(const plot::PlotContext& context, double plotHeight, double steps);

/// The percent the fixed or automatic percent scale puts at division `division` of its 50.
float percentAtDivision(const plot::PlotContext& context, int division);

/// The two read-outs of the panel: the axis channel's value under the mouse, and the bar
/// height at the mouse's height.
struct HistogramReadouts {
    std::string Value;
    std::string Height;
};

class HistogramGraph {
public:
    HistogramGraph(plot::PlotContext context, platform::ui::DrawSurface& picture, HistogramCalls calls);
    HistogramGraph(const HistogramGraph&) = delete;
    HistogramGraph& operator=(const HistogramGraph&) = delete;

    /// The full redraw: every shown trace counted, the bars or the combined histogram, the
    /// left scale and the bottom axis, no cursor. False when a step failed part-way (what
    /// was drawn stays).
    bool DrawHistograms();
    /// One shown trace's bars at its place among the traces of this redraw.
    void DrawOneHisto(std::int16_t outing, std::int16_t lap, std::int16_t channel, std::int16_t position);
    /// The axis channel summed, bin by bin, over every shown lap of every shown outing.
    void DrawHistoTotal();
    /// The percent scale.
    void DrawLeftAxis();
    /// The seconds scale.
    void DrawTimeAxis();
    /// The value axis with each bin's value above it, and the caption. False (stopping where
    /// it got to) when the current trace has no data to label.
    bool DrawBottomAxis();

    /// Mouse over the plot: read-outs and cursor line.
    void MouseMove(int button, int shift, double x, double y);
    /// A button released over the plot; true when it was the right one, so the window shows
    /// its pop-up menu (the cursor line is taken away first).
    bool MouseUp(int button, int shift, double x, double y);
    /// Up and Down step the axis channel backwards and forwards; other keys do nothing.
    void KeyDown(plot::GraphKey key, int shift);
    /// A channel node dropped from the outing tree's channel list; `tag` is the node's tag.
    void DragDrop(const std::string& tag);

    const plot::PlotContext& context() const { return m_context; }
    const HistogramReadouts& readouts() const { return m_readouts; }
    /// The window's caption as the last bottom axis set it; empty until then.
    const std::string& caption() const { return m_caption; }

    // Window state.
    double CursorX = -1000;
    std::int32_t CursorTickY = 0;
    std::int16_t TotalOutingCount = 0;

private:
    double plotRight() const { return m_picture.Width() - kPlotRightMargin; }
    double baseline() const { return m_picture.Height() - kPlotBottomMargin; }
    double plotHeight() const { return m_picture.Height() - kPlotBottomMargin - kPlotTop; }
    void drawLeftScale(const std::function<std::string(int tick)>& label, bool seconds);
    /// The current trace's lap channel record (the axis channel in the current outing's
    /// current lap), or null.
    const core::LapChannelRecord* currentTrace() const;

    plot::PlotContext m_context;
    platform::ui::DrawSurface& m_picture;
    HistogramCalls m_calls;
    HistogramReadouts m_readouts;
    std::string m_caption;
};

}  // namespace analysis::histogram
