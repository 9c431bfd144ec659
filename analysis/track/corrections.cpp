/*
 * Keeps a folder's lap distance corrections in step with its track. Choosing a map loads it into
 * the session first, then refreshes the corrections from the loaded track, and redraws last, once
 * the outdated distance samples are gone.
 */
#include "analysis/track/corrections.h"

#include <filesystem>

#include "analysis/core/channel_caches.h"
#include "analysis/core/laps.h"
#include "analysis/track/track_file.h"

namespace analysis::track {

void RefreshTrackCorrections(core::FolderRecord& folder, const core::TrackState& track) {
    for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
        core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
        if (outing.Loaded == core::kFalse) continue;
        core::CalcLapDistanceCorrection(outing, track, folder.TrackCorrectionPercent);
        const std::int16_t distance = outing.specialChannel(core::ChannelType::Distance);
        // Samples cached under the earlier correction must go after the new one is set; -1 means
        // the outing has no distance channel.
        if (distance != -1) core::ClearChannelCache(folder, slot, distance);
        core::ClearChannelCache(folder, slot, outing.calculatedDistanceChannel());
    }
}

void SetCurrentTrack(core::AnalysisSession& session, std::string& trackDirectory,
                     const CurrentTrackSteps& steps) {
    if (!steps.ChooseTrackFile) return;
    const std::optional<std::string> path = steps.ChooseTrackFile(trackDirectory);
    if (!path || path->empty()) return;
    // Set before the load, so the dialog's next folder follows the choice even if the file fails
    // to load.
    trackDirectory = std::filesystem::path(*path).parent_path().string();
    if (steps.ShowTrackView) steps.ShowTrackView();
    const TrackLoad load = LoadTrackMap(session, session.CurrentFolder, *path);
    if (load.message && steps.ShowMessage) steps.ShowMessage(*load.message);
    // Tested apart from the message, whose presence alone does not decide whether the file was
    // read.
    if (load.read) session.currentFolder().TrackFile = *path;
    if (steps.ClearReportSegments) steps.ClearReportSegments();
    RefreshTrackCorrections(session.currentFolder(), session.Track);
    if (steps.RedrawFolderWindows) steps.RedrawFolderWindows();
}

}  // namespace analysis::track
