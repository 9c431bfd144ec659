// The frequency printout's two axes: hertz along the bottom, the PSD scale at the left.

#include <cmath>
#include <limits>

#include "analysis/plot/trace_colours.h"
#include "analysis/print/charts/frequency_printout.h"
#include "analysis/print/charts/print_area.h"
#include "analysis/spectrum/frequency_graph.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::charts {

namespace {

using platform::ui::kBlack;

double whole(double value) { return platform::roundHalfEven(value); }

}  // namespace

void PrintHzAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const float range = folder.FreqRangeEnd - folder.FreqRangeStart;
    if (!(range > 0) || !std::isfinite(range)) return;
    const PlotArea area = plotAreaOf(context.options, page);
    const spectrum::FrequencyTicks ticks =
        spectrum::frequencyTicks(folder.FreqRangeStart, folder.FreqRangeEnd);
    const float across = static_cast<float>(area.width()) / range;
    page.setForeColor(kBlack);
    const double labelY = area.Bottom + 175;
    const double labelRoom = area.Right - page.TextWidth("0.00") - 250;
    const std::string_view pattern = spectrum::frequencyLabelPattern(range);
    for (std::int64_t k = ticks.Range.First; k <= ticks.Range.Last; ++k) {
        const double f = static_cast<double>(k) * ticks.Spacing;
        const double x = whole((f - folder.FreqRangeStart) * across + area.Left);
        if (!(std::fabs(x) < static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return;
        page.setCurrentX(x);
        page.setCurrentY(labelY);
        if (k % 5 != 0) {
            page.Line(x, area.Bottom + 75, x, area.Bottom, kBlack);
            continue;
        }
        if (x < labelRoom) page.Print(platform::trimLeft(platform::Format(f / 2, pattern)));
        page.Line(x, area.Bottom + 150, x, area.Bottom, kBlack);
        if (context.options.VerticalGrid != 0)
            printGridLine(context.options, page, x, area.Bottom, x, area.Top);
    }
    page.Line(area.Left, area.Bottom, area.Right, area.Bottom, kBlack);
    page.setCurrentX(area.Right - 250);
    page.setCurrentY(labelY);
    page.Print("Hz");
}

bool PrintPsdAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const std::int16_t slot = context.session.CurrentOuting;
    const core::OutingRecord* outing = context.currentOuting();
    const std::int16_t lap = outing ? outing->CurrentLap : 0;
    const std::int16_t channel = folder.CurrentChannel;
    const core::ChannelRecord* record = plot::channelOf(context, slot, channel);
    if (!record) return false;
    const platform::ui::ColorValue colour = plot::GetTraceColor(context, slot, lap, channel);
    const float minimum = record->FftScaleInUseMinimum;
    const float perTick = (record->FftScaleInUseMaximum - minimum) / 50;
    const PlotArea area = plotAreaOf(context.options, page);
    double pitch = whole(area.height() / 50);
    // On a tiled page the ticks span the channel's band, from the plot's bottom edge.
    if (context.tiled())
        pitch = whole(static_cast<double>(record->TileTopPercent - record->TileBottomPercent) * pitch / 100);
    page.setForeColor(colour);
    const double labelX = area.Left - page.TextWidth("00.00") - 200;
    const auto tickY = [&](int i) { return area.Bottom - i * pitch; };
    for (int i = 0; i < 50; ++i) {
        const double y = tickY(i);
        if (i % 5 != 0) {
            page.Line(area.Left - 75, y, area.Left, y, colour);
            continue;
        }
        page.setCurrentX(labelX);
        page.setCurrentY(y - page.TextHeight("0"));
        page.Print(shared::FormatValue(static_cast<float>(i) * perTick + minimum));
        page.Line(area.Left - 150, y, area.Left, y, colour);
    }
    page.setCurrentX(labelX + 75);
    page.setCurrentY(tickY(49) - 200);
    page.Print("PSD");
    if (context.options.HorizontalGrid != 0) {
        for (int i = 1; i < 50; ++i) {
            if (i % 5 != 0 && context.options.PrintGridCompact == 0) continue;
            printGridLine(context.options, page, area.Left, tickY(i), area.Right, tickY(i));
        }
    }
    page.Line(area.Left, area.Top, area.Left, area.Bottom, colour);
    page.setForeColor(kBlack);
    return true;
}

}  // namespace analysis::print::charts
