// The commands that send the cursor to a time: they put the mouse pointer on the graph at the
// time's x, and the mouse move that follows moves the cursor as any other would.

#include "analysis/core/range_statistics.h"
#include "analysis/plot/tiles.h"
#include "analysis/timegraph/time_graph.h"
#include "platform/core/number_rules.h"

namespace analysis::timegraph {

// Follows the same straight line from time to x as redrawCursor, then adds the window offsets in
// twips and converts to pixels last: 3,000 twips at 15 a pixel is pixel 200. The height is the
// middle of the graph. A time outside the zoom window is not clamped, so its pixel falls outside
// the plot.
std::optional<ScreenPixel> TimeGraph::pointerAt(double t, double extraTwips,
                                                const PointerPlacement& placement) const {
    const core::FolderRecord& folder = m_context.folder();
    const double S = folder.TimeZoomRange.Start;
    const double E = folder.TimeZoomRange.End;
    // No window to place the time in, or no screen scale: the pointer stays.
    if (E <= S || !(placement.TwipsPerPixelX > 0) || !(placement.TwipsPerPixelY > 0)) return std::nullopt;
    const double x = plot::kPlotLeft + (t - S) / (E - S) * (plotRight() - plot::kPlotLeft);
    const double across = x + placement.GraphLeft + placement.MainLeft + extraTwips;
    const double down =
        platform::roundHalfEven(placement.GraphTop + placement.MainTop + placement.GraphHeight / 2);
    return ScreenPixel{static_cast<std::int32_t>(platform::roundHalfEven(across / placement.TwipsPerPixelX)),
                       static_cast<std::int32_t>(platform::roundHalfEven(down / placement.TwipsPerPixelY))};
}

// Finds the current channel's highest or lowest sample in the current lap and returns the pixel
// for its time. CursorTime is not changed here; that is left to the mouse move.
std::optional<ScreenPixel> TimeGraph::ManualMinMaxMove(std::int16_t which,
                                                       const PointerPlacement& placement) {
    core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = folder.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return std::nullopt;
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t channel = folder.CurrentChannel;
    const core::ChannelRecord* record = plot::channelOf(m_context, slot, channel);
    core::LapChannelRecord* lapChannel = plot::lapChannelOf(m_context, slot, lap, channel);
    if (!record || !lapChannel || lapChannel->Samples.empty() || !(record->SampleRate > 0))
        return std::nullopt;
    // Must run before TimeStatistics is read, so that the indexes belong to the present time
    // range.
    core::CalcTimeRangeStatistics(folder, slot, lap, channel);
    const core::RangeStatistics& statistics = lapChannel->TimeStatistics;
    if (statistics.Empty != 0) return std::nullopt;
    double t = 0;
    if (which == core::kTrue) {
        // Dividing an index by samples per millisecond gives milliseconds: sample 1,234 at 0.1 is
        // 12,340 ms. A value of which that is neither kTrue nor kFalse leaves t at 0.
        t = platform::roundHalfEven(statistics.MaximumIndex / static_cast<double>(record->SampleRate));
    } else if (which == core::kFalse) {
        t = platform::roundHalfEven(statistics.MinimumIndex / static_cast<double>(record->SampleRate));
    }
    return pointerAt(t, 190, placement);
}

std::optional<ScreenPixel> TimeGraph::ManualMove(std::int32_t t, const PointerPlacement& placement) {
    return pointerAt(t, 0, placement);
}

}  // namespace analysis::timegraph
