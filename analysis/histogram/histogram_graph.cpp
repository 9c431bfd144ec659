/*
 * Redraws the histogram window in two passes: each shown trace is first counted into the bins of
 * its own record, then the bars are drawn from those records. The passes share the folder's
 * HistoMaxFraction and ShownTraceCount, so both must be settled before a bar is sized.
 * DrawOneHisto draws one trace's narrow bars beside the others', while DrawHistoTotal adds the
 * stored counts together without reading samples again. Both take their vertical scale from
 * barHeightPerCount.
 */
#include "analysis/histogram/histogram_graph.h"

#include "analysis/histogram/histogram_counts.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "platform/core/cp1252.h"

namespace analysis::histogram {

HistogramGraph::HistogramGraph(plot::PlotContext context, platform::ui::DrawSurface& picture,
                               HistogramCalls calls)
    : m_context(context), m_picture(picture), m_calls(std::move(calls)) {}

bool HistogramGraph::DrawHistograms() {
    core::FolderRecord& folder = m_context.folder();
    m_picture.Cls();
    // CalcHistogram only ever raises this value, so without the reset the automatic scale would
    // keep the tallest bar of an earlier redraw.
    folder.HistoMaxFraction = 0;
    folder.ShownTraceCount = countShownLapChannels(folder);
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [this](const plot::ShownTrace& t) {
        // The samples must be ready before the count: CalcHistogram gives an empty record zero
        // steps, and DrawOneHisto then skips it.
        if (m_calls.getChannelData) m_calls.getChannelData(t.Slot, t.Lap, t.Channel);
        (void)CalcHistogram(m_context, t.Slot, t.Lap, t.Channel);
    });
    if (m_context.options.HistoTotal != 0) {
        DrawHistoTotal();
    } else {
        std::int16_t position = 0;
        plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
            DrawOneHisto(t.Slot, t.Lap, t.Channel, position);
            // The place advances even when DrawOneHisto returned early, so a trace without data
            // leaves a gap and the later ones keep their places.
            ++position;
        });
    }
    if (m_context.options.HistoTimeScale != 0) {
        DrawTimeAxis();
    } else {
        DrawLeftAxis();
    }
    const bool axis = DrawBottomAxis();
    // Cls wiped the cursor line, so its remembered place moves off the plot, also when the bottom
    // axis stopped early. MouseMove passes it on as the old position.
    CursorX = -1000;
    return axis;
}

// With a plot 4000 twips high and 1000 steps, the seconds scale gives 4 twips a count, a fixed 50
// percent gives 8, and an automatic maximum of 0.25 gives 16, so that 250 counts fill the plot.
double barHeightPerCount(const plot::PlotContext& context, double plotHeight, double steps) {
    const core::FolderRecord& folder = context.folder();
    if (context.options.HistoTimeScale != 0) return plotHeight / steps;
    if (context.options.HistoAutoScale == 0)
        return plotHeight / (steps * static_cast<double>(folder.Options.HistoScale) / 100);
    return plotHeight / (steps * static_cast<double>(folder.HistoMaxFraction));
}

void HistogramGraph::DrawOneHisto(std::int16_t outing, std::int16_t lap, std::int16_t channel,
                                  std::int16_t position) {
    const platform::ui::ColorValue colour = plot::GetTraceColor(m_context, outing, lap, channel);
    const core::FolderRecord& folder = m_context.folder();
    const core::LapChannelRecord* record = plot::lapChannelOf(m_context, outing, lap, channel);
    const std::int16_t binCount = folder.Options.HistoBins;
    // Bars without a size (no steps counted, no shown traces) are not drawn.
    if (!record || binCount <= 0 || record->HistoSampleCount <= 0 || folder.ShownTraceCount <= 0) return;
    // On a picture 9050 twips wide, 20 bins get 400 twips each and 4 traces 100 each; position 2
    // in bin 3 starts at 750 + 1200 + 200 = 2150.
    const float binSpace = static_cast<float>(m_picture.Width() - kPlotLeft - kPlotRightMargin) / binCount;
    const float barWidth = binSpace / folder.ShownTraceCount;
    const double perCount = barHeightPerCount(m_context, plotHeight(), record->HistoSampleCount);
    // The + 1 keeps the closing all-zero record from being drawn as a bin.
    for (std::int16_t b = 0; b < binCount && static_cast<std::size_t>(b) + 1 < record->Bins.size(); ++b) {
        const std::int32_t count = record->Bins[static_cast<std::size_t>(b)].Count;
        // When no trace has a value in range, the automatic scale is infinite, and zero times that
        // would be no number.
        if (count == 0) continue;
        const float x = static_cast<float>(kPlotLeft + static_cast<float>(b * binSpace) +
                                           static_cast<float>(position * barWidth));
        const double base = baseline();
        m_picture.Box(x, base, static_cast<double>(x) + barWidth, base - count * perCount, colour, true);
    }
}

void HistogramGraph::DrawHistoTotal() {
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t binCount = folder.Options.HistoBins;
    const std::size_t bins = static_cast<std::size_t>(std::max<int>(binCount, 0));
    // Cleared before the channel lookup, so a failed lookup leaves empty totals rather than old
    // ones.
    folder.HistoTotalBins.assign(bins + 1, 0.0f);
    folder.HistoTotalCount = 0;
    const std::int16_t axis = folder.CurrentChannel;
    const core::ChannelRecord* named = plot::channelOf(m_context, m_context.session.CurrentOuting, axis);
    if (!named) return;
    const std::string name(named->ShortName.data(), named->ShortName.size());
    TotalOutingCount = 0;
    for (const core::OutingRecord& outing : folder.Outings) {
        if (outing.Loaded == 0 || outing.Hidden != 0) continue;
        ++TotalOutingCount;
        if (outing.ChannelCount <= 0) continue;
        // Matched by short name, since the same channel may sit at another index in another
        // outing.
        const std::int16_t channel = plot::FindChannel(outing, name);
        if (channel < 0) continue;
        for (std::int16_t l = 0; l < outing.LapCount && static_cast<std::size_t>(l) < outing.Laps.size();
             ++l) {
            const core::LapRecord& lap = outing.Laps[static_cast<std::size_t>(l)];
            if (lap.Shown == 0 || static_cast<std::size_t>(channel) >= lap.Channels.size()) continue;
            const core::LapChannelRecord& record = lap.Channels[static_cast<std::size_t>(channel)];
            // A lap channel that counted nothing, or not at this bin count, adds nothing.
            if (record.Shown == 0 || record.HistoSampleCount <= 0 || record.Bins.size() < bins) continue;
            for (std::size_t b = 0; b < bins; ++b)
                folder.HistoTotalBins[b] += static_cast<float>(record.Bins[b].Count);
            // Steps add up alongside counts, which weights each lap by its length in steps.
            folder.HistoTotalCount += static_cast<float>(record.HistoSampleCount);
        }
    }
    // Replaces the largest single-trace fraction with the combined one: 500 of 1000 and 100 of
    // 1000 in the same bin make 600 of 2000, so 0.3 instead of 0.5.
    folder.HistoMaxFraction = 0;
    for (std::size_t b = 0; b < bins; ++b) {
        const float f = binFraction(folder.HistoTotalBins[b], folder.HistoTotalCount);
        if (f > folder.HistoMaxFraction) folder.HistoMaxFraction = f;
    }
    if (!(folder.HistoTotalCount > 0)) return;
    const double perCount = barHeightPerCount(m_context, plotHeight(), folder.HistoTotalCount);
    // The bars take the colour of the axis channel's trace in the current lap.
    const core::OutingRecord* current = m_context.currentOuting();
    const platform::ui::ColorValue colour = plot::GetTraceColor(m_context, m_context.session.CurrentOuting,
                                                                current ? current->CurrentLap : 0, axis);
    const float binSpace = static_cast<float>(m_picture.Width() - kPlotLeft - kPlotRightMargin) / binCount;
    for (std::size_t b = 0; b < bins; ++b) {
        const float total = folder.HistoTotalBins[b];
        if (!(total > 0)) continue;
        const float x = static_cast<float>(kPlotLeft + static_cast<float>(static_cast<float>(b) * binSpace));
        const double base = baseline();
        m_picture.Box(x, base, static_cast<double>(x) + binSpace, base - total * perCount, colour, true);
    }
}

const core::LapChannelRecord* HistogramGraph::currentTrace() const {
    const core::OutingRecord* outing = m_context.currentOuting();
    if (!outing) return nullptr;
    return plot::lapChannelOf(m_context, m_context.session.CurrentOuting, outing->CurrentLap,
                              m_context.folder().CurrentChannel);
}

}  // namespace analysis::histogram
