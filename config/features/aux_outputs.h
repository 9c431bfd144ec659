#pragma once
// The car's auxiliary outputs as the output list shows them: entries 0 and 1 of the eight, with
// their channel, output, threshold, mask time, mode and state.

#include <vector>

#include "config/features/telltales.h"

namespace config::features {

/// The entries the list shows.
inline constexpr std::size_t kListedOutputs = 2;

/// Rows of the listed outputs, in entry order: channel, units, "Output", "Thresh", "Mask",
/// "Mode", "State".
using OutputTable = decltype(shared::CarConfig::Outputs);
std::vector<EntryRow> outputRows(const OutputTable& outputs, const shared::CarChannelTable& car);

}  // namespace config::features
