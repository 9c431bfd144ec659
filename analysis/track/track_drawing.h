#pragma once
// Drawing the loaded track on a picture in twips: the background grid, the outline in the
// colours of straights and turns (one device polyline per run of one colour), the start line,
// the turn numbers and the split marks; and the inverted cross that marks the car's place.
// The track map services' drawing (`DrawTrack`), the track map window, the track report and
// every printout of the track draw with these pieces.

#include <cstdint>
#include <optional>

#include "analysis/core/track_state.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// The pen colours of the outline.
struct TrackColours {
    platform::ui::ColorValue Turns = 0x0000FF;
    platform::ui::ColorValue Straights = 0xFF0000;
};

/// Four dotted lines across and four down at fifths of the picture, in the button shadow colour.
void drawTrackGrid(platform::ui::DrawSurface& picture);
/// The outline of points 0 .. count - 1, `widthPixels` wide; each stretch in the colour of the
/// point it ends at (turn or straight), or all in `single` when given.
void drawTrackOutline(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                      int widthPixels, const TrackColours& colours,
                      std::optional<platform::ui::ColorValue> single = std::nullopt);
/// The black start line, 250 twips long at the track's heading less 90 degrees, centred on
/// (x, y): the surface place of the track's origin, or of its last point.
void drawStartLine(platform::ui::DrawSurface& picture, const core::TrackState& track, double x, double y);
/// The turn numbers of segments 0 .. `lastSegment` (odd segments only), each beside the first
/// point, searching on from the previous segment's, that reaches the segment's middle (a segment
/// no point reaches takes the place used last): outside the bend, the number's nearest edge
/// `clearance` twips from the point, so it never lies on the line.
void drawTurnNumbers(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                     int lastSegment, double clearance = 75);
/// A black cross of +-`half` twips at the first point reaching each split entry `firstEntry` ..
/// split count (the last entry is the lap end), when the split count is at least
/// `minimumCount`; an entry no point reaches has no cross.
void drawSplitMarks(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                    int minimumCount, double half = 80, int firstEntry = 1);

/// The first point, from `from` on, whose distance is at least `distance`; nothing when none.
std::optional<std::int32_t> firstPointAtDistance(const core::TrackState& track, double distance,
                                                 std::int32_t from = 0);

/// The start of a drawing of the whole track on a picture: clears it, draws the grid and fits
/// the track to it (kept in the track's scale and offsets); nothing when it cannot be fitted.
std::optional<TrackFit> startTrackPicture(platform::ui::DrawSurface& picture, core::TrackState& track);

/// DrawTrack of the track map services: clears the picture, draws the grid, fits the track to
/// the picture (kept in the track's scale and offsets), the outline 4 pixels wide, the start
/// line, the turn numbers (two segments or more) and the split marks. False, with only the
/// grid drawn, when the track cannot be fitted to the picture.
bool DrawTrack(platform::ui::DrawSurface& picture, core::TrackState& track, const TrackColours& colours);

/// The half size, in twips, of the cursor cross on a track map.
inline constexpr double kCursorCrossHalf = 175;
/// The cross marking a place on a track drawing: two white lines of +-`half` twips drawn with
/// the inverting pen, so that drawing it again at the same place removes it.
void drawCursorCross(platform::ui::DrawSurface& picture, double x, double y, double half);

}  // namespace analysis::track
