#pragma once
// The current folder's track: choosing its map file, and the lap distance corrections that
// follow the loaded track's lap length.

#include <functional>
#include <optional>
#include <string>

#include "analysis/core/analysis_session.h"
#include "analysis/core/channel_table.h"

namespace analysis::track {

/// RefreshTrackCorrections: for every loaded outing of the folder, in slot order, each lap's
/// distance correction against the track's lap length, then the cached samples of its
/// distance channel (when it has one) and of its calculated distance channel dropped.
void RefreshTrackCorrections(core::FolderRecord& folder, const core::TrackState& track);

/// What choosing the current track calls on the program around it.
struct CurrentTrackSteps {
    /// The "Load Track" file dialog ("Track Maps (*.MAP)|*.MAP") opened in `folder`; the path
    /// chosen, or none when cancelled.
    std::function<std::optional<std::string>(const std::string& folder)> ChooseTrackFile;
    std::function<void(const core::UserMessage&)> ShowMessage;
    /// Marks the folder's track view to be shown by the next redraw.
    std::function<void()> ShowTrackView;
    /// Report definitions drop their own copies of the track's segment list.
    std::function<void()> ClearReportSegments;
    std::function<void()> RedrawFolderWindows;
};

/// SetCurrentTrack: the user picks a map file; the track folder becomes the file's folder, the
/// file is loaded, and only a file that loaded becomes the current folder's track file. The
/// corrections and the folder's windows follow whatever the load's outcome.
void SetCurrentTrack(core::AnalysisSession& session, std::string& trackDirectory,
                     const CurrentTrackSteps& steps);

}  // namespace analysis::track
