#pragma once
// The loaded track follows another program's save of its map file (the track data, the splits,
// the outline): the session's track becomes the file's, and the lap distance corrections follow
// it. Following only reads.

#include <optional>

#include "analysis/core/analysis_session.h"

namespace analysis::track {

/// Reads the current folder's track map file again into the loaded track where it holds another
/// header or outline than the track: the drawing's scale and offsets stay, and the folder's lap
/// distance corrections follow. Nothing where the file cannot be read now (the track stays as it
/// is); false with no track loaded or nothing changed; true where the track took the file.
std::optional<bool> FollowTrackFile(core::AnalysisSession& session);

}  // namespace analysis::track
