#include "analysis/dialogs/filter_edit.h"

#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "shared/filter_lists.h"

namespace analysis::dialogs {

FilterForm fillFilterForm(const core::ChannelRecord& channel) {
    return shared::filterFormOf(shared::kOutingFilterRules,
                                {channel.FilterType, channel.FilterWindow, channel.KernelLength,
                                 channel.SmoothPoints, channel.LowCutoff, channel.HighCutoff});
}

FilterApplied applyFilterForm(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                              const FilterForm& form) {
    FilterApplied applied;
    const core::OutingRecord* source = core::outingAt(folder, slot);
    if (!source || channel < 0 || static_cast<std::size_t>(channel) >= source->Channels.size())
        return applied;
    const std::string key =
        platform::fetchText(source->Channels[static_cast<std::size_t>(channel)].ShortName);
    const shared::StoredCutoff low = shared::storedCutoff(form.LowText);
    const shared::StoredCutoff high = shared::storedCutoff(form.HighText);
    applied.CutoffClamped = low.Clamped || high.Clamped;
    for (auto& outing : folder.Outings) {
        if (!outing.Loaded) continue;
        core::ChannelRecord* r = core::channelAt(outing, plot::FindChannel(outing, key));
        if (!r) continue;
        r->FilterType = form.TypeItem;
        r->FilterWindow = form.WindowItem;
        r->KernelLength = shared::kernelLengthOfItem(form.KernelItem);
        r->SmoothPoints = shared::numberOfItem(shared::kOutingFilterRules.SmoothPoints, form.PointsItem);
        r->LowCutoff = low.Hundredths;
        r->HighCutoff = high.Hundredths;
    }
    return applied;
}

}  // namespace analysis::dialogs
