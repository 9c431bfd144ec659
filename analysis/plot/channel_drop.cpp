/*
 * Resolves a dropped tag to a channel record of the current lap; every check comes before the
 * first write, so a refused drop leaves the session as it was.
 */
#include "analysis/plot/channel_drop.h"

#include "analysis/core/record_access.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

bool showDroppedChannel(const PlotContext& context, std::string_view tag) {
    if (tag.empty() || (tag.size() == 1 && tag[0] >= 'A' && tag[0] <= 'H')) return false;
    const auto c = platform::cint(platform::Val(tag));
    if (!c) return false;
    core::OutingRecord* outing = context.currentOuting();
    if (!outing) return false;
    core::LapChannelRecord* record = core::lapChannelAt(*outing, outing->CurrentLap, *c);
    if (!record) return false;
    record->Shown = core::kTrue;
    // Channels already shown stay shown; only the axis choice moves.
    context.folder().CurrentChannel = *c;
    return true;
}

}  // namespace analysis::plot
