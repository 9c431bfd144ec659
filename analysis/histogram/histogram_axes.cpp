// The histogram's scales: the percent or seconds scale at the left, the value axis under the
// bars with each bin's value in a row above the plot, the axis lines and the caption.

#include <cmath>

#include "analysis/histogram/histogram_counts.h"
#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/trace_colours.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::histogram {

namespace {

using platform::ui::DrawStyle;
using platform::ui::kButtonShadow;

// Halves go to the even neighbour, so 142.5 gives 142 and 143.5 gives 144.
double whole(double value) { return platform::roundHalfEven(value); }

std::string withoutLeadingBlanks(const std::string& text) { return std::string(platform::trimLeft(text)); }

}  // namespace

// Draws 50 divisions upwards from the baseline, y growing downwards. Every fifth one, 0 to 45,
// gets a label, a longer tick and, if chosen, a grid line; the label function is called for those
// alone, with the division number.
void HistogramGraph::drawLeftScale(const std::function<std::string(int tick)>& label, bool seconds) {
    const double width = m_picture.Width();
    m_picture.setForeColor(m_context.globals.GraphForeColor);
    // The step is rounded before it is multiplied, so the ticks are evenly spaced but the scale
    // can miss the plot's top slightly: a plot 7,130 high gives 142.6, hence 143, and 50 steps
    // span 7,150.
    const double step = whole((m_picture.Height() - kPlotBottomMargin - kPlotTop) / 50);
    const double labelX = whole(kPlotLeft - m_picture.TextWidth("99.99") - 150);
    double y = 0;
    for (int i = 0; i < 50; ++i) {
        y = whole(baseline() - step * i);
        m_picture.setCurrentX(labelX);
        m_picture.setCurrentY(y - m_picture.TextHeight("9"));
        if (i % 5 != 0) {
            m_picture.Line(675, y, kPlotLeft, y, m_context.globals.GraphForeColor);
            continue;
        }
        m_picture.Print(label(i));
        m_picture.Line(600, y, kPlotLeft, y, m_context.globals.GraphForeColor);
        if (m_context.options.HorizontalGrid != 0) {
            m_picture.setDrawStyle(DrawStyle::Dot);
            m_picture.Line(kPlotLeft, y, width - kPlotRightMargin, y, kButtonShadow);
            m_picture.setDrawStyle(DrawStyle::Solid);
        }
    }
    // y still holds the last division's position, number 49, so the unit stands just above the
    // topmost tick.
    if (seconds) {
        m_picture.setCurrentX(labelX + 75);
        m_picture.setCurrentY(y - 250);
        m_picture.Print("secs");
    }
}

// Each division is 2% of the full scale, so division 50 would be its top. With automatic scaling a
// largest fraction of 0.25 gives 2 x 25 x 0.25 = 12.5% at division 25; a fixed scale of 20% gives
// 2 x 25 x 20 / 100 = 10% there.
float percentAtDivision(const plot::PlotContext& context, int division) {
    const core::FolderRecord& folder = context.folder();
    if (context.options.HistoAutoScale != 0)
        return static_cast<float>(2 * division * static_cast<double>(folder.HistoMaxFraction));
    return static_cast<float>(2 * division * static_cast<double>(folder.Options.HistoScale) / 100);
}

void HistogramGraph::DrawLeftAxis() {
    drawLeftScale(
        [&](int i) { return shared::FormatValue(percentAtDivision(m_context, i)).substr(0, 3) + "%"; },
        false);
}

void HistogramGraph::DrawTimeAxis() {
    const core::FolderRecord& folder = m_context.folder();
    // Milliseconds per division: a window of 100,000 ms gives 2,000, so division 5 reads 10
    // seconds. A total over three outings triples that to 30.
    double perDivision = (static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start) / 50;
    if (m_context.options.HistoTotal != 0) perDivision *= TotalOutingCount;
    drawLeftScale(
        [&](int i) {
            return withoutLeadingBlanks(shared::FormatValue(static_cast<float>(i * perDivision / 1000)));
        },
        true);
}

// Returns false when the current channel or a bin's count is missing. What was drawn up to then
// stays on the picture and the caption keeps its former text, so the result must be checked before
// relying on either.
bool HistogramGraph::DrawBottomAxis() {
    const core::FolderRecord& folder = m_context.folder();
    const double width = m_picture.Width();
    const double height = m_picture.Height();
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = m_context.currentOuting();
    const std::int16_t axis = folder.CurrentChannel;
    const platform::ui::ColorValue traceColour =
        plot::GetTraceColor(m_context, slot, outing ? outing->CurrentLap : 0, axis);
    // Both margins are cleared before the channel is looked up, so old labels disappear even when
    // there is no channel to draw.
    m_picture.Box(kPlotLeft, baseline(), width, height, m_context.globals.GraphBackColor, true);
    m_picture.Box(kPlotLeft, 0, width, kPlotTop, m_context.globals.GraphBackColor, true);
    const core::ChannelRecord* channel = plot::channelOf(m_context, slot, axis);
    if (!channel) return false;
    const std::int16_t binCount = folder.Options.HistoBins;
    const bool total = m_context.options.HistoTotal != 0;
    const bool seconds = m_context.options.HistoTimeScale != 0;
    const core::LapChannelRecord* trace = currentTrace();
    const auto valuePerBin =
        static_cast<float>((static_cast<double>(channel->ScaleMaximum) - channel->ScaleMinimum) / binCount);
    const auto twipsPerBin = static_cast<float>((width - kPlotLeft - kPlotRightMargin) / binCount);
    m_picture.setForeColor(traceColour);
    // Value labels starting beyond this point are left out, keeping them clear of the units
    // printed at the right edge. Their ticks and bin values are still drawn.
    const double labelRoom = width - kPlotRightMargin - m_picture.TextWidth("00.000") - 250;
    const double spanMs = static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start;
    double labelY = whole(baseline() + 175);
    for (std::int16_t i = 0; i < binCount; ++i) {
        const double x = static_cast<double>(static_cast<float>(i * twipsPerBin + kPlotLeft));
        labelY = whole(m_picture.Height() - kPlotBottomMargin + 175);
        m_picture.setCurrentX(x);
        m_picture.setCurrentY(labelY);
        if (x < labelRoom) {
            // The label is the bin's lower edge: for a channel from 0 to 200 in 20 bins, bin 3
            // reads 3 x 10 + 0 = 30.
            const float value =
                static_cast<float>(i * static_cast<double>(valuePerBin) + channel->ScaleMinimum);
            m_picture.Print(withoutLeadingBlanks(shared::FormatValue(value)));
        }
        m_picture.Line(x, height - 550, x, baseline(), traceColour);
        if (m_context.options.VerticalGrid != 0) {
            m_picture.setDrawStyle(DrawStyle::Dot);
            m_picture.Line(x, baseline(), x, kPlotTop, kButtonShadow);
            m_picture.setDrawStyle(DrawStyle::Solid);
        }
        double v = 0;
        const auto bin = static_cast<std::size_t>(i);
        if (total) {
            if (bin >= folder.HistoTotalBins.size()) return false;
            v = 100.0 * binFraction(folder.HistoTotalBins[bin], folder.HistoTotalCount);
        } else {
            // The size is checked for each bin because the bin option and the counts held by the
            // trace can disagree; reading on would run past the counts.
            if (!trace || bin + 1 > trace->Bins.size()) return false;
            v = 100.0 * binFraction(trace->Bins[bin].Count, trace->HistoSampleCount);
        }
        if (seconds) {
            // v is a percentage and the span is in milliseconds, hence the division by 100 x 1000:
            // 25% of 120,000 ms is 30 seconds. For a total, the span is counted once for each
            // outing.
            v = spanMs * v / 100000;
            if (total) v *= TotalOutingCount;
        }
        m_picture.setCurrentX(x);
        m_picture.setCurrentY(150);
        m_picture.Print(platform::Format(v, "0.00"));
    }
    m_picture.setCurrentX(width - 550);
    m_picture.setCurrentY(binCount > 0 ? labelY : 0);
    m_picture.Print(platform::toUtf8(std::string_view(channel->Units.data(), channel->Units.size())));
    // The axis lines come after the loop because bin 0's dotted grid line lies at the same x as
    // the left axis and would otherwise be drawn over it.
    m_picture.Line(kPlotLeft, kPlotTop, kPlotLeft, baseline(), m_context.globals.GraphForeColor);
    m_picture.Line(kPlotLeft, baseline(), width - kPlotRightMargin, baseline(), traceColour);
    m_caption = platform::fetchText(channel->ChannelName) + " - Histogram";
    return true;
}

}  // namespace analysis::histogram
