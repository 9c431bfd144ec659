#pragma once
// Clearing the valid flags of the lap channel records when something their values are made
// from changes. Clearing never frees a value; the next request makes it again, from the file
// as it stands and the calibration the channel holds then.

#include <cstdint>

#include "analysis/core/outing_records.h"

namespace analysis::core {

/// Every flag of every loaded outing of the folder.
void ClearAllChannelCaches(FolderRecord& folder);
/// The two statistics flags of every loaded outing of the folder.
void ClearRangeStatistics(FolderRecord& folder);
/// Every flag of one channel of one outing, in all its laps.
void ClearChannelCache(FolderRecord& folder, std::int16_t slot, std::int16_t channel);
/// Every flag of one outing.
void ClearOutingCache(FolderRecord& folder, std::int16_t slot);

}  // namespace analysis::core
