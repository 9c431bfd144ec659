// The frequency printout's two axes: hertz along the bottom, the PSD scale at the left.

#include <cmath>
#include <limits>

#include "analysis/print/charts/axis_trace.h"
#include "analysis/print/charts/frequency_printout.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/value_axis.h"
#include "analysis/spectrum/frequency_graph.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::charts {

namespace {

using platform::ui::kBlack;

}  // namespace

// Each tick is placed from its whole number k times the spacing, not by adding up steps, so
// rounding errors do not build up along the axis.
void PrintHzAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const float range = folder.FreqRangeEnd - folder.FreqRangeStart;
    // Written as a negated comparison so that a NaN range is turned away too; a range of zero
    // would otherwise be a divisor below.
    if (!(range > 0) || !std::isfinite(range)) return;
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    const spectrum::FrequencyTicks ticks =
        spectrum::frequencyTicks(folder.FreqRangeStart, folder.FreqRangeEnd);
    const float across = static_cast<float>(frame.plotWidth()) / range;
    page.setForeColor(kBlack);
    const double labelY = frame.plotBottom() + 175;
    // Labels stop short of the right end, where "Hz" is printed on the same row; the ticks
    // themselves go on to the last one.
    const double labelRoom = frame.plotRight() - page.TextWidth("0.00") - 250;
    const std::string_view pattern = spectrum::frequencyLabelPattern(range);
    for (std::int64_t k = ticks.Range.First; k <= ticks.Range.Last; ++k) {
        const double f = static_cast<double>(k) * ticks.Spacing;
        const double x = platform::roundHalfEven((f - folder.FreqRangeStart) * across + frame.Left);
        // NaN fails this test as well. Leaving here keeps the ticks already drawn but skips the
        // axis line and "Hz".
        if (!(std::fabs(x) < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return;
        page.setCurrentX(x);
        page.setCurrentY(labelY);
        if (k % 5 != 0) {
            page.Line(x, frame.plotBottom() + 75, x, frame.plotBottom(), kBlack);
            continue;
        }
        // The label is half the tick's place on the folder's scale: with a spacing of 2, tick k =
        // 25 lies at f = 50 and reads 25.
        if (x < labelRoom) page.Print(platform::trimLeft(platform::Format(f / 2, pattern)));
        page.Line(x, frame.plotBottom() + 150, x, frame.plotBottom(), kBlack);
        // Short ticks have already left the loop body, so grid lines stand only at every fifth
        // tick.
        if (context.options.VerticalGrid != 0)
            graphs::printGridLine(page, context.options, x, frame.plotBottom(), x, frame.Top,
                                  context.options.PrintGridColor);
    }
    page.Line(frame.Left, frame.plotBottom(), frame.plotRight(), frame.plotBottom(), kBlack);
    page.setCurrentX(frame.plotRight() - 250);
    page.setCurrentY(labelY);
    page.Print("Hz");
}

// Reads the scale in use as the record holds it at the call, so the traces, whose drawing sets
// that scale, have to be printed first.
bool PrintPsdAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const AxisTrace axis = axisTraceOf(context);
    if (!axis.Record) return false;
    const core::ChannelRecord* record = axis.Record;
    const platform::ui::ColorValue colour = axis.Colour;
    const float minimum = record->FftScaleInUseMinimum;
    // The scale is cut into 50 steps: from 0 to 100 a step is 2, and the label at division 5 reads
    // 10.
    const float perTick = (record->FftScaleInUseMaximum - minimum) / 50;
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    // The pitch is in whole twips, so 50 steps need not fill the plot exactly: a height of 10020
    // gives a pitch of 200, and division 50 would lie 20 twips below the top.
    std::int32_t pitch = graphs::roundTwips(frame.plotHeight() / 50);
    // On a tiled page the ticks span the channel's band, from the plot's bottom edge.
    if (context.tiled())
        pitch = graphs::compressedTickPitch(record->TileTopPercent - record->TileBottomPercent, pitch);
    page.setForeColor(colour);
    const double labelX = frame.Left - page.TextWidth("00.00") - 200;
    // Page y grows downwards, so higher divisions are subtracted from the bottom edge.
    const auto tickY = [&](int i) { return frame.plotBottom() - i * pitch; };
    for (int i = 0; i < 50; ++i) {
        const double y = tickY(i);
        if (i % 5 != 0) {
            page.Line(frame.Left - 75, y, frame.Left, y, colour);
            continue;
        }
        page.setCurrentX(labelX);
        // Raised by one text height, the label stands above its tick instead of hanging below it.
        page.setCurrentY(y - page.TextHeight("0"));
        page.Print(shared::FormatValue(static_cast<float>(i) * perTick + minimum));
        page.Line(frame.Left - 150, y, frame.Left, y, colour);
    }
    page.setCurrentX(labelX + 75);
    // Division 49 is above the topmost label, at division 45, so the caption clears the labels.
    page.setCurrentY(tickY(49) - 200);
    page.Print("PSD");
    if (context.options.HorizontalGrid != 0) {
        // Starts at 1 because the hertz axis line already runs along division 0. Without the
        // compact grid only divisions 5, 10 and so on to 45 get a line.
        for (int i = 1; i < 50; ++i) {
            if (i % 5 != 0 && context.options.PrintGridCompact == 0) continue;
            graphs::printGridLine(page, context.options, frame.Left, tickY(i), frame.plotRight(), tickY(i),
                                  context.options.PrintGridColor);
        }
    }
    // The axis line covers the full plot height even where a tiled page squeezes the ticks into a
    // band.
    page.Line(frame.Left, frame.Top, frame.Left, frame.plotBottom(), colour);
    page.setForeColor(kBlack);
    return true;
}

}  // namespace analysis::print::charts
