#include "analysis/timegraph/time_graph.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/range_statistics.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"
#include "shared/format_helpers.h"

namespace analysis::timegraph {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

constexpr std::size_t kMaxTracePoints = 3001;

std::uint64_t traceKey(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(outing)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(lap)) << 16) |
           static_cast<std::uint16_t>(channel);
}

// A twip position as a pixel of the device: rounded, then divided by the twips a pixel,
// truncated towards zero.
std::int32_t toPixel(double twips) {
    return static_cast<std::int32_t>(platform::roundHalfEven(twips)) / platform::ui::kTwipsPerPixel;
}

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
    : m_context(context), m_picture(picture), m_calls(std::move(calls)) {}

double TimeGraph::plotRight() const { return m_picture.Width() - m_context.globals.GraphRightMargin; }

void TimeGraph::DrawLineGraphs() {
    for (auto& [key, trace] : m_traceCache) {
        trace.Used = false;
        // Samples the lap channel record no longer holds are let go before new ones are fetched.
        const core::LapChannelRecord* record = plot::lapChannelOf(
            m_context, static_cast<std::int16_t>(key >> 32), static_cast<std::int16_t>((key >> 16) & 0xFFFF),
            static_cast<std::int16_t>(key & 0xFFFF));
        if (!record || record->Samples.data() != trace.Samples.data()) trace.Samples = core::SampleArray();
    }
    m_readOutShown = false;
    m_picture.setBackColor(m_context.globals.GraphBackColor);
    m_picture.Cls();
    LoadDataLabels();
    core::FolderRecord& folder = m_context.folder();
    std::vector<std::int16_t> tilesLabelled;
    for (std::int16_t o = 0; o < core::kOutingSlots; ++o) {
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(o)];
        if (outing.Loaded == 0 || outing.Hidden != 0) continue;
        for (std::int16_t l = 0; l < outing.LapCount; ++l) {
            core::LapRecord* lap = core::lapAt(outing, l);
            if (!lap) break;
            if (lap->Shown == 0) continue;
            for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                core::LapChannelRecord* record = core::lapChannelAt(outing, l, c);
                if (!record) break;
                if (record->Shown == 0) continue;
                core::GetChannelData(folder, o, l, c);
                DoTimePlot(o, l, c);
                const auto heading = static_cast<std::size_t>(record->TileNumber);
                // A tile shared by the laps and outings of one channel carries the scale of its
                // first trace only: the others' labels would be printed over it.
                if (std::find(tilesLabelled.begin(), tilesLabelled.end(), record->TileNumber) ==
                    tilesLabelled.end()) {
                    if (m_context.tiled() && m_context.autoTiles())
                        tilesLabelled.push_back(record->TileNumber);
                    plot::DrawTraceTileAxis(m_context, o, l, c, m_picture, false);
                }
                if (heading < m_numerics.TileHeadings.size()) {
                    const core::ChannelRecord& channel = outing.Channels[static_cast<std::size_t>(c)];
                    m_numerics.TileHeadings[heading] =
                        std::string(platform::trimRight(platform::toUtf8({channel.ChannelName.data(), 32}))) +
                        " (" +
                        std::string(platform::trimRight(platform::toUtf8({channel.Units.data(), 16}))) + ")";
                }
            }
        }
    }
    std::erase_if(m_traceCache, [](const auto& entry) { return !entry.second.Used; });
    DrawTimeAxis();
    m_titles = plot::DrawGraphTitles(m_context, m_picture, plot::GraphKind::Time);
    if (!m_context.tiled()) plot::DrawValueAxis(m_context, m_picture, false);
    DrawDatumPoint();
    LastCursorX = -1000;
    LastCursorY = -1000;
}

void TimeGraph::DoTimePlot(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    core::ChannelRecord* record = plot::channelOf(m_context, outing, channel);
    core::LapChannelRecord* lapChannel = plot::lapChannelOf(m_context, outing, lap, channel);
    if (!record || !lapChannel || lapChannel->Samples.empty()) return;
    const core::FolderRecord& folder = m_context.folder();
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double plotHeight = H - kPlotBottomMargin - kPlotTop;
    const float rate = record->SampleRate;
    const std::int32_t zoomStart = folder.TimeZoomRange.Start;
    const std::int32_t zoomEnd = folder.TimeZoomRange.End;
    // No rate, no window width or no plot height: nothing to draw, and nothing to divide by.
    if (!(rate > 0) || zoomEnd <= zoomStart || plotHeight <= 0 || plotRight() - kPlotLeft <= 0) return;

    m_picture.setForeColor(plot::GetTraceColor(m_context, outing, lap, channel));
    auto endTime = static_cast<float>(zoomEnd + 1000);
    const float reference = core::GetReferenceLapTime(folder);
    if (endTime > reference) endTime = reference;
    FirstSamplePos = static_cast<float>(static_cast<double>(rate) * zoomStart);
    FirstSample = static_cast<std::int32_t>(std::floor(static_cast<double>(rate) * zoomStart));
    LastSample = static_cast<std::int32_t>(std::floor(static_cast<double>(endTime) * rate));
    const std::int32_t count = LastSample - FirstSample;
    if (count < 0) return;
    // A window that starts before the lap draws from its first sample.
    if (FirstSample < 0) FirstSample = 0;
    if (LastSample > lapChannel->Samples.upperBound()) LastSample = lapChannel->Samples.upperBound();
    SampleStep = count < 2000 ? 1 : static_cast<std::int32_t>(platform::roundHalfEven(count / 2000.0));
    TwipsPerSample = static_cast<float>((W - kPlotLeft - m_context.globals.GraphRightMargin) /
                                        (static_cast<double>(zoomEnd - zoomStart) * rate));
    ValueFactor =
        plot::AutoScaleChannel(m_context, outing, channel,
                               static_cast<std::int32_t>(platform::roundHalfEven(plotHeight)), true, false);
    const auto offset = plot::GetTileOffset(m_context, outing, lap, channel,
                                            static_cast<std::int32_t>(platform::roundHalfEven(plotHeight)));
    if (!offset) return;
    const double bottom = H - kPlotBottomMargin - *offset;
    const double baseline = platform::roundHalfEven(m_context.tiled() ? bottom : H - kPlotBottomMargin);
    const double right = plotRight();
    const float scaleMinimum = record->TimeScaleMinimum;
    TracePoints& trace = m_traceCache[traceKey(outing, lap, channel)];
    trace.Used = true;
    const bool same = trace.Samples.data() == lapChannel->Samples.data() &&
                      trace.Samples.size() == lapChannel->Samples.size() && trace.First == FirstSample &&
                      trace.Last == LastSample && trace.Step == SampleStep &&
                      trace.FirstPos == FirstSamplePos && trace.PerSample == TwipsPerSample &&
                      trace.Factor == ValueFactor && trace.ScaleMinimum == scaleMinimum &&
                      trace.Bottom == bottom && trace.Baseline == baseline && trace.Right == right;
    if (!same) {
        trace.Samples = lapChannel->Samples;
        trace.First = FirstSample;
        trace.Last = LastSample;
        trace.Step = SampleStep;
        trace.FirstPos = FirstSamplePos;
        trace.PerSample = TwipsPerSample;
        trace.Factor = ValueFactor;
        trace.ScaleMinimum = scaleMinimum;
        trace.Bottom = bottom;
        trace.Baseline = baseline;
        trace.Right = right;
        const float* samples = trace.Samples.data();
        std::vector<platform::ui::PixelPoint>& points = trace.Points;
        points.clear();
        points.reserve(kMaxTracePoints);
        for (std::int64_t i = FirstSample; i <= LastSample; i += SampleStep) {
            auto x =
                static_cast<float>((static_cast<double>(i) - FirstSamplePos) * TwipsPerSample + kPlotLeft);
            auto y =
                static_cast<float>(bottom - (static_cast<double>(samples[i]) - scaleMinimum) * ValueFactor);
            if (y > baseline) y = static_cast<float>(baseline);
            if (y < kPlotTop) y = kPlotTop;
            if (x > right) x = static_cast<float>(right);
            if (x < kPlotLeft) x = kPlotLeft;
            points.push_back({toPixel(x), toPixel(y)});
        }
    }
    m_picture.Polyline(trace.Points);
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
    const double y = platform::roundHalfEven(H - kPlotBottomMargin - 200 - 80.0 * lapChannel->EventIndex);
    const int code = record->EventCondition & 0xFF;
    const float limit = code == 16 || code == 32 ? 0.5f : record->EventLimit;
    const std::int32_t colourIndex = lapChannel->ColourIndex;
    if (colourIndex < 0 || colourIndex >= static_cast<std::int32_t>(m_context.palette.size())) return;
    const platform::ui::ColorValue colour = m_context.palette[static_cast<std::size_t>(colourIndex)];
    const bool known = code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
    if (known && FirstSample <= LastSample && LastSample <= lapChannel->Samples.upperBound() &&
        FirstSample >= 0) {
        bool open = false;
        double startX = 0;
        std::int64_t k = FirstSample;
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
    core::CalcTimeRangeStatistics(m_context.folder(), outing, lap, channel);
    const core::RangeStatistics& statistics = lapChannel->TimeStatistics;
    if (statistics.Empty != 0) return;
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

void TimeGraph::DrawDatumPoint() {
    if (m_context.globals.MeasureCursor == 0) return;
    core::FolderRecord& folder = m_context.folder();
    DatumY = static_cast<std::int16_t>(
        plot::GetTimeGraphY(m_context, m_picture.Height(), folder.CurrentChannel, folder.CursorValue));
    DatumX = static_cast<std::int16_t>(platform::roundHalfEven(LastMouseX));
    if (DatumX < kPlotLeft) DatumX = kPlotLeft;
    m_picture.Line(DatumX - 190, DatumY, DatumX + 190, DatumY, platform::ui::kBlack);
    m_picture.Line(DatumX, DatumY - 190, DatumX, DatumY + 190, platform::ui::kBlack);
    m_picture.Circle(DatumX, DatumY, 100, platform::ui::kBlack);
    DatumPointTime = folder.CursorTime;
    DatumPointValue = folder.CursorValue;
}

}  // namespace analysis::timegraph
