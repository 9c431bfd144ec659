#pragma once
// The frequency window's engine: the amplitude spectrum of every shown trace of the folder over
// its time window, drawn against frequency on a twips surface, with the frequency and spectrum
// axes, the cursor, its title line and the numerics panel, and the window's mouse, key and drop
// handling. The horizontal coordinate is in half-hertz units (a value v stands for v / 2 Hz):
// the folder's frequency range and the frequency cursor hold such values.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/plot/axis_channel.h"
#include "analysis/plot/axis_ticks.h"
#include "analysis/plot/graph_cursor.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/trace_graph.h"
#include "platform/ui/draw_surface.h"

namespace analysis::spectrum {

/// The frequency window's right margin, twips.
inline constexpr int kFreqRightMargin = 300;

/// What the frequency window calls outside itself: the trace graphs' calls, of which it uses
/// the cursor hand-over, the axis steps, the axis pop-up, the outing tree and the track window.
using FrequencyGraphCalls = plot::TraceGraphCalls;

/// The highest sample rate of the folder's shown traces, hidden outings included, in samples a
/// second (the same number of half-hertz units): the end of the range the user has not chosen.
/// At least 1.
float FindMaxFrequency(const plot::PlotContext& context);

/// The ticks of the frequency axis over a range of half-hertz units: whole multiples k of
/// `Spacing` (a fifth of the label step) from the first not below the start or 0 to the last
/// not above the end; ticks with k a multiple of 5 carry a label. None for an empty range.
struct FrequencyTicks {
    double Spacing = 0;
    plot::TickRange Range;
};
FrequencyTicks frequencyTicks(double start, double end);

/// The number pattern of the frequency axis's hertz labels for a range `range` half-hertz
/// units wide: more decimals the narrower the range.
std::string_view frequencyLabelPattern(double range);

class FrequencyGraph {
public:
    FrequencyGraph(plot::PlotContext context, platform::ui::DrawSurface& picture, FrequencyGraphCalls calls);
    FrequencyGraph(const FrequencyGraph&) = delete;
    FrequencyGraph& operator=(const FrequencyGraph&) = delete;

    /// The full redraw: every shown trace's spectrum (computed again only after a change of
    /// the time window or a cleared cache), the axes, and no cursor.
    void DrawFreqGraphs();
    /// The numerics panel's headings and empty value rows for the current tiles.
    void LoadDataLabels();
    /// One trace's spectrum as one polyline in its colour, scaled into the range and its scale.
    void DoFrequencyPlot(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    void DrawFreqAxis();
    /// The spectrum axis of the axis trace, and the window's caption.
    void DrawLeftAxis();
    /// A trace's own small axis in its tile, when the traces stand in automatic tiles.
    void DrawTileAxis(std::int16_t outing, std::int16_t lap, std::int16_t channel,
                      platform::ui::DrawSurface& picture);

    /// Moves the cursor line (XOR) from `previousX` to `x`; always 0 (the tick it has none).
    std::int32_t MoveFreqCursor(std::int32_t x, std::int32_t previousX, std::int32_t previousTickY);
    /// The axis trace's value at the cursor, the title line and the numerics panel.
    void UpdateCursorValues();
    void DrawNumerics();

    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void KeyDown(plot::GraphKey key, int shift);
    /// A channel dropped from the outing tree's channel list; `tag` is its node's tag.
    void DragDrop(const std::string& tag);
    /// The folder's cursor moved in another window: the cursor line and read-outs follow it.
    void CursorMoved();

    const plot::PlotContext& context() const { return m_context; }
    const plot::NumericsPanel& numerics() const { return m_numerics; }
    /// The window's caption as the last left axis set it; empty until then.
    const std::string& caption() const { return m_caption; }
    /// The title line last printed over the plot.
    const std::string& titleLine() const { return m_title; }
    /// The x of a frequency on the plot, twips.
    double xOfFrequency(double halfHertz) const;

    // Window state.
    /// The folder's time window at the end of the last redraw.
    core::TimeZoom Drawn;
    double CursorX = -1000;
    double CursorY = -1000;
    std::int32_t TickY = 0;
    double LastMouseX = 0;
    double LastMouseY = 0;

private:
    double plotRight() const { return m_picture.Width() - kFreqRightMargin; }
    /// The frequency under x in the plot, half-hertz units.
    double frequencyAt(double x) const;

    plot::PlotContext m_context;
    platform::ui::DrawSurface& m_picture;
    FrequencyGraphCalls m_calls;
    plot::NumericsPanel m_numerics;
    std::string m_caption;
    std::string m_title;
    std::vector<platform::ui::PixelPoint> m_points;
    /// The key handler's cursor drawing is telling the other windows of the move.
    bool m_handingOver = false;
};

}  // namespace analysis::spectrum
