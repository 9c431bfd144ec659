#pragma once
// The one walk over a folder's shown traces: outing slots 0 to 15, within an outing its laps,
// within a lap its channels. The graphs, the tile and event numbering, the value axes and the
// numerics differ only in which outings and laps take part and in how a channel counts as
// shown; the filter says which.

#include <cstdint>
#include <type_traits>

#include "analysis/core/outing_records.h"
#include "analysis/core/record_access.h"

namespace analysis::plot {

struct TraceFilter {
    /// Outings hidden from the main window take no part (the graphs, the numerics, the tiles).
    bool SkipHiddenOutings = true;
    /// A channel takes part only when its shown flag is True (-1), not merely non-zero: the tile
    /// and event numbering read it that way.
    bool ShownMustBeTrue = false;
    /// The laps run to the closing lap record (0 to the lap count) rather than to the last lap.
    bool ThroughClosingLap = false;
};

/// The filter of everything a graph draws: loaded, not hidden outings, shown laps, shown channels.
inline constexpr TraceFilter kDrawnTraces{};

/// One trace of the walk.
struct ShownTrace {
    std::int16_t Slot;
    std::int16_t Lap;
    std::int16_t Channel;
    core::OutingRecord& Outing;
    core::LapChannelRecord& Record;
};

/// Calls `visit` for every shown trace of the folder in walk order. `visit` may return false to
/// end the walk; the result is then false. The lap and channel counts are trusted only as far
/// as the outing holds records: where its lap records end, its laps end, and where a lap's
/// channel records end, its channels end.
template <typename Visit>
bool forEachShownTrace(core::FolderRecord& folder, const TraceFilter& filter, Visit&& visit) {
    for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(s)];
        if (outing.Loaded == 0 || (filter.SkipHiddenOutings && outing.Hidden != 0)) continue;
        const std::int16_t lapEnd =
            filter.ThroughClosingLap ? static_cast<std::int16_t>(outing.LapCount + 1) : outing.LapCount;
        for (std::int16_t l = 0; l < lapEnd; ++l) {
            core::LapRecord* lap = core::lapAt(outing, l);
            if (!lap) break;
            if (lap->Shown == 0) continue;
            for (std::int16_t c = 0; c < outing.ChannelCount; ++c) {
                core::LapChannelRecord* record = core::lapChannelAt(outing, l, c);
                if (!record) break;
                if (filter.ShownMustBeTrue ? record->Shown != core::kTrue : record->Shown == 0) continue;
                const ShownTrace trace{s, l, c, outing, *record};
                if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const ShownTrace&>>) {
                    visit(trace);
                } else if (!visit(trace)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace analysis::plot
