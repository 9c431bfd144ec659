/*
 * Turns a channel's stored filter settings into list entries and cut-off texts, and carries an
 * edited form back into the channel records. The form filled on opening doubles as the baseline
 * for storing: each control is compared with it, and one that is untouched and still matches
 * leaves the stored value alone. Only records in memory change here.
 */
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
                              const FilterForm& form, const FilterForm* filled,
                              const FilterTouched& touched) {
    FilterApplied applied;
    const core::OutingRecord* source = core::outingAt(folder, slot);
    if (!source || channel < 0 || static_cast<std::size_t>(channel) >= source->Channels.size())
        return applied;
    // The short name is taken before the loop because the same channel can stand at another index
    // in another outing. Each loaded outing is searched by this key and passed over when it has no
    // such channel.
    const std::string key =
        platform::fetchText(source->Channels[static_cast<std::size_t>(channel)].ShortName);
    const shared::StoredCutoff low = shared::storedCutoff(form.LowText);
    const shared::StoredCutoff high = shared::storedCutoff(form.HighText);
    // Without a filled form both cut-offs count as edited. Otherwise the texts are compared, not
    // the numbers, so 50 retyped as 50.0 is written again.
    const bool lowEdited = !filled || touched.Low || form.LowText != filled->LowText;
    const bool highEdited = !filled || touched.High || form.HighText != filled->HighText;
    // A cut-off that is not going to be written cannot raise the clamp flag.
    applied.CutoffClamped = (lowEdited && low.Clamped) || (highEdited && high.Clamped);
    const auto edited = [filled](bool set, std::int16_t item, std::int16_t FilterForm::*field) {
        return !filled || set || item != filled->*field;
    };
    for (auto& outing : folder.Outings) {
        if (!outing.Loaded) continue;
        core::ChannelRecord* r = core::channelAt(outing, plot::FindChannel(outing, key));
        if (!r) continue;
        if (edited(touched.Type, form.TypeItem, &FilterForm::TypeItem)) r->FilterType = form.TypeItem;
        if (edited(touched.Window, form.WindowItem, &FilterForm::WindowItem))
            r->FilterWindow = form.WindowItem;
        if (edited(touched.Kernel, form.KernelItem, &FilterForm::KernelItem))
            r->KernelLength = shared::kernelLengthOfItem(form.KernelItem);
        if (edited(touched.Points, form.PointsItem, &FilterForm::PointsItem))
            r->SmoothPoints = shared::numberOfItem(shared::kOutingFilterRules.SmoothPoints, form.PointsItem);
        if (lowEdited) r->LowCutoff = low.Hundredths;
        if (highEdited) r->HighCutoff = high.Hundredths;
    }
    return applied;
}

}  // namespace analysis::dialogs
