/*
 * Pairs the X and Y samples of a lap over the time zoom, scales both to twips and draws them as a
 * line or crosses, then adds the axes, header and inset. PrintXYGraph looks up the X channel of
 * each loaded outing once and passes it to PrintXYPlot with each shown trace. A trace or X axis
 * that fails is passed over, while a failed value axis or header ends the page. Whatever was drawn
 * before a failure stays.
 */
#include "analysis/print/graphs/xy_printout.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/plot/autoscale.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/print/graphs/channel_axes.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/tile_axis.h"
#include "analysis/print/graphs/track_inset.h"
#include "analysis/print/graphs/value_axis.h"
#include "analysis/xy3d/xy_fits.h"
#include "platform/core/cp1252.h"

namespace analysis::print::graphs {

using platform::ui::kBlack;

namespace {

// Half a cross's extent in twips: each cross spans 80 across and 80 down.
constexpr double kCrossArm = 40;

}  // namespace

// Records, sample window and tile offset are settled before the first stroke, so a failure there
// draws nothing. A failure inside the loop keeps the points already drawn.
bool PrintXYPlot(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                 std::int16_t lap, std::int16_t channel, std::int16_t xChannel) {
    const ColorValue colour = plot::GetTraceColor(context, outing, lap, channel);
    const core::ChannelRecord* xRecord = plot::channelOf(context, outing, xChannel);
    const core::ChannelRecord* yRecord = plot::channelOf(context, outing, channel);
    const core::LapChannelRecord* xLap = plot::lapChannelOf(context, outing, lap, xChannel);
    const core::LapChannelRecord* yLap = plot::lapChannelOf(context, outing, lap, channel);
    // An outing without the XY axis channel, or samples never made ready: nothing is printed.
    if (!xRecord || !yRecord || !xLap || !yLap || xLap->Samples.empty() || yLap->Samples.empty())
        return false;
    const core::TimeZoom zoom = context.folder().TimeZoomRange;
    // The window of X samples and the Y sample paired with each, as the window's fits take them.
    const std::optional<xy3d::XYSampleWindow> window =
        xy3d::fitWindowOf(xRecord->SampleRate, yRecord->SampleRate, zoom.Start, zoom.End,
                          std::numeric_limits<std::int64_t>::max());
    if (!window) return false;
    // The loop advances by this step: from a start of 0, a step of 4 plots samples 0, 4, 8 and
    // skips those between. The Y index is worked out from each X index, so the pairs hold at any
    // step.
    const std::int32_t step = printedTraceStep(window->count());

    const PrintFrame frame = printFrameOf(context.options, page);
    const std::int32_t plotHeight = roundTwips(frame.plotHeight());
    // Both factors are twips per channel unit. At an X factor of 20, a value 50 above the minimum
    // lands 1,000 twips right of the plot's left edge.
    const float xFactor =
        plot::AutoScaleChannel(context, outing, xChannel, roundTwips(frame.plotWidth()), false, false);
    const float yFactor = plot::AutoScaleChannel(context, outing, channel, plotHeight, true, false);
    const std::optional<std::int32_t> tile = plot::GetTileOffset(context, outing, lap, channel, plotHeight);
    if (!tile) return false;
    const float xMinimum = xRecord->TimeScaleMinimum;
    const float yMinimum = yRecord->TimeScaleMinimum;
    const bool connected = context.folder().Options.XYConnected != 0;

    const std::span<const float> X = xLap->Samples.view();
    const std::span<const float> Y = yLap->Samples.view();
    const double bottom = frame.plotBottom();
    // Lives across the whole loop, since a line joins each point to the one before it; in the
    // cross style it is given no points.
    PrintedTrace line(page, colour);
    for (std::int64_t i = window->Start; i < window->End; i += step) {
        const std::int64_t j = window->yIndexOf(i);
        // The trace ends at the first point whose samples the lap does not hold.
        if (i < 0 || j < 0 || i >= static_cast<std::int64_t>(X.size()) ||
            j >= static_cast<std::int64_t>(Y.size()))
            return false;
        const double x =
            frame.Left + static_cast<double>(X[static_cast<std::size_t>(i)] - xMinimum) * xFactor;
        const double y0 =
            bottom - *tile - static_cast<double>(Y[static_cast<std::size_t>(j)] - yMinimum) * yFactor;
        // The negated comparison also catches a NaN, for which a plain "too large" test would be
        // false. The bound keeps the value within 32 bits before it is rounded to whole twips; X
        // stays a double and is not rounded.
        if (!(std::fabs(y0) < 2147483647.0) || std::isnan(x)) return false;
        double y = roundTwips(y0);
        // Values off the scale are drawn along the frame's edge. With the bottom at 10,000, no
        // tile offset, a minimum of 0 and a factor of 20, a value of -5 gives 10,100 and is moved
        // to 10,000.
        if (y > bottom) y = bottom;
        if (y < frame.Top) y = frame.Top;
        if (!connected) {
            page.Line(x - kCrossArm, y, x + kCrossArm, y, colour);
            page.Line(x, y - kCrossArm, x, y + kCrossArm, colour);
        } else {
            line.to(x, y);
        }
    }
    return true;
}

// Walks the X scale and the plot width together in 50 equal parts, so one index gives both a
// tick's position and its value. The checks come first, so a false return leaves the page
// untouched.
bool PrintXYAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const std::int16_t slot = context.session.CurrentOuting;
    const core::OutingRecord* outing = context.outing(slot);
    // The channel search below dereferences the outing, so an empty slot has to be turned away
    // first.
    if (!outing || outing->Loaded == 0) return false;
    // The X channel of the current outing itself: outings need not list their channels alike.
    const std::int16_t x = plot::FindChannel(*outing, context.folder().Options.AxisXYChannel);
    const core::ChannelRecord* record = plot::channelOf(context, slot, x);
    if (x < 0 || !record) return false;
    const ColorValue colour = plot::GetTraceColor(context, slot, outing->CurrentLap, x);
    const PrintFrame frame = printFrameOf(context.options, page);
    const auto valueStep = static_cast<float>((record->TimeScaleMaximum - record->TimeScaleMinimum) / 50);
    // A scale of 0 to 100 over a width of 10,000 twips gives 2 per tick and a pitch of 200, so
    // tick 10 stands 2,000 from the left edge and is labelled 20.
    const std::int32_t pitch = roundTwips(frame.plotWidth() / 50);
    const double base = frame.plotBottom();
    const double labelRow = base + 175;
    // The units start 250 twips before the right edge on the same row. A label as wide as the
    // sample text that begins left of this limit ends before them.
    const double labelLimit = frame.plotRight() - page.TextWidth("00.000") - 250;
    page.setForeColor(colour);
    for (int i = 0; i < 50; ++i) {
        const double at = frame.Left + static_cast<double>(pitch) * i;
        page.setCurrentX(at);
        page.setCurrentY(labelRow);
        // Ticks between the fifths are half as long and end here, without a label or a vertical
        // grid line.
        if (i % 5 != 0) {
            page.Line(at, base + 75, at, base, colour);
            continue;
        }
        if (at < labelLimit) {
            const auto value =
                static_cast<float>(static_cast<float>(i) * valueStep) + record->TimeScaleMinimum;
            printAt(page, at, labelRow, axisValueText(value));
        }
        page.Line(at, base + 150, at, base, colour);
        if (context.options.VerticalGrid != 0)
            printGridLine(page, context.options, at, base, at, frame.Top, context.options.PrintGridColor);
    }
    printAt(page, frame.plotRight() - 250, labelRow, platform::Utf8Field(record->Units).view());
    page.Line(frame.Left, base, frame.plotRight(), base, colour);
    page.setForeColor(kBlack);
    return true;
}

void PrintXYGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    page.setDrawWidth(kPrintLineWidth);
    core::FolderRecord& folder = context.folder();
    // Each outing's own X channel: outings need not list their channels alike.
    std::array<std::int16_t, core::kOutingSlots> xChannels{};
    // Slots without a loaded outing keep -1 as their X channel, the value PrintXYAxis also treats
    // as no channel.
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(s)];
        xChannels[static_cast<std::size_t>(s)] =
            outing.Loaded != 0 ? plot::FindChannel(outing, folder.Options.AxisXYChannel) : std::int16_t{-1};
    }
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        (void)PrintXYPlot(context, page, trace.Slot, trace.Lap, trace.Channel,
                          xChannels[static_cast<std::size_t>(trace.Slot)]);
        // Asked for even when the trace failed, because the result above is dropped: one lap
        // without samples must not cost the page its other traces and axes.
        PrintTileAxis(context, page, trace.Slot, trace.Lap, trace.Channel, ScaleKind::Time);
    });
    // An outing without the XY axis channel has no X axis; the rest of the page stands.
    (void)PrintXYAxis(context, page);
    // This also succeeds when automatic tiles leave the axis out, so such a page still gets its
    // header and inset.
    if (!PrintValueAxis(context, page, ScaleKind::Time)) return;
    if (!context.tiled()) PrintChannelAxes(context, page, ScaleKind::Time);
    if (!PrintPageHeader(context, page)) return;
    PrintTrackInset(context, page);
}

}  // namespace analysis::print::graphs
