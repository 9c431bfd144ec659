/*
 * Draws the XY plot on a twips picture and answers its mouse, keys and drops. A full redraw finds
 * each visible outing's X channel, draws the traces against it, then adds axis, titles, fits and
 * datum mark. MouseDown grabs a line end, MouseMove drags it or updates the read-outs, and MouseUp
 * passes a left release to ManualRegression and moves the datum mark. Lines that move are drawn in
 * XOR mode, where a second drawing at the same place removes the first, so the stored places must
 * match what is on the picture.
 */
#include "analysis/xy3d/xy_plot.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/channel_drop.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "analysis/xy3d/xy_points.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::xy3d {

using platform::ui::DrawMode;
using platform::ui::kWhite;
using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

using platform::kLeftButton;
using platform::kRightButton;

}  // namespace

// The surface is held by reference and must outlive the plot; the context is held by value.
XYPlot::XYPlot(plot::PlotContext context, platform::ui::DrawSurface& picture, XYPlotCalls calls)
    : m_context(context), m_picture(picture), m_calls(std::move(calls)) {}

void XYPlot::DrawXYPlots() {
    core::FolderRecord& folder = m_context.folder();
    m_picture.setBackColor(m_context.globals.GraphBackColor);
    m_picture.Cls();
    m_equation.clear();
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(s)];
        if (outing.Loaded == 0 || outing.Hidden != 0) continue;
        // An outing without the folder's X channel plots against its first channel.
        const std::int16_t x = plot::FindChannel(outing, folder.Options.AxisXYChannel);
        XYXChannel[static_cast<std::size_t>(s)] = x < 0 ? std::int16_t{0} : x;
    }
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        XChannelIndex = XYXChannel[static_cast<std::size_t>(trace.Slot)];
        // DrawOneXY takes the samples of both channels from the lap records, so both are requested
        // before it runs.
        core::GetChannelData(folder, trace.Slot, trace.Lap, trace.Channel);
        core::GetChannelData(folder, trace.Slot, trace.Lap, XChannelIndex);
        DrawOneXY(trace.Slot, trace.Lap, trace.Channel);
        plot::DrawTraceTileAxis(m_context, trace.Slot, trace.Lap, trace.Channel, m_picture, false);
    });
    // The trace loop leaves XChannelIndex at the X channel of the last outing drawn, while the
    // axis, titles and fits below need that of the current outing. A current outing outside the
    // slots leaves it unchanged.
    const std::int16_t current = m_context.session.CurrentOuting;
    if (current >= 0 && current < core::kOutingSlots)
        XChannelIndex = XYXChannel[static_cast<std::size_t>(current)];
    DrawBottomAxis();
    // The fits follow the titles because their equation is printed in the title band.
    plot::DrawGraphTitles(m_context, m_picture, plot::GraphKind::XY, m_titles, XChannelIndex);
    LinearRegression();
    PolynomialRegression();
    if (!m_context.tiled()) plot::DrawValueAxis(m_context, m_picture, false);
    // Cls has already wiped the old mark, so a single XOR drawing puts it back.
    DrawDatumPoint(true);
    // The cleared picture has no cursor; -1000 lies left of the plot and stands for that.
    CursorX = -1000;
}

// Uses the X channels found by the last DrawXYPlots, so a change of the folder's X channel needs
// the full redraw instead.
void XYPlot::redrawAxisLabels() {
    const std::int16_t current = m_context.session.CurrentOuting;
    if (current >= 0 && current < core::kOutingSlots)
        XChannelIndex = XYXChannel[static_cast<std::size_t>(current)];
    plot::DrawGraphTitles(m_context, m_picture, plot::GraphKind::XY, m_titles, XChannelIndex);
    LinearRegression();
    PolynomialRegression();
    DrawBottomAxis();
}

void XYPlot::DrawOneXY(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    core::ChannelRecord* xRecord = plot::channelOf(m_context, outing, XChannelIndex);
    core::ChannelRecord* yRecord = plot::channelOf(m_context, outing, channel);
    core::LapChannelRecord* xLap = plot::lapChannelOf(m_context, outing, lap, XChannelIndex);
    core::LapChannelRecord* yLap = plot::lapChannelOf(m_context, outing, lap, channel);
    if (!xRecord || !yRecord || !xLap || !yLap) return;
    m_picture.setForeColor(plot::GetTraceColor(m_context, outing, lap, channel));
    const core::TimeZoom zoom = m_context.folder().TimeZoomRange;
    const std::optional<XYPlotRange> range = plotRangeOf(xRecord->SampleRate, yRecord->SampleRate, zoom.Start,
                                                         zoom.End, xLap->Samples.upperBound());
    if (!range) return;
    const double width = m_picture.Width();
    const double height = m_picture.Height();
    const std::int32_t plotHeight = nearest32(height - kPlotBottomMargin - kPlotTop);
    XYTraceScale scale;
    scale.XFactor = plot::AutoScaleChannel(m_context, outing, XChannelIndex,
                                           nearest32(width - kPlotLeft - m_context.globals.GraphRightMargin),
                                           false, false);
    scale.YFactor = plot::AutoScaleChannel(m_context, outing, channel, plotHeight, true, false);
    const std::optional<std::int32_t> tile = plot::GetTileOffset(m_context, outing, lap, channel, plotHeight);
    if (!tile) return;
    scale.XMinimum = xRecord->TimeScaleMinimum;
    scale.YMinimum = yRecord->TimeScaleMinimum;
    // Bottom is where the channel's minimum lies, raised by the tile offset. Baseline is the
    // lowest place a point may take: the trace's own bottom when tiled, the plot's bottom
    // otherwise.
    scale.Bottom = height - kPlotBottomMargin - *tile;
    scale.Baseline = platform::roundHalfEven(m_context.tiled() ? scale.Bottom : height - kPlotBottomMargin);
    plotPointsOf(*range, xLap->Samples.view(), yLap->Samples.view(), scale, m_points);
    if (m_context.folder().Options.XYConnected != 0) {
        // One point alone is a move without a line.
        if (m_points.size() > 1) m_picture.Polyline(m_points);
        return;
    }
    // Unconnected points become crosses reaching two units from the centre; these are pixels, not
    // twips.
    for (const platform::ui::PixelPoint& p : m_points) {
        const platform::ui::PixelPoint across[] = {{p.x - 2, p.y}, {p.x + 2, p.y}};
        const platform::ui::PixelPoint down[] = {{p.x, p.y - 2}, {p.x, p.y + 2}};
        m_picture.Polyline(across);
        m_picture.Polyline(down);
    }
}

// The new place is the pointer stored by the last MouseMove. mark draws in XOR mode, so the first
// call removes the mark at the old datum and the second draws it at the new one; changing DatumX
// or DatumY without that pair leaves a stray mark.
void XYPlot::DrawDatumPoint(bool redrawOnly) {
    const auto mark = [this] {
        m_picture.setDrawMode(DrawMode::XorPen);
        m_picture.Line(DatumX - 190, DatumY, DatumX + 190, DatumY, kWhite);
        m_picture.Line(DatumX, DatumY - 190, DatumX, DatumY + 190, kWhite);
        m_picture.Circle(DatumX, DatumY, 100, kWhite);
        m_picture.setDrawMode(DrawMode::CopyPen);
    };
    if (redrawOnly) {
        mark();
        return;
    }
    const auto x = platform::cint(PointerX);
    const auto y = platform::cint(PointerY);
    mark();
    if (!x || !y) return;
    DatumX = std::max<std::int16_t>(*x, static_cast<std::int16_t>(kPlotLeft));
    DatumY = *y;
    mark();
}

// Maps picture places back to channel values in proportion to the plot area, then moves the
// cursor. With a scale of 0 to 100 on a plot area 5000 wide, x = 1750 reads (1750 - 750) * 100 /
// 5000 = 20.
void XYPlot::updateReadOuts(double x, double y) {
    const std::int16_t slot = m_context.session.CurrentOuting;
    const std::int16_t axis = m_context.folder().CurrentChannel;
    core::OutingRecord* outing = m_context.outing(slot);
    const core::ChannelRecord* xRecord = plot::channelOf(m_context, slot, XChannelIndex);
    const core::ChannelRecord* yRecord = plot::channelOf(m_context, slot, axis);
    if (!outing || !xRecord || !yRecord) return;
    const double plotWidth = m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin;
    const double plotHeight = m_picture.Height() - kPlotBottomMargin - kPlotTop;
    // A picture too low for a plot area has no value under the pointer.
    if (!(plotWidth > 0) || !(plotHeight > 0)) return;
    const double bottom = m_picture.Height() - kPlotBottomMargin;
    const auto xValue = [&](double at) {
        return static_cast<float>(
            xRecord->TimeScaleMinimum +
            (at - kPlotLeft) * (static_cast<double>(xRecord->TimeScaleMaximum) - xRecord->TimeScaleMinimum) /
                plotWidth);
    };
    const auto yValue = [&](double at) {
        return static_cast<float>(
            yRecord->TimeScaleMinimum +
            (bottom - at) * (static_cast<double>(yRecord->TimeScaleMaximum) - yRecord->TimeScaleMinimum) /
                plotHeight);
    };
    const float cursorX = xValue(x);
    const core::FolderOptions& options = m_context.folder().Options;
    double fit = 0;
    // The curve wins when both fits are switched on; with neither, the value shown is that of 0.
    if (options.XYCurveFit != 0) {
        fit = CurveC + CurveB * cursorX + CurveA * static_cast<double>(cursorX) * cursorX;
    } else if (options.XYLineFit != 0) {
        fit = static_cast<double>(LineIntercept) + static_cast<double>(LineSlope) * cursorX;
    }
    const auto xText = [&](float v) { return plot::FormatChannelValue(m_context, slot, XChannelIndex, v); };
    const auto yText = [&](float v) { return plot::FormatChannelValue(m_context, slot, axis, v); };
    // The order must match kCaptions; cursor X comes twice because the fit's pair repeats it.
    m_readOuts.Values = {xText(xValue(DatumX)), yText(yValue(DatumY)), xText(cursorX),
                         yText(yValue(y)),      xText(cursorX),        yText(static_cast<float>(fit))};
    m_readOuts.Colour = plot::GetTraceColor(m_context, slot, outing->CurrentLap, axis);
    // The call takes both the new place and the old one, so CursorX may change only after it. The
    // returned tick height is kept for the next call and for MouseUp.
    CursorTickY = plot::DrawGraphCursor(m_context, m_picture, nearest32(x), nearest32(CursorX), CursorTickY,
                                        m_calls.folderWindows);
    CursorX = x;
}

// An end is grabbed within 50 twips each way, limits excluded: with the end at 2000, 1951 hits and
// 1950 does not. End 1 is tested first and wins where both ends are in reach.
void XYPlot::MouseDown(int button, int /*shift*/, double x, double y) {
    if (button != kLeftButton) return;
    const auto near = [x, y](double endX, double endY) {
        return endX - 50 < x && x < endX + 50 && endY - 50 < y && y < endY + 50;
    };
    const platform::ui::ColorValue back = m_context.globals.GraphBackColor;
    if (near(LineX1, LineY1)) {
        m_picture.Circle(LineX1, LineY1, 50, back);
        DragEnd1 = true;
    } else if (near(LineX2, LineY2)) {
        m_picture.Circle(LineX2, LineY2, 50, back);
        DragEnd2 = true;
    }
}

void XYPlot::MouseMove(int button, int /*shift*/, double x, double y) {
    m_context.globals.ActiveWindowType = plot::kXYPlot;
    if (x > kPlotLeft && x < plotRight() && button != kLeftButton) updateReadOuts(x, y);
    PointerX = x;
    PointerY = y;
    if (button != kLeftButton || m_context.folder().Options.XYLineFit == 0) return;
    if (!DragEnd1 && !DragEnd2) return;
    m_picture.setDrawMode(DrawMode::XorPen);
    // In XOR mode this removes the line at the stored ends. The next drawing joins the pointer to
    // the fixed end, and the moved end is then stored so that the following move can remove that
    // line in turn.
    m_picture.Line(LineX1, LineY1, LineX2, LineY2, kWhite);
    if (DragEnd1) {
        m_picture.Line(x, y, LineX2, LineY2, kWhite);
        LineX1 = x;
        LineY1 = y;
    } else {
        m_picture.Line(LineX1, LineY1, x, y, kWhite);
        LineX2 = static_cast<float>(x);
        LineY2 = static_cast<float>(y);
    }
    m_picture.setDrawMode(DrawMode::CopyPen);
}

void XYPlot::MouseUp(int button, int /*shift*/, double x, double y) {
    const bool inPlot = x > kPlotLeft && x < plotRight();
    if (button == kLeftButton) {
        if (!inPlot) return;
        ManualRegression(nearest32(x), nearest32(y));
        DrawDatumPoint(false);
        return;
    }
    if (button != kRightButton) return;
    const core::UserOptions& options = m_context.options;
    // Drawing the cursor lines again removes them before a menu opens. A line whose option is off
    // must be left out, or XOR would add it. CursorX then goes off the plot, as after a full
    // redraw.
    m_picture.setDrawMode(DrawMode::XorPen);
    if (options.VerticalCursor != 0)
        m_picture.Line(CursorX, m_picture.Height() - kPlotBottomMargin, CursorX, kPlotTop, kWhite);
    if (options.HorizontalCursor != 0)
        m_picture.Line(CursorX - 250, CursorTickY, CursorX + 250, CursorTickY, kWhite);
    m_picture.setDrawMode(DrawMode::CopyPen);
    CursorX = -1000;
    // At exactly the left edge, and from the right edge onwards, no menu opens.
    if (inPlot) {
        if (m_calls.popupXYMenu) m_calls.popupXYMenu();
    } else if (x < kPlotLeft) {
        if (m_calls.popupAxisMenu) m_calls.popupAxisMenu();
    }
}

void XYPlot::KeyDown(plot::GraphKey key, int /*shift*/) {
    if (key == plot::GraphKey::Up) plot::PreviousAxisChannel(m_context, m_calls.axisSteps);
    if (key == plot::GraphKey::Down) plot::NextAxisChannel(m_context, m_calls.axisSteps);
}

void XYPlot::DragDrop(const std::string& tag) {
    // showDroppedChannel stands first so that the drop is handled even when no reload callback is
    // set; the tree is reloaded only when it reports success.
    if (plot::showDroppedChannel(m_context, tag) && m_calls.loadTreeData) m_calls.loadTreeData();
}

}  // namespace analysis::xy3d
