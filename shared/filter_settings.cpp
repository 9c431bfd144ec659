#include "shared/filter_settings.h"

namespace shared {

FilterFields loadFilterFields(const shared::ChannelDescriptor& entry) {
    return shared::filterFormOf(shared::kSetupFilterRules,
                                {entry.FilterType, entry.FilterWindow, entry.FilterKernel, entry.SmoothPoints,
                                 entry.LowCutoff, entry.HighCutoff});
}

bool storeFilterFields(shared::ChannelDescriptor& entry, const FilterFields& fields) {
    const shared::StoredCutoff low = shared::storedCutoff(fields.LowText);
    const shared::StoredCutoff high = shared::storedCutoff(fields.HighText);
    entry.FilterType = fields.TypeItem;
    entry.FilterWindow = fields.WindowItem;
    entry.FilterKernel = shared::kernelLengthOfItem(fields.KernelItem);
    entry.SmoothPoints = shared::numberOfItem(shared::kSetupFilterRules.SmoothPoints, fields.PointsItem);
    entry.LowCutoff = low.Hundredths;
    entry.HighCutoff = high.Hundredths;
    return low.Clamped || high.Clamped;
}

}  // namespace shared
