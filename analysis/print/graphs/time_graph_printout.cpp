/*
 * Puts a folder's time graph on one page: the traces first, each followed by its tile axis, then
 * the time axis, value axes, header and track inset. PrintTimePlot and PrintTimeAxis each derive
 * their x scale from the same frame and time zoom, one in twips per sample and the other in twips
 * per millisecond, and must agree for the ticks to fit the traces. Times are in milliseconds until
 * a label is formatted, and y grows downwards, so values are subtracted from a base line.
 */
#include "analysis/print/graphs/time_graph_printout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/axis_ticks.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/print/graphs/channel_axes.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/tile_axis.h"
#include "analysis/print/graphs/track_inset.h"
#include "analysis/print/graphs/value_axis.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::print::graphs {

namespace {

// The trace runs up to this long past the zoom's end (ms), never past the reference lap.
constexpr double kPastZoomEndMs = 1000;
// The time labels' top stands this far below the plotting area.
constexpr double kLabelBelowPlot = 175;

}  // namespace

// Turns the zoom into a range of sample indexes, walks it in steps that thin out dense traces, and
// hands each point to PrintedTrace. A false result can come before or after the scaling call, but
// not once the first point is drawn.
bool PrintTimePlot(const plot::PlotContext& context, DrawSurface& page, std::int16_t outing, std::int16_t lap,
                   std::int16_t channel) {
    const core::FolderRecord& folder = context.folder();
    const core::ChannelRecord* record = plot::channelOf(context, outing, channel);
    const core::LapChannelRecord* lapChannel = plot::lapChannelOf(context, outing, lap, channel);
    // A trace whose samples were never made ready is left out.
    if (!record || !lapChannel || lapChannel->Samples.empty()) return false;
    const ColorValue colour = plot::GetTraceColor(context, outing, lap, channel);
    const double zoomStart = folder.TimeZoomRange.Start;
    const double zoomSpan = static_cast<double>(folder.TimeZoomRange.End) - zoomStart;
    const double end = std::min(static_cast<double>(folder.TimeZoomRange.End) + kPastZoomEndMs,
                                static_cast<double>(core::GetReferenceLapTime(folder)));
    const double rate = record->SampleRate;
    if (!(rate > 0) || !(zoomSpan > 0)) return false;
    // Sample rates are per millisecond: at 0.1, a zoom of 0 to 10,000 ms in a longer reference lap
    // gives first 0 and last 1,100, since the range runs 1,000 ms past the zoom.
    const auto first = static_cast<std::int64_t>(std::floor(rate * zoomStart));
    std::int64_t last = static_cast<std::int64_t>(std::floor(end * rate));
    const std::int64_t count = last - first;
    // The last index is capped only after count is taken, so the thinning follows the time range
    // asked for and not the number of samples the lap holds.
    last = std::min<std::int64_t>(last, lapChannel->Samples.upperBound());
    const std::int32_t step = printedTraceStep(count);

    const PrintFrame frame = printFrameOf(context.options, page);
    const std::int32_t height = roundTwips(frame.plotHeight());
    // Twips per sample: a width of 13,150 over 10,000 ms at 0.1 samples a millisecond gives 13.15.
    const double xScale = frame.plotWidth() / (zoomSpan * rate);
    const float yScale = plot::AutoScaleChannel(context, outing, channel, height, true, false);
    const auto tile = plot::GetTileOffset(context, outing, lap, channel, height);
    if (!tile) return false;
    const double base = frame.plotBottom() - *tile;
    // Read after the AutoScaleChannel call, so that the minimum and yScale belong to the same
    // state of the record.
    const float minimum = record->TimeScaleMinimum;
    PrintedTrace trace(page, colour);
    // A negative first index is raised to 0, while x is still measured from the zoom's start, so
    // such a trace begins further right in the frame.
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last; i += step) {
        double x = frame.Left + (static_cast<double>(i) - rate * zoomStart) * xScale;
        const float value = lapChannel->Samples[static_cast<std::size_t>(i)];
        double y = roundTwips(base - static_cast<double>(value - minimum) * yScale);
        // Samples off the scale run along the frame's edges; past the zoom's end along its right.
        y = std::clamp(y, frame.Top, frame.plotBottom());
        x = std::min(x, frame.plotRight());
        trace.to(x, y);
    }
    return true;
}

// Walks the multiples of the tick step through the zoom, drawing short ticks and, at every major
// one, a long tick with a label and grid line. The lap lines come last and reuse the same x scale,
// so an early return there still leaves a complete axis.
void PrintTimeAxis(const plot::PlotContext& context, DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const core::UserOptions& options = context.options;
    const PrintFrame frame = printFrameOf(options, page);
    const double start = folder.TimeZoomRange.Start;
    const double zoomEnd = folder.TimeZoomRange.End;
    const double span = zoomEnd - start;
    if (!(span > 0)) return;
    const float step = plot::timeTickStep(span);
    if (!(step > 0)) return;
    const double xScale = frame.plotWidth() / span;
    const double base = frame.plotBottom();
    // Five steps, counted in tenths of a millisecond: a step of 200 ms gives 10,000, so the tick
    // at 1,000 ms is major and the one at 1,200 ms is not. A very small step can round to 0, and
    // the test in the loop then keeps it out of the remainder and makes every tick a short one.
    const auto majorEvery =
        static_cast<std::int64_t>(platform::roundHalfEven(static_cast<double>(step) * 50));
    // Labels are in seconds, with more decimals for a shorter zoom: 1,500 ms prints as 1.50 in a
    // zoom of 10,000 ms and as 1.5 in a longer one.
    const char* format = span < 1000 ? "0.000" : span <= 10000 ? "0.00" : "0.0";
    // Labels stop short of the right end, where "secs" is printed at the same height.
    const double labelLimit = frame.plotRight() - page.TextWidth("00.00") - 250;
    page.setForeColor(platform::ui::kBlack);
    // Ticks count from time 0; the walk starts just before the zoom so a late zoom walks no lap.
    for (double t = std::max(0.0, std::floor(start / step) - 1) * step; t <= zoomEnd; t += step) {
        if (t < start) continue;
        const double x = (t - start) * xScale + frame.Left;
        page.setCurrentX(x);
        page.setCurrentY(base + kLabelBelowPlot);
        // Rounding to whole tenths absorbs the small errors that build up in t as the steps are
        // summed, which would otherwise spoil the remainder test.
        const auto tenths = static_cast<std::int64_t>(platform::roundHalfEven(t * 10));
        if (majorEvery == 0 || tenths % majorEvery != 0) {
            page.Line(x, base + 75, x, base, platform::ui::kBlack);
            continue;
        }
        if (x < labelLimit) page.Print(platform::trim(platform::Format(t / 1000, format)));
        page.Line(x, base + 150, x, base, platform::ui::kBlack);
        if (options.VerticalGrid != 0 && x > frame.Left)
            printGridLine(page, options, x, base, x, frame.Top, options.PrintGridColor);
    }
    page.Line(frame.Left, base, frame.plotRight(), base, platform::ui::kBlack);
    printAt(page, frame.plotRight() - 250, base + kLabelBelowPlot, "secs");

    // Where each further lap of a group of laps begins.
    if (folder.LapsDisplayed <= 1) return;
    const core::OutingRecord* reference = context.outing(folder.ReferenceOuting);
    const std::int16_t first = folder.ReferenceLap;
    if (!reference || first < 0 || static_cast<std::size_t>(first) >= reference->Laps.size()) return;
    const std::int32_t last = std::min<std::int32_t>(first + folder.LapsDisplayed, reference->LapCount);
    const double firstBeacon = reference->Laps[static_cast<std::size_t>(first)].BeaconTime;
    // Beacon times are made relative to the first lap's beacon and then to the zoom's start. With
    // beacons at 5,000 and 95,000 and a zoom from 60,000, the line stands 30,000 ms into the plot.
    // The break at the right edge relies on beacon times that rise from lap to lap.
    for (std::int32_t k = first; k <= last; ++k) {
        if (static_cast<std::size_t>(k) + 1 >= reference->Laps.size()) return;
        const double x =
            (reference->Laps[static_cast<std::size_t>(k) + 1].BeaconTime - firstBeacon - start) * xScale +
            frame.Left;
        if (x >= frame.plotRight() - 1) break;
        if (x > frame.Left) page.Line(x, base, x, frame.Top, platform::ui::kBlack);
    }
}

// A trace that cannot be printed does not stop the others, so its result is dropped, whereas a
// failed value axis or header ends the page. The inset goes last: it sets its own font and draw
// width, which later printing would otherwise pick up.
void PrintTimeGraph(const plot::PlotContext& context, DrawSurface& page) {
    page.setDrawWidth(kPrintLineWidth);
    plot::forEachShownTrace(context.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        (void)PrintTimePlot(context, page, trace.Slot, trace.Lap, trace.Channel);
        PrintTileAxis(context, page, trace.Slot, trace.Lap, trace.Channel, ScaleKind::Time);
    });
    PrintTimeAxis(context, page);
    if (!PrintValueAxis(context, page, ScaleKind::Time)) return;
    if (!context.tiled()) PrintChannelAxes(context, page, ScaleKind::Time);
    if (!PrintPageHeader(context, page)) return;
    PrintTrackInset(context, page);
}

}  // namespace analysis::print::graphs
