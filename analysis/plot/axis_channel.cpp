/*
 * Steps the axis channel through the shown traces and numbers the tiles and event lanes. A step
 * searches from the current position through slots, laps and channels, and if that finds nothing
 * searches once more from the far end; makeAxis records the hit. The two counting functions walk
 * the traces through forEachShownTrace instead and write the numbers into each trace's record.
 * Stepping takes any nonzero shown flag, while the counts ask for True.
 */
#include "analysis/plot/axis_channel.h"

#include <algorithm>
#include <string>

#include "analysis/plot/trace_walk.h"
#include "platform/core/cp1252.h"

namespace analysis::plot {

namespace {

// A lap that has no record for the channel is passed over like a trace that is not shown.
bool candidate(core::OutingRecord& outing, std::int16_t lap, std::int16_t channel) {
    const core::LapChannelRecord* record = core::lapChannelAt(outing, lap, channel);
    return record && record->Shown != 0;
}

bool visible(const core::OutingRecord& outing) { return outing.Loaded != 0 && outing.Hidden == 0; }

// The current position is spread over the session, the folder and the outing, and the next step
// reads it back from all three, so the fields must change together. Other outings keep their own
// current lap.
void makeAxis(const PlotContext& context, std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    context.session.CurrentOuting = slot;
    context.folder().CurrentOuting = slot;
    context.outing(slot)->CurrentLap = lap;
    context.folder().CurrentChannel = channel;
}

// Runs after every step, even one that found no trace. Either call may be left empty.
void finish(const AxisStepCalls& calls) {
    if (calls.redrawAxisLabels) calls.redrawAxisLabels();
    if (calls.showCurrentNode) calls.showCurrentNode();
}

// Ascending search from (slot, lap, channel); the start lap and channel hold for the first
// slot only.
bool searchUp(const PlotContext& context, std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    // The resets stand in the loop's step so that they also happen when a hidden outing is skipped
    // by continue.
    for (std::int16_t s = slot; s < core::kOutingSlots; ++s, lap = 0, channel = 0) {
        core::OutingRecord& outing = *context.outing(s);
        if (!visible(outing)) continue;
        for (std::int16_t l = lap; l < outing.LapCount; ++l, channel = 0) {
            // A start channel past the last one is allowed: this loop is then empty and the search
            // goes on at channel 0 of the next lap.
            for (std::int16_t c = channel; c < outing.ChannelCount; ++c) {
                if (candidate(outing, l, c)) {
                    makeAxis(context, s, l, c);
                    return true;
                }
            }
        }
    }
    return false;
}

// The mirror of searchUp. The ends to start from differ from outing to outing, so they are taken
// from the counts instead of being reset to 0.
bool searchDown(const PlotContext& context, std::int16_t slot, std::int16_t lap, std::int16_t channel) {
    for (std::int16_t s = slot; s >= 0; --s) {
        core::OutingRecord& outing = *context.outing(s);
        if (visible(outing)) {
            for (std::int16_t l = lap; l >= 0;
                 --l, channel = static_cast<std::int16_t>(outing.ChannelCount - 1)) {
                for (std::int16_t c = channel; c >= 0; --c) {
                    if (candidate(outing, l, c)) {
                        makeAxis(context, s, l, c);
                        return true;
                    }
                }
            }
        }
        // Stands outside the visible test, so a hidden outing also hands on the right start to the
        // slot below. An outing without laps gives lap -1, and its loop does not run.
        if (s > 0) {
            const core::OutingRecord& below = *context.outing(static_cast<std::int16_t>(s - 1));
            lap = static_cast<std::int16_t>(below.LapCount - 1);
            channel = static_cast<std::int16_t>(below.ChannelCount - 1);
        }
    }
    return false;
}

}  // namespace

void NextAxisChannel(const PlotContext& context, const AxisStepCalls& calls) {
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    if (outing) {
        // Starts one past the current channel, so that the current trace is not found again at
        // once.
        const auto start = static_cast<std::int16_t>(context.folder().CurrentChannel + 1);
        // The second search covers everything from the first slot, the current trace included, so
        // a single shown trace comes back to itself.
        if (!searchUp(context, slot, outing->CurrentLap, start)) searchUp(context, 0, 0, 0);
    }
    finish(calls);
}

void PreviousAxisChannel(const PlotContext& context, const AxisStepCalls& calls) {
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    if (outing) {
        // The highest loaded slot is where the wrapped search begins. It stays 0 when nothing is
        // loaded, and the search then finds nothing.
        std::int16_t highest = 0;
        for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
            if (context.outing(s)->Loaded != 0) highest = s;
        }
        auto channel = static_cast<std::int16_t>(context.folder().CurrentChannel - 1);
        auto lap = outing->CurrentLap;
        // Stepping back from channel 0 borrows from the lap: from lap 2 of an outing with 8
        // channels the search starts at lap 1, channel 7.
        if (channel < 0) {
            channel = static_cast<std::int16_t>(outing->ChannelCount - 1);
            lap = static_cast<std::int16_t>(lap - 1);
            if (lap < 0) lap = static_cast<std::int16_t>(outing->LapCount - 1);
        }
        if (!searchDown(context, slot, lap, channel)) {
            const core::OutingRecord& top = *context.outing(highest);
            searchDown(context, highest, static_cast<std::int16_t>(top.LapCount - 1),
                       static_cast<std::int16_t>(top.ChannelCount - 1));
        }
    }
    finish(calls);
}

void GetTileCount(const PlotContext& context) {
    std::vector<std::string> names;
    // Holds the last position given out in each tile, not the number of traces: a tile's first
    // trace takes 0 and leaves 0 here, the second takes 1, the third 2.
    std::vector<std::int16_t> fill(1024, 0);
    // Hidden outings keep the numbers they had; a trace counts when its shown flag is True.
    const TraceFilter tiled{.SkipHiddenOutings = true, .ShownMustBeTrue = true};
    const bool complete = forEachShownTrace(context.folder(), tiled, [&](const ShownTrace& trace) {
        std::string name =
            platform::fetchText(trace.Outing.Channels[static_cast<std::size_t>(trace.Channel)].ShortName);
        // Traces are matched by short name alone, so the same channel in several laps or outings
        // shares one tile. The place in the list is the tile number.
        auto found = std::find(names.begin(), names.end(), name);
        // The tile tables hold 1,024 entries: once they are full, a further name shares the
        // last tile rather than numbering one the tables cannot hold.
        if (found == names.end() && names.size() >= fill.size()) found = names.end() - 1;
        if (found != names.end()) {
            const auto k = static_cast<std::size_t>(found - names.begin());
            trace.Record.TileNumber = static_cast<std::int16_t>(k);
            trace.Record.TileField = ++fill[k];
        } else {
            trace.Record.TileField = 0;
            trace.Record.TileNumber = static_cast<std::int16_t>(names.size());
            names.push_back(std::move(name));
        }
    });
    // When the walk does not complete, the globals keep their earlier count and positions, though
    // the traces already visited have their new numbers.
    if (!complete) return;
    context.globals.TileCount = static_cast<std::int16_t>(names.size());
    context.globals.TileFill = std::move(fill);
}

void GetEventCount(const PlotContext& context) {
    // Lanes run on across all outings in walk order. A trace whose channel has no event flag takes
    // no lane and keeps the index it had.
    std::int16_t lane = 0;
    // A hidden outing's traces take event lanes too.
    const TraceFilter events{.SkipHiddenOutings = false, .ShownMustBeTrue = true};
    forEachShownTrace(context.folder(), events, [&](const ShownTrace& trace) {
        if (trace.Outing.Channels[static_cast<std::size_t>(trace.Channel)].EventFlag != 0)
            trace.Record.EventIndex = lane++;
    });
}

}  // namespace analysis::plot
