#pragma once
// The page of a track printout: the area the four print margins leave, its frame and dotted
// grid, and the fit of the loaded track onto it, as the track windows fit it onto their
// pictures.

#include <cstdint>
#include <optional>

#include "analysis/core/options.h"
#include "analysis/core/track_state.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::maps {

/// The page area inside the print margins, twips from the page's top left.
struct PageArea {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    /// Its size as whole twips, the height within 16 bits as the track fit takes it.
    std::int32_t width() const;
    std::int32_t height() const;
};

PageArea pageArea(const platform::ui::DrawSurface& page, const core::UserOptions& options);

/// A box outline in black around the area, in the printer's line width and style.
void printFrame(platform::ui::DrawSurface& page, const PageArea& area);
/// The dotted 5 x 5 grid of the area at line width 1 in black: the row step rounded to whole
/// twips, the column step not; solid lines afterwards.
void printGrid(platform::ui::DrawSurface& page, const PageArea& area);

/// FitTrackScale on the area (kept in the track's scale and offsets), and the fit moved onto
/// the page; nothing, with the track unchanged, when the track has no points or cannot be
/// fitted.
std::optional<track::TrackFit> fitTrackToPage(core::TrackState& track, const PageArea& area);

/// The heading mark, 250 twips at the track's heading less 90 degrees through the last point,
/// at line width 2.
void printHeadingMark(platform::ui::DrawSurface& page, const core::TrackState& track,
                      const track::TrackFit& fit);

/// The printed track: one line through the points, as wide as the track windows draw it.
inline constexpr int kPrintedTrackWidth = 4;
/// Room kept around the printed track line, twips: labels stand that far clear of it.
inline constexpr double kTrackRoom = 75;
/// The turn numbers' distance from their point, twips.
inline constexpr double kTurnNumberClearance = 2 * kTrackRoom;

}  // namespace analysis::print::maps
