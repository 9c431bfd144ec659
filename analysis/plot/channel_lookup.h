#pragma once
// Channels found by name, and the fastest shown channel of a lap.

#include <cstdint>
#include <string_view>

#include "analysis/core/analysis_session.h"
#include "analysis/core/outing_records.h"

namespace analysis::plot {

/// The first channel of the outing whose short name, trailing blanks removed and in upper
/// case, equals the first 16 characters of the name trimmed and upper-cased; -1 when none.
std::int16_t FindChannel(const core::OutingRecord& outing, std::string_view name);
/// The same on a folder and slot of the session; -1 when the slot holds no channels.
std::int16_t FindChannel(const core::AnalysisSession& session, std::int16_t folder, std::int16_t outing,
                         std::string_view name);

/// The shown channel of a lap with the highest sample rate above one sample a second, the
/// lowest index among equals; 0 when none.
std::int16_t FindFastestChannel(const core::OutingRecord& outing, std::int16_t lap);

}  // namespace analysis::plot
