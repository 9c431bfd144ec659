// The histogram printout's bars and its bin axis.

#include <algorithm>
#include <cmath>

#include "analysis/histogram/histogram_counts.h"
#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/print/charts/axis_trace.h"
#include "analysis/print/charts/histogram_printout.h"
#include "analysis/print/graphs/print_frame.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::charts {

namespace {

using platform::ui::ColorValue;

// Every bin has a slot of equal width across the plot.
float slotWidth(const graphs::PrintFrame& frame, std::int16_t bins) {
    // Zero bins make this infinite or NaN, so a caller must either check the count first or use
    // the result only inside a loop over the bins.
    return static_cast<float>(frame.plotWidth()) / bins;
}

}  // namespace

// A bar's left edge is the plot's left plus whole slots for the bin plus whole bars for the place.
// With slots of 600 twips and 3 places a bar is 200 wide, so place 1 in bin 2 runs from 1400 to
// 1600 twips right of the plot's edge.
void PrintOneHisto(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                   std::int16_t lap, std::int16_t channel, std::int16_t index) {
    const ColorValue colour = plot::GetTraceColor(context, outing, lap, channel);
    const core::FolderRecord& folder = context.folder();
    const core::LapChannelRecord* record = plot::lapChannelOf(context, outing, lap, channel);
    const std::int16_t bins = folder.Options.HistoBins;
    // The slot is shared among all shown traces, so `index` has to stay below this count or the
    // bar would run into the next bin's slot.
    const std::int16_t places = folder.ShownTraceCount;
    // A histogram the window never counted, or a page without bins or places, has no bars.
    if (!record || bins <= 0 || places <= 0 || record->HistoSampleCount <= 0) return;
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    const float slot = slotWidth(frame, bins);
    const float bar = slot / places;
    const double perCount =
        histogram::barHeightPerCount(context, frame.plotHeight(), record->HistoSampleCount);
    // An infinite or NaN height per count would carry into every bar's top, so no bar is drawn at
    // all.
    if (!std::isfinite(perCount)) return;
    for (std::int16_t b = 0; b < bins; ++b) {
        const auto bin = static_cast<std::size_t>(b);
        // The bin count comes from the folder's options and the counts from the record, so the
        // record's own size is checked before each read.
        if (bin >= record->Bins.size()) return;
        const std::int32_t count = record->Bins[bin].Count;
        if (count <= 0) continue;
        const double x = frame.Left + b * static_cast<double>(slot) + index * static_cast<double>(bar);
        // Only the top is rounded to whole twips; the x positions keep their fractions so that
        // neighbouring bars meet without drifting across the plot.
        const double top = platform::roundHalfEven(frame.plotBottom() - count * perCount);
        page.Box(x, frame.plotBottom(), x + bar, top, colour, true);
    }
}

bool PrintHistoBinAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const AxisTrace axis = axisTraceOf(context);
    const ColorValue traceColour = axis.Colour;
    page.setForeColor(traceColour);
    const core::ChannelRecord* channel = axis.Record;
    if (!channel) return false;
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    const std::int16_t bins = folder.Options.HistoBins;
    const float slot = slotWidth(frame, bins);
    // Subtracted in double and narrowed only at the end. A scale from 0 to 100 over 20 bins gives
    // 5 per bin, so the label at k = 2 reads 10.
    const auto valuePerBin =
        static_cast<float>((static_cast<double>(channel->ScaleMaximum) - channel->ScaleMinimum) / bins);
    const double labelY = frame.plotBottom() + 175;
    // Keeps the last labels clear of the units, which are printed on the same row from the plot's
    // right edge.
    const double labelRoom = frame.plotRight() - page.TextWidth("00.000") - 250;
    // The value row shows the current trace's histogram; a trace the window never counted
    // (the axis channel not shown in the current lap) has none, and the row is left out.
    const core::LapChannelRecord* current = plot::lapChannelOf(context, axis.Slot, axis.Lap, axis.Channel);
    // The size test also guards the indexing in the loop below, which reads one count for each k
    // up to `bins`. A negative bin count is raised to 0 before the cast, as it would otherwise
    // turn into a huge unsigned number.
    const bool valueRow = current && current->Bins.size() >= static_cast<std::size_t>(std::max<int>(bins, 0));
    const double spanMs = static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start;
    // Ticks and labels mark each bin's lower edge, so the scale's maximum gets neither. With no
    // bins the loop does not run, and the slot width and value per bin computed above go unused.
    for (std::int16_t k = 0; k < bins; ++k) {
        const double x = frame.Left + k * static_cast<double>(slot);
        if (x < labelRoom) {
            page.setCurrentX(x);
            page.setCurrentY(labelY);
            const auto value =
                static_cast<float>(k * static_cast<double>(valuePerBin) + channel->ScaleMinimum);
            page.Print(graphs::axisValueText(value));
        }
        page.Line(x, frame.plotBottom() + 100, x, frame.plotBottom(), traceColour);
        if (context.options.VerticalGrid != 0)
            graphs::printGridLine(page, context.options, x, frame.plotBottom(), x, frame.Top,
                                  context.options.PrintGridColor);
        if (!valueRow) continue;
        double share = 100.0 * histogram::binFraction(current->Bins[static_cast<std::size_t>(k)].Count,
                                                      current->HistoSampleCount);
        // Turns percent into seconds of the zoomed time; the divisor is 100 for the percent times
        // 1000 for the milliseconds. A share of 25 in a span of 20000 ms becomes 5 seconds.
        if (context.options.HistoTimeScale != 0) share = spanMs * share / 100000;
        page.setCurrentX(x);
        page.setCurrentY(frame.Top - 250);
        page.Print(platform::Format(share, "0.00"));
    }
    page.setCurrentX(frame.plotRight());
    page.setCurrentY(labelY);
    // The view takes its length from the field's size, not from a terminating zero.
    page.Print(platform::toUtf8(std::string_view(channel->Units.data(), channel->Units.size())));
    page.Line(frame.Left, frame.Top, frame.Left, frame.plotBottom(), platform::ui::kBlack);
    // Drawn after the scale at the left, so on a percent printout the trace's colour covers the
    // black base line that PrintHistoPercentAxis put in the same place.
    page.Line(frame.Left, frame.plotBottom(), frame.plotRight(), frame.plotBottom(), traceColour);
    return true;
}

}  // namespace analysis::print::charts
