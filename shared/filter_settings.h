#pragma once
// The filter dialog's fields over a channel entry: which list items it shows and what OK
// stores. The kernel field holds the kernel length in points, the form the analysis
// program's filters read. The lists and limits are the filter rules of shared/filter_lists.h.

#include <cstdint>
#include <string>

#include "shared/channel_descriptors.h"
#include "shared/filter_lists.h"

namespace shared {

using FilterFields = shared::FilterForm;

FilterFields loadFilterFields(const shared::ChannelDescriptor& entry);

/// OK: each of the six fields from the controls, enabled or not, where the control no longer
/// shows what loadFilterFields showed: a stored value no list item stands for (a kernel of 0, no
/// smoothing points) is kept until the user picks another. True when a cut-off above 327.67 Hz
/// was stored as 327.67 Hz (the form then shows shared::kCutoffClampedText).
bool storeFilterFields(shared::ChannelDescriptor& entry, const FilterFields& fields);

}  // namespace shared
