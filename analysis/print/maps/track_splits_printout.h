#pragma once
// The track map with its splits on a page of its own, printed by the track windows' own print
// commands: a framed page area with a dotted grid, the track points in the colours of turns and
// straights, the turn numbers, the heading mark, a cross at every split (the lap start and the
// lap end included) and the track file's name and the current outing's date below the frame.

#include <string>

#include "analysis/core/analysis_session.h"
#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::maps {

/// Half length of a split cross's arms, twips.
inline constexpr double kSplitCrossHalf = 175;

/// PrintTrackSplits: draws the page on `page`; it neither starts nor ends a document. Fails,
/// with the frame and grid drawn, when the track has no points or cannot be fitted to the page.
platform::Status PrintTrackSplits(platform::ui::DrawSurface& page, core::AnalysisSession& session);

}  // namespace analysis::print::maps
