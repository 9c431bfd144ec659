#pragma once
// The virtual dash's reading: road speed and engine speed (in thousands) of the current outing
// at the folder's time cursor, as its two live gauges show them.

#include <optional>

#include "analysis/core/analysis_session.h"

namespace analysis::dash {

/// The two gauge positions UpdateGauges sets; a gauge without one stays where it was.
struct DashReading {
    std::optional<double> Speed;
    std::optional<double> EngineSpeed;  // rpm / 1000
};

/// The speed gauge from the outing's System Speed channel (none when that is channel 0 or
/// missing), then the engine-speed gauge from the channel named "RPM", each at sample
/// floor(rate x cursor) of the current lap. A speed sample that cannot be read ends the reading
/// there: neither gauge moves.
DashReading UpdateGauges(core::AnalysisSession& session);

}  // namespace analysis::dash
