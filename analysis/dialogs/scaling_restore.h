#pragma once
// Putting the graph scaling of channels back to what their channel descriptors hold: fixed
// scale, auto scale flag and band. Decimals, FFT, colour, filter and event settings stay.

#include <cstdint>

#include "analysis/core/outing_records.h"
#include "shared/channel_descriptors.h"

namespace analysis::dialogs {

/// RemoveScalings: in every loaded outing of the folder, the channel of the same short name as
/// channel `channel` of outing slot `slot` (every channel of that outing when `channel` is -1)
/// takes the scaling of its own descriptor. A channel whose descriptor index names no
/// descriptor keeps its scaling.
void RemoveScalings(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel,
                    const shared::ChannelDescriptorTable& descriptors);

}  // namespace analysis::dialogs
