/*
 * Carries the filter settings between a channel descriptor and the dialog's form. Storing loads
 * the form again from the entry and writes just the fields that differ from it.
 */
#include "shared/filter_settings.h"

namespace shared {

FilterFields loadFilterFields(const shared::ChannelDescriptor& entry) {
    return shared::filterFormOf(shared::kSetupFilterRules,
                                {entry.FilterType, entry.FilterWindow, entry.FilterKernel, entry.SmoothPoints,
                                 entry.LowCutoff, entry.HighCutoff});
}

bool storeFilterFields(shared::ChannelDescriptor& entry, const FilterFields& fields) {
    // Must be taken before the first write, as it is what the untouched entry shows.
    const FilterFields shown = loadFilterFields(entry);
    if (fields.TypeItem != shown.TypeItem) entry.FilterType = fields.TypeItem;
    if (fields.WindowItem != shown.WindowItem) entry.FilterWindow = fields.WindowItem;
    // A stored length of 50 shows item 0; left there it stays 50, while picking item 3 stores 60.
    if (fields.KernelItem != shown.KernelItem)
        entry.FilterKernel = shared::kernelLengthOfItem(fields.KernelItem);
    if (fields.PointsItem != shown.PointsItem)
        entry.SmoothPoints = shared::numberOfItem(shared::kSetupFilterRules.SmoothPoints, fields.PointsItem);
    bool clamped = false;
    // Compared as text: "12.50" over "12.5" counts as changed, yet stores 1250 again.
    if (fields.LowText != shown.LowText) {
        const shared::StoredCutoff low = shared::storedCutoff(fields.LowText);
        entry.LowCutoff = low.Hundredths;
        clamped = clamped || low.Clamped;
    }
    if (fields.HighText != shown.HighText) {
        const shared::StoredCutoff high = shared::storedCutoff(fields.HighText);
        entry.HighCutoff = high.Hundredths;
        clamped = clamped || high.Clamped;
    }
    return clamped;
}

}  // namespace shared
