/*
 * Turns the samples of one lap's channel into a pixel polyline and keeps the points between
 * redraws. A full redraw runs beginTraces, then PlotTrace for each trace, then endTraces: the
 * first drops stale samples, the second reuses or recomputes points, the third discards traces
 * that were not marked as used. PlotTrace gets the sample range from traceSpan, which leaves it in
 * public members, adds the scale and tile offset, and compares everything with the cached entry.
 * Points are placed by sample time on the time axis, and through the lap's distance samples on the
 * distance axis.
 */
#include "analysis/plot/trace_graph.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/distance_places.h"
#include "analysis/plot/time_points.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"

namespace analysis::plot {

namespace {

// The step stays 1 up to a count of 2999, which gives 3000 points; from 3000 on it is at least 2.
// Reserving this many once therefore avoids reallocation while points are appended.
constexpr std::size_t kMaxTracePoints = 3001;

// Each number goes through uint16 first, because a negative one would otherwise be sign-extended
// over the neighbouring fields. Outing 1, lap 2, channel 3 gives 0x100020003. beginTraces takes
// the key apart with the same shifts, so the two must change together.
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

// Floor and truncation differ below zero: -0.5 gives -1, so a window starting just before the lap
// is seen as negative by traceSpan.
std::int32_t floorIndex(double position) { return static_cast<std::int32_t>(std::floor(position)); }

}  // namespace

// The surface is held by reference, so it must outlive the graph.
TraceGraph::TraceGraph(XAxisKind axis, PlotContext context, platform::ui::DrawSurface& picture,
                       TraceGraphCalls calls)
    : m_context(context), m_picture(picture), m_axis(axis), m_calls(std::move(calls)) {}

double TraceGraph::plotRight() const { return m_picture.Width() - m_context.globals.GraphRightMargin; }

// Clears every Used mark, so that endTraces can tell which entries PlotTrace reached since. It
// also lets go of samples that are out of date; PlotTrace then finds a different array and
// computes the points again. It has to run before the first PlotTrace of a redraw, since PlotTrace
// compares arrays by address and does not look at SamplesValid.
void TraceGraph::beginTraces() {
    ++m_fullRedraws;
    for (auto& [key, trace] : m_traceCache) {
        trace.Used = false;
        // Samples the lap channel record no longer holds, or is to make again, are let go before
        // new ones are fetched: values made again can then go into the same memory.
        const auto stale = [](const core::LapChannelRecord* record, const core::SampleArray& kept) {
            return !record || record->SamplesValid == core::kFalse || record->Samples.data() != kept.data();
        };
        const core::LapChannelRecord* record = lapChannelOf(m_context, static_cast<std::int16_t>(key >> 32),
                                                            static_cast<std::int16_t>((key >> 16) & 0xFFFF),
                                                            static_cast<std::int16_t>(key & 0xFFFF));
        if (stale(record, trace.Samples)) trace.Samples = core::SampleArray();
        // Only distance traces hold Places. They belong to the outing's distance channel, so they
        // can go stale while the trace's own samples are still good.
        if (!trace.Places.empty()) {
            const core::OutingRecord* outing = m_context.outing(static_cast<std::int16_t>(key >> 32));
            const core::LapChannelRecord* places =
                outing ? lapChannelOf(m_context, static_cast<std::int16_t>(key >> 32),
                                      static_cast<std::int16_t>((key >> 16) & 0xFFFF),
                                      outing->specialChannel(core::ChannelType::Distance))
                       : nullptr;
            if (stale(places, trace.Places)) trace.Places = core::SampleArray();
        }
    }
    m_readOutShown = false;
}

void TraceGraph::endTraces() {
    std::erase_if(m_traceCache, [](const auto& entry) { return !entry.second.Used; });
}

// Works out which samples the window covers, how many twips one unit takes and how far to thin.
// Time example: a rate of 0.125 samples a millisecond, a window of 8000 to 16000 and a longer
// reference lap give first sample 1000, last sample 2125 and a count of 1125; a plot 10000 twips
// wide then has 10 twips a sample. The caller must have ruled out a zero rate and an empty window,
// because both are divisors here.
bool TraceGraph::traceSpan(std::int16_t outing, std::int16_t lap, const core::ChannelRecord& record,
                           const core::LapChannelRecord& lapChannel, double right) {
    core::FolderRecord& folder = m_context.folder();
    const XWindow window = zoomWindowOf(folder, m_axis);
    const float rate = record.SampleRate;
    std::int32_t count = 0;
    if (m_axis == XAxisKind::TimeMs) {
        // The range runs up to 1000 ms past the window but not past the reference lap's time.
        // Points beyond the window are held at the plot's right edge when they are placed.
        auto endTime = static_cast<float>(window.End + 1000);
        const float reference = core::GetReferenceLapTime(folder);
        if (endTime > reference) endTime = reference;
        // The unrounded position is kept beside the floored index, so the part of a sample by
        // which the window starts late is not lost.
        FirstSamplePos = static_cast<float>(static_cast<double>(rate) * window.Start);
        FirstSample = floorIndex(static_cast<double>(rate) * window.Start);
        LastSample = floorIndex(static_cast<double>(endTime) * rate);
        count = LastSample - FirstSample;
        if (count < 0) return false;
        // A window that starts before the lap draws from its first sample.
        if (FirstSample < 0) FirstSample = 0;
        TwipsPerSample = static_cast<float>((right - kPlotLeft) / (window.span() * rate));
    } else {
        // The trace is sampled in time: the window's ends become times through the outing's
        // distance channel.
        const float t0 = core::GetTimeAtDistance(folder, outing, lap, static_cast<float>(window.Start));
        const float t1 = core::GetTimeAtDistance(folder, outing, lap, static_cast<float>(window.End));
        FirstSamplePos = static_cast<float>(static_cast<double>(t0) * rate);
        FirstSample = floorIndex(static_cast<double>(t0) * rate);
        LastSample = floorIndex(static_cast<double>(t1) * rate);
        count = LastSample - FirstSample;
        if (count < 0) return false;
        // On this axis the factor is twips per distance unit, so the sample rate plays no part in
        // it.
        TwipsPerSample = static_cast<float>((right - kPlotLeft) / window.span());
    }
    // The range is cut to the samples that exist only after the count was taken, so the thinning
    // follows the width of the window. The last sample can end up before the first, which gives no
    // points.
    if (LastSample > lapChannel.Samples.upperBound()) LastSample = lapChannel.Samples.upperBound();
    // Halves round to even: 2999 gives 1, 3000 gives 2 (from 1.5), 5000 gives 2 (from 2.5) and
    // 7000 gives 4 (from 3.5).
    SampleStep = count < 2000 ? 1 : static_cast<std::int32_t>(platform::roundHalfEven(count / 2000.0));
    return true;
}

// The checks come first, then the span, scale and tile offset, then the cache comparison, and the
// drawing last. An early return leaves the entry unmarked, so endTraces drops it. The span members
// may already have been changed when a later check returns false.
bool TraceGraph::PlotTrace(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    core::ChannelRecord* record = channelOf(m_context, outing, channel);
    core::LapChannelRecord* lapChannel = lapChannelOf(m_context, outing, lap, channel);
    if (!record || !lapChannel || lapChannel->Samples.empty()) return false;
    const double H = m_picture.Height();
    const double plotHeight = H - kPlotBottomMargin - kPlotTop;
    const double right = plotRight();
    const XWindow window = zoomWindowOf(m_context.folder(), m_axis);
    // No rate, no window width or no plot height: nothing to draw, and nothing to divide by.
    if (!(record->SampleRate > 0) || !(window.End > window.Start) || plotHeight <= 0 ||
        right - kPlotLeft <= 0)
        return false;

    // The colour is set on the surface for each draw and is not among the cached inputs, so a new
    // colour needs no new points.
    m_picture.setForeColor(GetTraceColor(m_context, outing, lap, channel));
    if (!traceSpan(outing, lap, *record, *lapChannel, right)) return false;
    const bool distance = m_axis == XAxisKind::Distance;
    const auto height = static_cast<std::int32_t>(platform::roundHalfEven(plotHeight));
    ValueFactor = AutoScaleChannel(m_context, outing, channel, height, true, distance);
    const auto offset = GetTileOffset(m_context, outing, lap, channel, height);
    if (!offset) return false;

    TracePoints placing;
    if (distance) {
        const core::OutingRecord* outingRecord = m_context.outing(outing);
        const std::int16_t d = outingRecord->specialChannel(core::ChannelType::Distance);
        const core::ChannelRecord* distanceRecord = channelOf(m_context, outing, d);
        const core::LapChannelRecord* places = lapChannelOf(m_context, outing, lap, d);
        // An outing without a distance channel draws nothing for its traces.
        if (!distanceRecord || !places || places->Samples.empty()) return false;
        // The distance samples and the lap's starting distance become part of the cached inputs: a
        // change in either moves the points along x even when the trace's own values stay the
        // same.
        placing.Places = places->Samples;
        placing.PlaceOrigin = m_context.outing(outing)->Laps[static_cast<std::size_t>(lap)].BeaconDistance;
        placing.PlaceRate = distanceRecord->SampleRate;
        placing.WindowStart = window.Start;
    }
    const double bottom = H - kPlotBottomMargin - *offset;
    // Tiled traces are held above the bottom of their own tile, the others above the bottom of the
    // whole plot.
    const double baseline = platform::roundHalfEven(m_context.tiled() ? bottom : H - kPlotBottomMargin);
    const float scaleMinimum = distance ? record->DistanceScaleMinimum : record->TimeScaleMinimum;
    TracePoints& trace = m_traceCache[traceKey(outing, lap, channel)];
    trace.Used = true;
    // Arrays are compared by address and size, not by content, which keeps the test cheap for long
    // laps. Any new input that affects the points must be added here, to the assignments below and
    // to TracePoints, or old points would be drawn again.
    const bool same =
        trace.Samples.data() == lapChannel->Samples.data() &&
        trace.Samples.size() == lapChannel->Samples.size() && trace.Places.data() == placing.Places.data() &&
        trace.Places.size() == placing.Places.size() && trace.PlaceOrigin == placing.PlaceOrigin &&
        trace.PlaceRate == placing.PlaceRate && trace.WindowStart == placing.WindowStart &&
        trace.First == FirstSample && trace.Last == LastSample && trace.Step == SampleStep &&
        trace.FirstPos == FirstSamplePos && trace.PerSample == TwipsPerSample &&
        trace.Factor == ValueFactor && trace.ScaleMinimum == scaleMinimum && trace.Bottom == bottom &&
        trace.Baseline == baseline && trace.Right == right;
    // The inputs are stored before the points are computed, because both compute methods read them
    // from the entry. Clearing keeps the vector's capacity for the next round.
    if (!same) {
        trace.Samples = lapChannel->Samples;
        trace.Places = std::move(placing.Places);
        trace.PlaceOrigin = placing.PlaceOrigin;
        trace.PlaceRate = placing.PlaceRate;
        trace.WindowStart = placing.WindowStart;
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
        trace.Points.clear();
        trace.Points.reserve(kMaxTracePoints);
        if (distance) {
            // A trace that fails half way is not drawn at all.
            if (!computeDistancePoints(trace, record->SampleRate)) trace.Points.clear();
        } else {
            computeTimePoints(trace);
        }
    }
    // A failed distance trace keeps its inputs with an empty point list, so an unchanged redraw
    // ends here without trying again.
    if (distance && trace.Points.empty()) return false;
    m_picture.Polyline(trace.Points);
    return true;
}

// Larger values lie higher, as y grows downwards. With Bottom 5000, ScaleMinimum 10 and Factor 20,
// a sample of 60 lands at 5000 - 50 * 20 = 4000. The index is not checked here, so the caller must
// keep it within the samples.
inline TraceGraph::PlotPlace TraceGraph::placeInPlot(const TracePoints& trace, float x, std::int64_t i) {
    auto y = static_cast<float>(
        trace.Bottom - (static_cast<double>(trace.Samples.data()[i]) - trace.ScaleMinimum) * trace.Factor);
    KeepInsidePlot(x, y, trace.Baseline, trace.Right);
    return {x, y};
}

void TraceGraph::computeTimePoints(TracePoints& trace) {
    // One point a step from First to Last: a first redraw computes some 2,000 of them for
    // each trace.
    const std::int64_t count =
        trace.Last < trace.First ? 0 : (static_cast<std::int64_t>(trace.Last) - trace.First) / trace.Step + 1;
    // The count includes both ends: First 0, Last 10 and Step 3 give 10 / 3 + 1 = 4 points, for
    // samples 0, 3, 6 and 9. The output pointer is taken after the resize, which may move the
    // storage.
    const std::size_t at = trace.Points.size();
    trace.Points.resize(at + static_cast<std::size_t>(count));
    const TimePlacing placing{trace.First,        trace.Step,      static_cast<std::int32_t>(count),
                              trace.FirstPos,     trace.PerSample, trace.Factor,
                              trace.ScaleMinimum, trace.Bottom,    trace.Baseline,
                              trace.Right};
    PlaceTimePoints(trace.Samples.data(), placing, trace.Points.data() + at);
}

// Asks the placer for the distance of each thinned sample and scales it from the window's start:
// with a start of 200, PerSample 4 and a distance of 250, the point lies 200 twips right of
// kPlotLeft. False makes PlotTrace throw away the points collected so far.
bool TraceGraph::computeDistancePoints(TracePoints& trace, float traceRate) {
    DistancePlacer placer(trace.Places.view(), trace.PlaceOrigin, trace.PlaceRate, traceRate,
                          static_cast<float>(trace.WindowStart), TailStep::Grow);
    const auto start = static_cast<float>(trace.WindowStart);
    for (std::int64_t i = trace.First; i <= trace.Last; i += trace.Step) {
        // Where the distance samples end, the points so far are drawn.
        const std::optional<float> x = placer.placeOf(i);
        if (!x) break;
        const auto X = static_cast<float>(kPlotLeft + static_cast<double>(trace.PerSample) * (*x - start));
        const PlotPlace place = placeInPlot(trace, X, i);
        // A place that is not a number has no pixel: the trace fails.
        if (std::isnan(place.X) || std::isnan(place.Y)) return false;
        trace.Points.push_back({toPixel(place.X), toPixel(place.Y)});
    }
    // A missing place ends the loop in either case; failed() separates a trace that broke from one
    // whose distance samples simply ran out.
    return !placer.failed();
}

// The list of labelled tiles fills only with automatic tiles in a tiled view. Otherwise it stays
// as it was, and the axis is drawn for each trace passed in.
void TraceGraph::labelTraceTile(const ShownTrace& trace, std::vector<std::int16_t>& tilesLabelled) {
    if (std::find(tilesLabelled.begin(), tilesLabelled.end(), trace.Record.TileNumber) ==
        tilesLabelled.end()) {
        if (m_context.tiled() && m_context.autoTiles()) tilesLabelled.push_back(trace.Record.TileNumber);
        DrawTraceTileAxis(m_context, trace.Slot, trace.Lap, trace.Channel, m_picture,
                          m_axis == XAxisKind::Distance);
    }
    // A negative tile number turns into a huge unsigned index, so this one comparison rejects it
    // as well.
    const auto heading = static_cast<std::size_t>(trace.Record.TileNumber);
    if (heading >= m_numerics.TileHeadings.size()) return;
    const core::ChannelRecord& channel = trace.Outing.Channels[static_cast<std::size_t>(trace.Channel)];
    // Name and units are fixed fields of 32 and 16 characters, so their lengths are given and
    // trailing blanks are cut, as in "Speed (km/h)".
    m_numerics.TileHeadings[heading] =
        std::string(platform::trimRight(platform::toUtf8({channel.ChannelName.data(), 32}))) + " (" +
        std::string(platform::trimRight(platform::toUtf8({channel.Units.data(), 16}))) + ")";
}

// Draws a cross of 380 twips with a circle of radius 100, then stores the axis position and value
// it stands for. The height comes from the cursor's value, the x from the last mouse position,
// held at the plot's left edge.
void TraceGraph::DrawDatumPoint() {
    if (m_context.globals.MeasureCursor == 0) return;
    core::FolderRecord& folder = m_context.folder();
    const double H = m_picture.Height();
    DatumY = static_cast<std::int16_t>(
        m_axis == XAxisKind::Distance
            ? GetDistanceGraphY(m_context, H, folder.CurrentChannel, folder.CursorValue)
            : GetTimeGraphY(m_context, H, folder.CurrentChannel, folder.CursorValue));
    DatumX = static_cast<std::int16_t>(platform::roundHalfEven(LastMouseX));
    if (DatumX < kPlotLeft) DatumX = kPlotLeft;
    m_picture.Line(DatumX - 190, DatumY, DatumX + 190, DatumY, platform::ui::kBlack);
    m_picture.Line(DatumX, DatumY - 190, DatumX, DatumY + 190, platform::ui::kBlack);
    m_picture.Circle(DatumX, DatumY, 100, platform::ui::kBlack);
    DatumPointX = cursorPositionOf(folder, m_axis);
    DatumPointValue = folder.CursorValue;
}

}  // namespace analysis::plot
