#pragma once
// The loaded track follows another program's save of its map file (the track data, the splits,
// the outline): the session's track becomes the file's, and the lap distance corrections follow
// it. Following only reads.

#include <functional>
#include <optional>

#include "analysis/core/analysis_session.h"

namespace analysis::track {

/// The read of the current folder's track map file a follow makes, for a worker off the window's
/// thread (the file may stand on a share): it owns what it uses, the file's path and a copy of the
/// loaded track (whose drawing's scale and offsets the read keeps). The track as the file holds it;
/// nothing where it cannot be read now.
std::function<std::optional<core::TrackState>()> trackFileNow(const core::AnalysisSession& session);
/// Takes the current folder's track map file as trackFileNow read it (`now`) into the loaded track
/// where it holds another header or outline than the track: the drawing's scale and offsets stay,
/// and the folder's lap distance corrections follow. Nothing where the file could not be read now
/// (the track stays as it is); false with no track loaded or nothing changed; true where the track
/// took the file.
std::optional<bool> FollowTrackFile(core::AnalysisSession& session, std::optional<core::TrackState> now);

}  // namespace analysis::track
