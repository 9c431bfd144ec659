#include "analysis/print/maps/track_splits_printout.h"

#include "analysis/core/record_access.h"
#include "analysis/print/maps/map_page.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/cp1252.h"
#include "platform/ui/text_page.h"
#include "shared/folder_paths.h"

namespace analysis::print::maps {

using platform::ui::kBlack;

platform::Status PrintTrackSplits(platform::ui::DrawSurface& page, core::AnalysisSession& session) {
    core::TrackState& track = session.Track;
    const PageArea area = pageArea(page, session.Options);
    page.setDrawWidth(2);
    printFrame(page, area);
    printGrid(page, area);
    // The track builder prints the track it built, which is not loaded yet: what counts is
    // that there are points to fit.
    if (track.TrackPointCount <= 0)
        return platform::Status::fail(platform::ErrorCode::NotFound, "There is no track map to print");
    const auto fit = fitTrackToPage(track, area);
    if (!fit)
        return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                      "The track map has no extent to print");
    track::drawTrackOutline(page, track, *fit, kPrintedTrackWidth,
                            {session.Options.ColorOfTurns, session.Options.ColorOfStraights});
    page.setForeColor(kBlack);
    if (track.TrackSegmentCount >= 2)
        track::drawTurnNumbers(page, track, *fit, track.TrackSegmentCount - 1, kTurnNumberClearance);
    printHeadingMark(page, track, *fit);
    // Every split entry, the lap start and the lap end included, at the first point whose
    // distance reaches it, as the split editor and the track map window place them.
    page.setDrawWidth(2);
    track::drawSplitMarks(page, track, *fit, 1, kSplitCrossHalf, 0);

    page.setForeColor(kBlack);
    platform::ui::TextPage caption(page, area.Bottom + 500, nullptr);
    caption.at(10, "Track :");
    caption.at(35, "Date :");
    caption.at(10, shared::StripPath(session.currentFolder().TrackFile));
    const core::OutingRecord* outing = core::outingAt(session.currentFolder(), session.CurrentOuting);
    caption.at(35,
               outing && outing->Loaded != 0 ? platform::trimRight(outing->DateText) : std::string_view());
    return platform::Status::success();
}

}  // namespace analysis::print::maps
