/*
 * Resolves the folder's axis channel to one record and one colour, so that the frequency and
 * histogram axes describe the same trace.
 */
#include "analysis/print/charts/axis_trace.h"

#include "analysis/plot/trace_colours.h"

namespace analysis::print::charts {

AxisTrace axisTraceOf(const plot::PlotContext& context) {
    AxisTrace trace;
    trace.Slot = context.session.CurrentOuting;
    const core::OutingRecord* outing = context.currentOuting();
    // Without a current outing the lap falls back to 0.
    trace.Lap = outing ? outing->CurrentLap : 0;
    trace.Channel = context.folder().CurrentChannel;
    trace.Record = plot::channelOf(context, trace.Slot, trace.Channel);
    trace.Colour = plot::GetTraceColor(context, trace.Slot, trace.Lap, trace.Channel);
    return trace;
}

}  // namespace analysis::print::charts
