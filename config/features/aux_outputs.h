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
/// An output's flag word as its list and editor show it: "Over, On, RPM Qualified, Aux 1"; bits
/// no window sets are added as "other bits" with their value.
std::string outputSettingsText(std::int16_t flags);

}  // namespace config::features
