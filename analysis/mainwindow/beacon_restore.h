#pragma once
// Restoring an outing's laps from the beacon table its logger data file holds: the laps as
// edited in memory give way to the file's, and the lap that becomes current shows the channels
// the current lap showed.

#include <optional>

#include "analysis/core/outing_open.h"

namespace analysis::mainwindow {

/// Rebuilds the laps of the current outing of the current folder from its data file. A file
/// that can no longer be read leaves the outing as it was and gives the message to show.
std::optional<core::UserMessage> RestoreBeacons(core::AnalysisSession& session);

}  // namespace analysis::mainwindow
