/*
 * Draws traces against distance and keeps the graph's cursor in step with the folder's. A redraw
 * clears the picture, plots each shown trace from freshly ensured samples, then lays axis, titles,
 * datum point and corners on top and forgets the old cursor place. When the cursor is moved
 * elsewhere, only the cursor and its read-outs are updated, from the folder's cursor distance. A
 * flag shared with the wrapped broadcast callback keeps the graph from answering its own cursor
 * message.
 */
#include "analysis/distance/distance_graph.h"

#include <vector>

#include "analysis/core/channel_data.h"
#include "analysis/distance/distance_axis.h"
#include "analysis/plot/tiles.h"
#include "platform/core/number_rules.h"

namespace analysis::distance {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

constexpr const char* kNoDistanceText = "No distance data";

// The calls with the cursor hand-over marked while it runs.
plot::TraceGraphCalls markingHandOver(plot::TraceGraphCalls calls, bool& handingOver) {
    // An unset callback stays unset. A set one is wrapped so that the flag is up exactly while the
    // other windows are being told; followFolderCursor returns at once when it finds the flag up.
    // The wrapper holds a reference to the flag, so the flag has to outlive it.
    if (auto tell = calls.folderWindows.broadcastCursor) {
        calls.folderWindows.broadcastCursor = [tell = std::move(tell), &handingOver] {
            handingOver = true;
            tell();
            handingOver = false;
        };
    }
    return calls;
}

}  // namespace

// The base is built first, from a copy of calls.trace, so calls is still whole when it is moved
// into m_calls. At that point m_tellingOthers is only bound by reference, not yet initialised, so
// the wrapped broadcast must not run while the base is being constructed.
DistanceGraph::DistanceGraph(plot::PlotContext context, platform::ui::DrawSurface& picture,
                             DistanceGraphCalls calls)
    : TraceGraph(plot::XAxisKind::Distance, context, picture, markingHandOver(calls.trace, m_tellingOthers)),
      m_calls(std::move(calls)) {}

void DistanceGraph::DrawLineGraphs() {
    // Each way out of this method calls endTraces once, the two early returns included; a new
    // early return has to do so too.
    beginTraces();
    m_picture.setBackColor(m_context.globals.GraphBackColor);
    m_picture.Cls();
    LoadDataLabels();
    core::FolderRecord& folder = m_context.folder();
    const core::OutingRecord* reference = m_context.outing(folder.ReferenceOuting);
    if (!reference || reference->Loaded == 0) {
        // Nothing to draw before an outing is opened (the window is laid out on its own).
        endTraces();
        // Cls has wiped the cursor line, so the remembered place is put at -1000, left of the
        // picture, instead of where a line no longer stands.
        LastCursorX = -1000;
        LastCursorY = -1000;
        return;
    }
    // A negative index means that the reference outing has no distance channel.
    if (reference->specialChannel(core::ChannelType::Distance) < 0) {
        // Said once for each time the data goes missing, not at every redraw and resize; the
        // empty plot says it too.
        if (!m_saidNoDistance && m_calls.noDistanceData) m_calls.noDistanceData();
        m_saidNoDistance = true;
        m_picture.setForeColor(m_context.globals.GraphForeColor);
        m_picture.setCurrentX(kPlotLeft);
        m_picture.setCurrentY(kPlotTop);
        m_picture.Print(kNoDistanceText);
        endTraces();
        LastCursorX = -1000;
        LastCursorY = -1000;
        return;
    }
    // Distance data is there again, so the next time it goes missing the message is given anew.
    m_saidNoDistance = false;
    std::vector<std::int16_t> tilesLabelled;
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        // Looked up for each trace, since each outing names its own distance channel. It is kept
        // in a member because DoDistancePlot is not handed it, so it must be set before that call,
        // as must both sets of samples be fetched.
        DistanceChannel = trace.Outing.specialChannel(core::ChannelType::Distance);
        core::GetChannelData(folder, trace.Slot, trace.Lap, DistanceChannel);
        core::GetChannelData(folder, trace.Slot, trace.Lap, trace.Channel);
        DoDistancePlot(trace.Slot, trace.Lap, trace.Channel);
        labelTraceTile(trace, tilesLabelled);
    });
    endTraces();
    // The axis, titles, value axis, datum point and corners lie over the traces.
    DistanceAxis();
    setTitles(plot::DrawGraphTitles(m_context, m_picture, plot::GraphKind::Distance));
    // One value axis is drawn for the whole plot, so it is left out when the graph is split into
    // tiles.
    if (!m_context.tiled()) plot::DrawValueAxis(m_context, m_picture, true);
    DrawDatumPoint();
    ShowCorners();
    LastCursorX = -1000;
    LastCursorY = -1000;
}

void DistanceGraph::DoDistancePlot(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    PlotTrace(outing, lap, channel);
}

void DistanceGraph::DistanceAxis() {
    const core::FolderRecord& folder = m_context.folder();
    DistanceAxisPlace place;
    place.Left = kPlotLeft;
    place.Right = m_picture.Width() - m_context.globals.GraphRightMargin;
    place.Base = m_picture.Height() - kPlotBottomMargin;
    place.Colour = m_context.globals.GraphForeColor;
    // Only the reference outing decides the unit word.
    const core::OutingRecord* reference = m_context.outing(folder.ReferenceOuting);
    drawDistanceAxis(m_picture, place, folder.DistanceZoomRange.Start, folder.DistanceZoomRange.End,
                     reference && (reference->UnitsFlag & 1) != 0);
}

// Gathers the frame for cornerMarks, which decides all places, and only draws what comes back.
// Without a reference outing nothing is drawn.
void DistanceGraph::ShowCorners() {
    const core::FolderRecord& folder = m_context.folder();
    const core::OutingRecord* reference = m_context.outing(folder.ReferenceOuting);
    if (!reference) return;
    const double H = m_picture.Height();
    const double base = H - kPlotBottomMargin;
    const platform::ui::ColorValue fore = m_context.globals.GraphForeColor;
    CornerFrame frame;
    frame.ZoomStart = folder.DistanceZoomRange.Start;
    frame.ZoomEnd = folder.DistanceZoomRange.End;
    frame.PlotRight = m_picture.Width() - m_context.globals.GraphRightMargin;
    frame.LapStarts.reserve(reference->Laps.size());
    // Each lap record is taken, unfiltered and in order, because cornerMarks uses the lap number
    // as the index into this list.
    for (const core::LapRecord& lap : reference->Laps) frame.LapStarts.push_back(lap.BeaconDistance);
    frame.ReferenceLap = folder.ReferenceLap;
    frame.LapsDisplayed = folder.LapsDisplayed;
    frame.LapCount = reference->LapCount;
    // Without a loaded track or with turn markers off, Corners stays empty: no bars and no band
    // are drawn, but the lap separators still are.
    if (m_context.session.Track.Loaded != 0 && m_context.options.TurnMarkerOn != 0)
        frame.Corners = trackCornerBoundaries(m_context.session.Track);
    const CornerMarks marks = cornerMarks(frame);

    m_picture.setForeColor(fore);
    for (const CornerBar& bar : marks.Bars) {
        m_picture.Box(bar.X0, kPlotTop, bar.X1, 485, fore, true);
        m_picture.setDrawStyle(platform::ui::DrawStyle::Dot);
        m_picture.Line(bar.X0, base, bar.X0, kPlotTop, platform::ui::kButtonShadow);
        m_picture.Line(bar.X1, base, bar.X1, kPlotTop, platform::ui::kButtonShadow);
        // Set back to solid before the number and the next bar; left dotted, the band lines and
        // lap separators drawn after the loop would be dotted too.
        m_picture.setDrawStyle(platform::ui::DrawStyle::Solid);
        const std::string number = std::to_string(bar.Number);
        // Centres the number under its bar: from 1000 to 1400 with text 100 wide, it starts at
        // 1000 + 200 - 50 = 1150.
        m_picture.setCurrentX(bar.X0 + (bar.X1 - bar.X0) / 2 - m_picture.TextWidth(number) / 2);
        m_picture.setCurrentY(495);
        m_picture.Print(number);
    }
    if (marks.Band) {
        m_picture.Line(kPlotLeft, kPlotTop, frame.PlotRight, kPlotTop, fore);
        m_picture.Line(kPlotLeft, 485, frame.PlotRight, 485, fore);
    }
    for (const std::int32_t x : marks.Separators) m_picture.Line(x, base, x, kPlotTop, fore);
}

void DistanceGraph::followFolderCursor() {
    // This graph's own move set off the message, so it has nothing to catch up with.
    if (m_tellingOthers) return;
    const core::FolderRecord& folder = m_context.folder();
    const double width = m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin;
    const double span = static_cast<double>(folder.DistanceZoomRange.End) - folder.DistanceZoomRange.Start;
    // Guards the division below, and a plot with no width left between its margins.
    if (width <= 0 || !(span > 0)) return;
    // With a zoom from 1000 to 3000 over a plot 8000 wide, a cursor at distance 1500 stands 500 *
    // 8000 / 2000 = 2000 right of the plot's left edge.
    const double x = kPlotLeft + (folder.CursorDistance - folder.DistanceZoomRange.Start) * width / span;
    // A cursor outside the window has no line here; the one drawn stays until the next move.
    if (!(x > kPlotLeft && x < kPlotLeft + width)) return;
    UpdateCursorValues();
    // The tick stands on this graph's scale, whichever window moved the cursor; the windows
    // that follow the cursor have been told by the window that moved it.
    plot::PlotGlobals& globals = m_context.globals;
    // The active window type is borrowed only for the drawing call and put back after it, so the
    // window that moved the cursor is still the active one for whatever runs next.
    const std::int16_t mover = globals.ActiveWindowType;
    globals.ActiveWindowType = plot::kDistanceGraph;
    LastTickY =
        plot::DrawGraphCursor(m_context, m_picture, static_cast<std::int32_t>(platform::roundHalfEven(x)),
                              static_cast<std::int32_t>(platform::roundHalfEven(LastCursorX)), LastTickY, {});
    globals.ActiveWindowType = mover;
    // Stored unrounded and rounded the same way at the next move: a line drawn for 1234.6 stands
    // at 1235, and 1235 is also passed as its old place.
    LastCursorX = x;
}

}  // namespace analysis::distance
