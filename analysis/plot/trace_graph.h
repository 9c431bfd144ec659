#pragma once
// The engine of a graph of traces against an x axis (time or distance): every shown channel of
// every shown lap of every visible outing of a folder, thinned, clipped and kept as points for
// the next redraw; the cursor that follows the mouse and the keys, its read-out strip and the
// numerics panel; the datum point; the band handles' place. It draws on a twips surface and
// keeps the window's state; a graph family adds its own axis drawing and redraw order.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/plot/axis_channel.h"
#include "analysis/plot/graph_cursor.h"
#include "analysis/plot/graph_titles.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "analysis/plot/x_axis.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot {

/// One value row of the numerics panel.
struct NumericRow {
    std::string Caption;
    platform::ui::ColorValue TextColor = platform::ui::systemColor(8);
    platform::ui::ColorValue BackColor = platform::ui::kWhite;
};

/// The numerics panel: the cursor row, a heading per tile and a value row per trace.
struct NumericsPanel {
    /// The cursor's place on the x axis: its time, or its distance.
    std::string CursorText;
    std::vector<std::string> TileHeadings;
    /// Index in `Rows` of the first row of each tile.
    std::vector<std::size_t> TileFirstRow;
    std::vector<NumericRow> Rows;
};

/// Keys the window acts on.
enum class GraphKey { Left, Right, Up, Down, Enter, Home, End, Other };

/// Where the windows stand, for the commands that put the mouse pointer on the graph: the
/// outer left, top and height of the graph window and the outer left and top of the main
/// window (twips), and the screen's twips per pixel.
struct PointerPlacement {
    double GraphLeft = 0;
    double GraphTop = 0;
    double GraphHeight = 0;
    double MainLeft = 0;
    double MainTop = 0;
    double TwipsPerPixelX = 15;
    double TwipsPerPixelY = 15;
};

/// A screen position in pixels.
struct ScreenPixel {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const ScreenPixel&) const = default;
};

/// The folder's open track map window as a graph sees it, twips: its left edge and width in
/// the main window's client area, the graph window's left there and the main window's width.
struct TrackWindowPlace {
    double TrackLeft = 0;
    double TrackWidth = 0;
    double GraphLeft = 0;
    double MainWidth = 0;
};

/// The track map window's new left when the mouse, at `g` in the main window's client area,
/// comes within 500 to 750 twips inside one of its side edges: it jumps to the mouse's other
/// side, kept inside the main window. Nothing when it stays.
std::optional<std::int32_t> trackLeftAwayFromMouse(double g, const TrackWindowPlace& place);

/// Menus the graph pops up at the mouse.
enum class GraphPopup { ZoomTools, CurrentAxis };

/// What the graph calls outside itself.
struct TraceGraphCalls {
    FolderWindowCalls folderWindows;
    AxisStepCalls axisSteps;
    /// Pops up a main window menu at the mouse (the zoom menu with Insert Beacon enabled).
    std::function<void(GraphPopup)> popup;
    /// Leaves Entire Outing showing the outing's remembered lap.
    std::function<void()> toggleEntireOuting;
    /// Rebuilds the outing tree (which redraws the folder's windows).
    std::function<void()> loadTreeData;
    /// The folder's track map window when it is open (made first when the folder has none).
    std::function<std::optional<TrackWindowPlace>()> trackWindow;
    /// Moves the track map window's left edge (twips).
    std::function<void(std::int32_t left)> moveTrackWindow;
};

/// Where a trace's samples lie on the x axis and how they are thinned and scaled.
struct TraceSpan {
    /// The first sample's place in samples from the window's start (time axis).
    float FirstSamplePos = 0;
    std::int32_t FirstSample = 0;
    std::int32_t LastSample = 0;
    std::int32_t SampleStep = 1;
    /// Twips a sample (time axis) or a distance unit (distance axis).
    float TwipsPerSample = 0;
    float ValueFactor = 0;
};

class TraceGraph {
public:
    TraceGraph(XAxisKind axis, PlotContext context, platform::ui::DrawSurface& picture,
               TraceGraphCalls calls);
    ~TraceGraph() = default;
    TraceGraph(const TraceGraph&) = delete;
    TraceGraph& operator=(const TraceGraph&) = delete;

    XAxisKind axis() const { return m_axis; }

    /// Draws one trace as one polyline over the folder's window on the axis: at most about
    /// 2,000 steps, clipped to the plot, in pixels. The points are kept and drawn again
    /// without computing them while nothing they come from changes. Leaves the trace's span
    /// in the plot variables. False when nothing was drawn.
    bool PlotTrace(std::int16_t outing, std::int16_t lap, std::int16_t channel);
    /// Marks the start of a full redraw: the kept points are checked against the records.
    void beginTraces();
    /// Full redraws begun since the graph was made.
    std::uint64_t fullRedraws() const { return m_fullRedraws; }
    /// Ends a full redraw: points of traces it did not draw are let go.
    void endTraces();
    /// Draws and sets the datum point at the cursor while the measure cursor is on.
    void DrawDatumPoint();
    /// The titles alone, after the folder's axis channel changed: its scale in the left margin,
    /// the caption and the band handles' place; the traces stay.
    void redrawTitles();
    /// Cursor value, read-out strip and numerics panel at the folder's cursor.
    void UpdateCursorValues();
    void LoadDataLabels();
    void DrawNumerics();

    /// Where to put the mouse pointer so that it lies on the minimum (`which` False) or the
    /// maximum (True) of the current channel in the window: its x plus 190 twips, at the graph
    /// window's mid-height. Nothing when there is no sample or no rate to place it by.
    std::optional<ScreenPixel> ManualMinMaxMove(std::int16_t which, const PointerPlacement& placement);
    /// Where to put the mouse pointer so that it lies on `position` of the axis.
    std::optional<ScreenPixel> ManualMove(std::int32_t position, const PointerPlacement& placement);

    void KeyDown(GraphKey key, int shift);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    /// In Entire Outing, shows the lap under the cursor.
    void DblClick();
    /// A channel dropped from the outing tree's channel list; `tag` is its node's tag.
    void DragDrop(const std::string& tag);

    /// The caption and band handles of the last redraw.
    const GraphTitles& titles() const { return m_titles; }
    const NumericsPanel& numerics() const { return m_numerics; }
    const PlotContext& context() const { return m_context; }
    /// The read-out line last printed.
    const std::string& readOut() const { return m_readOut; }
    /// Lets go of the points and samples kept for the next redraw (the window is closed).
    void releaseTraceCache() { m_traceCache.clear(); }

    // Window state.
    double LastCursorX = -1000;
    double LastCursorY = -1000;
    double LastMouseX = 0;
    double LastMouseY = 0;
    std::int32_t LastTickY = 0;
    /// The datum point's place on the axis (ms or distance) and value.
    float DatumPointX = 0;
    float DatumPointValue = 0;
    std::int16_t DatumX = 0;
    std::int16_t DatumY = 0;

    // Plot variables of the trace drawn last.
    float FirstSamplePos = 0;
    std::int32_t FirstSample = 0;
    std::int32_t LastSample = 0;
    std::int32_t SampleStep = 1;
    float TwipsPerSample = 0;
    float ValueFactor = 0;

protected:
    double plotRight() const;
    void setTitles(GraphTitles titles) { m_titles = std::move(titles); }
    /// The titles of the last redraw, for the next to write over in place.
    GraphTitles& titlesToFill() { return m_titles; }
    NumericsPanel& numericsPanel() { return m_numerics; }
    /// The read-out strip must be written again (a redraw cleared it).
    void forgetReadOut() { m_readOutShown = false; }
    /// After a full redraw drew a trace: its tile's value axis (a tile shared by several traces
    /// carries the scale of its first one only, or the labels would be printed over each other)
    /// and its tile's heading in the numerics panel, "name (units)". `tilesLabelled` starts
    /// empty for each redraw.
    void labelTraceTile(const ShownTrace& trace, std::vector<std::int16_t>& tilesLabelled);

    PlotContext m_context;
    platform::ui::DrawSurface& m_picture;

private:
    void redrawCursor();
    void followMouse(double x, double y);
    /// A left-button drag released at `x`: the window from the cursor to `x`, when it is wide
    /// enough to zoom to.
    void zoomToDrag(double x);
    /// The measure read-out's dX: the cursor's way from the datum point on the axis.
    std::string travelledText(const core::FolderRecord& folder) const;
    std::optional<ScreenPixel> pointerAt(double position, double extraTwips,
                                         const PointerPlacement& placement) const;
    /// The trace's samples to draw and the x of each, thinned; false when nothing is drawn.
    bool traceSpan(std::int16_t outing, std::int16_t lap, const core::ChannelRecord& record,
                   const core::LapChannelRecord& lapChannel, double right);

    XAxisKind m_axis;
    TraceGraphCalls m_calls;
    GraphTitles m_titles;
    NumericsPanel m_numerics;
    std::string m_readOut;
    /// The read-out being built; swapped with the one shown.
    std::string m_nextReadOut;
    /// The read-out strip shows `m_readOut` in `m_readOutColour`: nothing has drawn over it since.
    bool m_readOutShown = false;
    std::uint64_t m_fullRedraws = 0;
    platform::ui::ColorValue m_readOutColour = 0;
    /// The points of a trace as last computed, with everything they were computed from: a
    /// redraw whose inputs all match draws the same points again without computing them. The
    /// samples are held so that their storage cannot come back at the same address with other
    /// values while the points stand for them.
    struct TracePoints {
        core::SampleArray Samples;
        /// The distance channel's samples of the lap that place the points (distance axis).
        core::SampleArray Places;
        float PlaceOrigin = 0;
        float PlaceRate = 0;
        double WindowStart = 0;
        std::int32_t First = 0;
        std::int32_t Last = -1;
        std::int32_t Step = 1;
        float FirstPos = 0;
        float PerSample = 0;
        float Factor = 0;
        float ScaleMinimum = 0;
        double Bottom = 0;
        double Baseline = 0;
        double Right = 0;
        std::vector<platform::ui::PixelPoint> Points;
        bool Used = false;
    };
    struct PlotPlace {
        float X;
        float Y;
    };
    /// Sample i of the trace at x, twips, kept inside the plot.
    static PlotPlace placeInPlot(const TracePoints& trace, float x, std::int64_t i);
    static void computeTimePoints(TracePoints& trace);
    /// False when the trace fails half way (a distance sample missing, a place not a number).
    static bool computeDistancePoints(TracePoints& trace, float traceRate);
    /// By outing slot, lap and channel; traces not drawn by a full redraw are dropped at its end.
    std::unordered_map<std::uint64_t, TracePoints> m_traceCache;
};

}  // namespace analysis::plot
