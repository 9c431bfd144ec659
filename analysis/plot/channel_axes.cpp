/*
 * Chooses one value axis per call. The marks array carries earlier choices into the next search,
 * so a drawing starts from kNoChannelAxes and asks for axes 1, 2 and 3 in turn.
 */
#include "analysis/plot/channel_axes.h"

#include "analysis/plot/graph_titles.h"

namespace analysis::plot {

std::optional<ChannelAxisTrace> pickChannelAxis(const PlotContext& context, ChannelAxisMarks& marks,
                                                int axis) {
    ChannelAxisTrace trace;
    trace.Channel = FindFirstTrace(context, marks, trace.Slot, trace.Lap);
    if (trace.Channel < 0) {
        if (axis > 1) return std::nullopt;
        trace.Channel = context.folder().CurrentChannel;
        trace.Slot = context.session.CurrentOuting;
        const core::OutingRecord* outing = context.outing(trace.Slot);
        if (!outing) return std::nullopt;
        trace.Lap = outing->CurrentLap;
    }
    // The fallback channel of axis 1 is marked too.
    marks[static_cast<std::size_t>(axis - 1)] = trace.Channel;
    return trace;
}

}  // namespace analysis::plot
