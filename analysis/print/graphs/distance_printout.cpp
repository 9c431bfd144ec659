/*
 * Turns the folder's distance zoom into one printed page, traces first, then axes, markers, header
 * and inset. PrintDistanceGraph sets the pen width and walks the shown traces; for each,
 * PrintDistancePlot converts the zoom distances to times, the times to sample numbers, and the
 * samples back to distances for their x. The trace, axis and marker functions each take their
 * frame from the same options and page, so their drawings line up. The page's pen is shared state,
 * so a change of line style has to be undone before the next step draws.
 */
#include "analysis/print/graphs/distance_printout.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/distance/corner_marks.h"
#include "analysis/distance/distance_axis.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/distance_places.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/print/graphs/channel_axes.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/tile_axis.h"
#include "analysis/print/graphs/track_inset.h"
#include "analysis/print/graphs/value_axis.h"

namespace analysis::print::graphs {

using platform::ui::DrawStyle;
using platform::ui::kBlack;

namespace {

// The outing's distance channel as the printout keeps it: 65535 for none.
std::uint16_t printoutDistanceChannelOf(const core::OutingRecord& outing) {
    // As an unsigned 16-bit number, -1 becomes 65535, which equals kNoDistanceChannel.
    return static_cast<std::uint16_t>(outing.specialChannel(core::ChannelType::Distance));
}

}  // namespace

bool PrintDistancePlot(const plot::PlotContext& context, platform::ui::DrawSurface& page, std::int16_t outing,
                       std::int16_t lap, std::int16_t channel, std::uint16_t distanceChannel) {
    core::FolderRecord& folder = context.folder();
    const ColorValue colour = plot::GetTraceColor(context, outing, lap, channel);
    const float zoomStart = folder.DistanceZoomRange.Start;
    const float zoomEnd = folder.DistanceZoomRange.End;
    const float startTime = core::GetTimeAtDistance(folder, outing, lap, zoomStart);
    const float endTime = core::GetTimeAtDistance(folder, outing, lap, zoomEnd);
    if (distanceChannel == kNoDistanceChannel) return false;
    const auto d = static_cast<std::int16_t>(distanceChannel);
    const core::ChannelRecord* record = plot::channelOf(context, outing, channel);
    const core::ChannelRecord* distanceRecord = plot::channelOf(context, outing, d);
    const core::LapChannelRecord* values = plot::lapChannelOf(context, outing, lap, channel);
    const core::LapChannelRecord* places = plot::lapChannelOf(context, outing, lap, d);
    core::OutingRecord* outingRecord = context.outing(outing);
    const core::LapRecord* lapRecord = outingRecord ? core::lapAt(*outingRecord, lap) : nullptr;
    // A trace whose samples were never made ready is not printed.
    if (!record || !distanceRecord || !values || !places || !lapRecord || values->Samples.empty() ||
        places->Samples.empty())
        return false;
    const float rate = record->SampleRate;
    if (!(rate > 0) || !(distanceRecord->SampleRate > 0)) return false;

    // Time multiplied by the sample rate gives the sample number, rounded down: at a rate of 0.1,
    // the times 2,505 and 7,540 give samples 250 and 754.
    const auto firstSample = static_cast<std::int64_t>(std::floor(static_cast<double>(startTime) * rate));
    std::int64_t lastSample = static_cast<std::int64_t>(std::floor(static_cast<double>(endTime) * rate));
    // The count is taken before the end is cut to the samples present, so the step depends on the
    // zoomed range: a zoom over 6,000 samples prints every third one even if the trace holds only
    // 4,000.
    const std::int64_t count = lastSample - firstSample;
    if (lastSample > values->Samples.upperBound()) lastSample = values->Samples.upperBound();
    const std::int32_t step = printedTraceStep(count);

    const PrintFrame frame = printFrameOf(context.options, page);
    // A zoom without width has no horizontal scale: nothing is printed.
    if (!(zoomEnd > zoomStart)) return false;
    // Twips per unit of distance: a plotting width of 13,150 and a zoom from 0 to 2,630 give 5, so
    // a place of 1,000 lands 5,000 twips right of the left margin.
    const double horizontalScale = frame.plotWidth() / (static_cast<double>(zoomEnd) - zoomStart);
    const std::int32_t usableHeight = roundTwips(frame.plotHeight());
    const float factor = plot::AutoScaleChannel(context, outing, channel, usableHeight, true, true);
    const std::optional<std::int32_t> tile = plot::GetTileOffset(context, outing, lap, channel, usableHeight);
    if (!tile) return false;
    const float minimum = record->DistanceScaleMinimum;

    plot::DistancePlacer placer(places->Samples.view(), lapRecord->BeaconDistance, distanceRecord->SampleRate,
                                rate, zoomStart, plot::TailStep::Hold);
    const float* V = values->Samples.data();
    const double bottom = frame.plotBottom();
    PrintedTrace trace(page, colour);
    for (std::int64_t i = firstSample; i <= lastSample; i += step) {
        const std::optional<float> placed = placer.placeOf(i);
        // The distance samples ran out: the trace ends here.
        if (!placed) return !placer.failed();
        double x = frame.Left + (static_cast<double>(*placed) - zoomStart) * horizontalScale;
        // y grows downwards, so the height above the scale's minimum is subtracted: with the
        // bottom at 8,000, a tile offset of 0, a minimum of 100 and a factor of 150, the value 110
        // stands at 6,500.
        const double y0 = bottom - *tile - static_cast<double>(V[i] - minimum) * factor;
        // A place no 32-bit whole number holds ends the trace.
        if (!(std::fabs(y0) < 2147483647.0) || std::isnan(x)) return false;
        // Rounding converts to a 32-bit integer, which is undefined for a value that does not fit,
        // so the range test above must come first.
        double y = roundTwips(y0);
        if (y > bottom) y = bottom;
        if (y < frame.Top) y = frame.Top;
        if (x > frame.plotRight()) x = frame.plotRight();
        trace.to(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}

void PrintDistanceAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const PrintFrame frame = printFrameOf(context.options, page);
    const core::OutingRecord* reference = context.outing(folder.ReferenceOuting);
    distance::drawDistanceAxis(page, {frame.Left, frame.plotRight(), frame.plotBottom(), kBlack},
                               folder.DistanceZoomRange.Start, folder.DistanceZoomRange.End,
                               reference && (reference->UnitsFlag & 1) != 0);
}

// Collects the zoom, the plot edges and the lap starts into one frame, lets cornerMarks work out
// the positions, and then only draws what comes back. The lap starts come from the reference
// outing, so without one nothing is drawn.
void PrintDistanceMarkers(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const core::OutingRecord* reference = context.outing(folder.ReferenceOuting);
    if (!reference) return;
    const PrintFrame frame = printFrameOf(context.options, page);
    distance::CornerFrame marksFrame;
    marksFrame.ZoomStart = folder.DistanceZoomRange.Start;
    marksFrame.ZoomEnd = folder.DistanceZoomRange.End;
    marksFrame.PlotLeft = frame.Left;
    marksFrame.PlotRight = frame.plotRight();
    marksFrame.LapStarts.reserve(reference->Laps.size());
    for (const core::LapRecord& lap : reference->Laps) marksFrame.LapStarts.push_back(lap.BeaconDistance);
    marksFrame.ReferenceLap = folder.ReferenceLap;
    marksFrame.LapsDisplayed = folder.LapsDisplayed;
    marksFrame.LapCount = reference->LapCount;
    // On paper the turns repeat over a whole outing too.
    marksFrame.CornersOverWholeOuting = true;
    // Otherwise Corners stays as it was constructed, but cornerMarks still runs, because the lap
    // lines do not depend on a track.
    if (context.session.Track.Loaded != 0 && context.options.TurnMarkerOn != 0)
        marksFrame.Corners = distance::trackCornerBoundaries(context.session.Track);
    const distance::CornerMarks marks = distance::cornerMarks(marksFrame);

    const double top = frame.Top;
    const double bottom = frame.plotBottom();
    page.setForeColor(kBlack);
    for (const distance::CornerBar& bar : marks.Bars) {
        page.Box(bar.X0, top, bar.X1, top + 65, kBlack, true);
        page.setDrawStyle(DrawStyle::Dot);
        page.setDrawWidth(1);
        page.Line(bar.X0, bottom, bar.X0, top, kBlack);
        page.Line(bar.X1, bottom, bar.X1, top, kBlack);
        // The pen goes back to solid and normal width inside the loop because the next box, the
        // band lines and the separators below set no pen of their own.
        page.setDrawStyle(DrawStyle::Solid);
        page.setDrawWidth(kPrintLineWidth);
        const std::string number = std::to_string(bar.Number);
        printAt(page, (bar.X0 + bar.X1) / 2 - page.TextWidth(number) / 2, top + 75, number);
    }
    if (marks.Band) {
        page.Line(frame.Left, top, frame.plotRight(), top, kBlack);
        page.Line(frame.Left, top + 65, frame.plotRight(), top + 65, kBlack);
    }
    for (const std::int32_t x : marks.Separators) page.Line(x, bottom, x, top, kBlack);
}

void PrintDistanceGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    page.setDrawWidth(kPrintLineWidth);
    core::FolderRecord& folder = context.folder();
    const core::OutingRecord* reference = context.outing(folder.ReferenceOuting);
    if (!reference || reference->Loaded == 0 || printoutDistanceChannelOf(*reference) == kNoDistanceChannel)
        return;
    // The plot's result is dropped on purpose: a trace that cannot be printed must not keep the
    // others off the page, and its tile axis is still attempted. Each trace is measured with its
    // own outing's distance channel, so an outing without one is left out even though the
    // reference outing has one.
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        (void)PrintDistancePlot(context, page, trace.Slot, trace.Lap, trace.Channel,
                                printoutDistanceChannelOf(trace.Outing));
        PrintTileAxis(context, page, trace.Slot, trace.Lap, trace.Channel, ScaleKind::Distance);
    });
    PrintDistanceAxis(context, page);
    // A failed value axis ends the page here, without channel axes, markers, header or inset; the
    // traces already drawn stay.
    if (!PrintValueAxis(context, page, ScaleKind::Distance)) return;
    // The channel axes spread their ticks over the whole plotting height, which does not match
    // traces squeezed into tiles.
    if (!context.tiled()) PrintChannelAxes(context, page, ScaleKind::Distance);
    PrintDistanceMarkers(context, page);
    if (!PrintPageHeader(context, page)) return;
    PrintTrackInset(context, page);
}

}  // namespace analysis::print::graphs
