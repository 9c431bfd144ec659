// The commands that send the cursor to a place on the axis: they put the mouse pointer on the
// graph at the place's x, and the mouse move that follows moves the cursor as any other would.

#include "analysis/core/channel_data.h"
#include "analysis/core/range_statistics.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_graph.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

std::optional<ScreenPixel> TraceGraph::pointerAt(double position, double extraTwips,
                                                 const PointerPlacement& placement) const {
    const XWindow window = zoomWindowOf(m_context.folder(), m_axis);
    const double S = window.Start;
    const double E = window.End;
    // No window to place the position in, or no screen scale: the pointer stays.
    if (E <= S || !(placement.TwipsPerPixelX > 0) || !(placement.TwipsPerPixelY > 0)) return std::nullopt;
    const double x = kPlotLeft + (position - S) / (E - S) * (plotRight() - kPlotLeft);
    const double across = x + placement.GraphLeft + placement.MainLeft + extraTwips;
    const double down =
        platform::roundHalfEven(placement.GraphTop + placement.MainTop + placement.GraphHeight / 2);
    return ScreenPixel{static_cast<std::int32_t>(platform::roundHalfEven(across / placement.TwipsPerPixelX)),
                       static_cast<std::int32_t>(platform::roundHalfEven(down / placement.TwipsPerPixelY))};
}

std::optional<ScreenPixel> TraceGraph::ManualMinMaxMove(std::int16_t which,
                                                        const PointerPlacement& placement) {
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = folder.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return std::nullopt;
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t channel = folder.CurrentChannel;
    const core::ChannelRecord* record = channelOf(m_context, slot, channel);
    core::LapChannelRecord* lapChannel = lapChannelOf(m_context, slot, lap, channel);
    if (!record || !lapChannel || lapChannel->Samples.empty() || !(record->SampleRate > 0))
        return std::nullopt;
    const bool distance = m_axis == XAxisKind::Distance;
    if (distance) {
        core::CalcDistanceRangeStatistics(folder, slot, lap, channel,
                                          [&folder](std::int16_t s, std::int16_t l, float d) {
                                              return core::GetTimeAtDistance(folder, s, l, d);
                                          });
    } else {
        core::CalcTimeRangeStatistics(folder, slot, lap, channel);
    }
    const core::RangeStatistics& statistics =
        distance ? lapChannel->DistanceStatistics : lapChannel->TimeStatistics;
    if (statistics.Empty != 0) return std::nullopt;
    double t = 0;
    if (which == core::kTrue) {
        t = platform::roundHalfEven(statistics.MaximumIndex / static_cast<double>(record->SampleRate));
    } else if (which == core::kFalse) {
        t = platform::roundHalfEven(statistics.MinimumIndex / static_cast<double>(record->SampleRate));
    }
    // On the distance axis the time becomes a distance through the current slot's distance
    // channel, which need not be the statistics' outing.
    if (distance) {
        t = platform::roundHalfEven(
            core::GetDistanceAtTime(folder, m_context.session.CurrentOuting, static_cast<float>(t)));
    }
    return pointerAt(t, 190, placement);
}

std::optional<ScreenPixel> TraceGraph::ManualMove(std::int32_t position, const PointerPlacement& placement) {
    return pointerAt(position, 0, placement);
}

}  // namespace analysis::plot
