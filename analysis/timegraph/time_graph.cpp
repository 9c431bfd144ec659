/*
 * Redraws the time graph: clears the picture, plots the shown traces with their scales and events,
 * then draws the axes, titles and datum point. DrawLineGraphs sets the order. For each trace it
 * gets the channel data first, then DoTimePlot draws the line and, when events are switched on,
 * hands over to DoEventPlot for bars and labels. DoEventPlot takes no sample window as an
 * argument: it reads the inherited FirstSample, LastSample, SampleStep and x scale, so it belongs
 * directly after the line of its own trace.
 */
#include "analysis/timegraph/time_graph.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/range_statistics.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::timegraph {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

// A sample that is not a number fails every comparison but the inequality, so of these codes only
// 8 opens on it.
bool conditionOpens(int code, float s, float limit) {
    switch (code) {
    case 1:
    case 16: return s > limit;
    case 2:
    case 32: return s < limit;
    case 4: return s == limit;
    case 8: return s != limit;
    default: return false;
    }
}

// For codes 1, 2, 16 and 32 this is not the exact opposite of conditionOpens: a sample equal to
// the limit neither opens nor closes a bar. With code 1 and limit 5, the samples 4, 6, 5, 4 open
// at 6, hold at 5 and close at the last 4.
bool conditionCloses(int code, float s, float limit) {
    switch (code) {
    case 1:
    case 16: return s < limit;
    case 2:
    case 32: return s > limit;
    case 4: return s != limit;
    case 8: return s == limit;
    default: return false;
    }
}

}  // namespace

TimeGraph::TimeGraph(plot::PlotContext context, platform::ui::DrawSurface& picture, TimeGraphCalls calls)
    : TraceGraph(plot::XAxisKind::TimeMs, context, picture, std::move(calls)) {}

void TimeGraph::DrawLineGraphs() {
    beginTraces();
    m_picture.setBackColor(m_context.globals.GraphBackColor);
    m_picture.Cls();
    LoadDataLabels();
    core::FolderRecord& folder = m_context.folder();
    std::vector<std::int16_t>& tilesLabelled = m_tilesLabelled;
    tilesLabelled.clear();
    plot::NumericsPanel& numerics = numericsPanel();
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        const std::int16_t o = trace.Slot;
        const std::int16_t l = trace.Lap;
        const std::int16_t c = trace.Channel;
        core::GetChannelData(folder, o, l, c);
        DoTimePlot(o, l, c);
        const auto heading = static_cast<std::size_t>(trace.Record.TileNumber);
        // A tile shared by the laps and outings of one channel carries the scale of its first
        // trace only: the others' labels would be printed over it.
        if (std::find(tilesLabelled.begin(), tilesLabelled.end(), trace.Record.TileNumber) ==
            tilesLabelled.end()) {
            // Outside automatic tiling the list stays empty, so the search above never finds a
            // tile and each trace draws its own scale.
            if (m_context.tiled() && m_context.autoTiles()) tilesLabelled.push_back(trace.Record.TileNumber);
            plot::DrawTraceTileAxis(m_context, o, l, c, m_picture, false);
        }
        // A negative tile number becomes a huge unsigned value in the cast and fails this test, so
        // it writes no heading. When traces share a tile, the last one drawn sets the text.
        if (heading < numerics.TileHeadings.size()) {
            const core::ChannelRecord& channel = trace.Outing.Channels[static_cast<std::size_t>(c)];
            // Written over in place: the heading keeps its storage from one redraw to the next.
            std::string& text = numerics.TileHeadings[heading];
            text.assign(platform::trimRight(platform::Utf8Field(channel.ChannelName).view()));
            text.append(" (");
            text.append(platform::trimRight(platform::Utf8Field(channel.Units).view()));
            text.append(")");
        }
    });
    endTraces();
    DrawTimeAxis();
    plot::DrawGraphTitles(m_context, m_picture, plot::GraphKind::Time, titlesToFill());
    if (!m_context.tiled()) plot::DrawValueAxis(m_context, m_picture, false);
    DrawDatumPoint();
    LastCursorX = -1000;
    LastCursorY = -1000;
}

void TimeGraph::DoTimePlot(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    // Events are drawn only for a trace whose line was plotted.
    if (!PlotTrace(outing, lap, channel)) return;
    const core::ChannelRecord* record = plot::channelOf(m_context, outing, channel);
    if (m_context.options.EventMarkers != 0 && record->EventFlag != 0) DoEventPlot(outing, lap, channel);
}

void TimeGraph::DoEventPlot(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    core::ChannelRecord* record = plot::channelOf(m_context, outing, channel);
    core::LapChannelRecord* lapChannel = plot::lapChannelOf(m_context, outing, lap, channel);
    if (!record || !lapChannel) return;
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double right = W - m_context.globals.GraphRightMargin;
    const auto xOf = [this](double k) {
        return (k - FirstSamplePos) * static_cast<double>(TwipsPerSample) + kPlotLeft;
    };
    // Each event index has its own row, 80 units above the one before. Bars are 45 high, which
    // leaves a gap of 35: index 2 starts 360 above the bottom of the plot.
    const double y = platform::roundHalfEven(H - kPlotBottomMargin - 200 - 80.0 * lapChannel->EventIndex);
    // The low byte holds the comparison, and the bits 256 and 512 ask for the minimum and maximum
    // labels. A condition of 257 thus means code 1 with a minimum label.
    const int code = record->EventCondition & 0xFF;
    // Codes 16 and 32 ignore the stored limit and split at 0.5, so a channel of zeros and ones
    // reads as on or off.
    const float limit = code == 16 || code == 32 ? 0.5f : record->EventLimit;
    const std::int32_t colourIndex = lapChannel->ColourIndex;
    if (colourIndex < 0 || colourIndex >= static_cast<std::int32_t>(m_context.palette.size())) return;
    const platform::ui::ColorValue colour = m_context.palette[static_cast<std::size_t>(colourIndex)];
    const bool known = code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
    // An unknown code or a window outside the samples skips only the bars; the labels further down
    // can still be drawn.
    if (known && FirstSample <= LastSample && LastSample <= lapChannel->Samples.upperBound() &&
        FirstSample >= 0) {
        bool open = false;
        double startX = 0;
        std::int64_t k = FirstSample;
        // Only every SampleStep-th sample is tested, so an event lying wholly between two tested
        // samples gets no bar. k is declared outside the loop because a bar still open at the end
        // needs it.
        for (; k <= LastSample; k += SampleStep) {
            const float s = lapChannel->Samples[static_cast<std::size_t>(k)];
            if (!open) {
                if (conditionOpens(code, s, limit)) {
                    open = true;
                    startX = platform::roundHalfEven(xOf(static_cast<double>(k)));
                }
            } else if (conditionCloses(code, s, limit)) {
                m_picture.Box(startX, y, xOf(static_cast<double>(k)), y + 45, colour, true);
                open = false;
            }
        }
        // k now lies one step past the last sample tested: a window of 0 to 10 with a step of 4
        // tests 0, 4 and 8 and leaves 12. The bar runs to that place, cut off at the right margin.
        if (open) {
            double endX = xOf(static_cast<double>(k));
            if (endX > right) endX = right;
            m_picture.Box(startX, y, endX, y + 45, colour, true);
        }
    }
    // The labels place the extremes of this trace's own window on its own outing's scale.
    const bool minimumLabel = (record->EventCondition & 256) != 0;
    const bool maximumLabel = (record->EventCondition & 512) != 0;
    if (!minimumLabel && !maximumLabel) return;
    // This must come before the statistics are read: they are kept in the lap's channel record and
    // have to match the current time window.
    core::CalcTimeRangeStatistics(m_context.folder(), outing, lap, channel);
    const core::RangeStatistics& statistics = lapChannel->TimeStatistics;
    if (statistics.Empty != 0) return;
    // A label starting within 50 units of the right edge, or beyond it, moves 400 to the left to
    // leave room for its text.
    const auto labelX = [&](std::int32_t index) {
        double x = xOf(index);
        if (x >= right - 50) x -= 400;
        return x;
    };
    if (minimumLabel) {
        m_picture.setCurrentX(labelX(statistics.MinimumIndex));
        m_picture.setCurrentY(plot::GetTimeGraphYOf(m_context, H, outing, lap, channel, statistics.Minimum) +
                              20);
        m_picture.Print(shared::FormatValue(statistics.Minimum));
    }
    if (maximumLabel) {
        m_picture.setCurrentX(labelX(statistics.MaximumIndex));
        m_picture.setCurrentY(plot::GetTimeGraphYOf(m_context, H, outing, lap, channel, statistics.Maximum) -
                              m_picture.TextHeight("0"));
        m_picture.Print(shared::FormatValue(statistics.Maximum));
    }
}

}  // namespace analysis::timegraph
