/*
 * Draws the loaded track on the picture and keeps a cursor cross moving over it. DrawTrack has to
 * run first: it fits the track, then copies the scale and offsets into the view fields, from which
 * the cursor and the point lookup compute picture positions. Both therefore match the map as last
 * drawn, whatever later becomes of the track's own scale.
 */
#include "analysis/track/track_map_view.h"

#include <algorithm>
#include <cmath>

#include "analysis/track/track_cursor.h"
#include "platform/core/number_rules.h"

namespace analysis::track {

bool TrackMapView::DrawTrack(core::TrackState& track, const TrackColours& colours) {
    m_picture.Cls();
    // Clearing the picture wiped the cross too; a position kept here would make the next cursor
    // move invert a cross that is gone and so leave a stray one.
    CursorLastX = 0;
    CursorLastY = 0;
    const auto width = static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Width()));
    const auto height = static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Height()));
    if (!FitTrackScale(track, width, height)) return false;
    ViewScale = track.TrackScale;
    ViewOffsetX = track.TrackOffsetX;
    ViewOffsetY = track.TrackOffsetY;
    const TrackFit fit = view();
    drawTrackOutline(m_picture, track, fit, 4, colours);
    drawStartLine(m_picture, track, ViewOffsetX, ViewOffsetY);
    m_picture.setForeColor(platform::ui::kBlack);
    if (track.TrackSegmentCount >= 2) drawTurnNumbers(m_picture, track, fit, track.TrackSegmentCount - 1);
    drawSplitMarks(m_picture, track, fit, 2);
    return true;
}

void TrackMapView::DoTrackCursor(const plot::PlotContext& context, const core::TrackState& track) {
    if (ViewScale == 0) return;
    const auto distance = trackCursorDistance(context, track, CursorSample::MapWindow);
    if (!distance) return;
    const auto point = trackCursorPoint(track, *distance);
    if (!point) return;
    const SurfacePoint p = surfacePoint(view(), track.TrackPoints[static_cast<std::size_t>(*point)]);
    // Drawing the inverted cross again at its old place removes it. This comes after the lookups,
    // so a cursor on no track point leaves the old cross standing.
    if (CursorLastX != 0) drawCursorCross(m_picture, CursorLastX, CursorLastY, kCursorCrossHalf);
    const auto x = static_cast<std::int32_t>(platform::roundHalfEven(p.X));
    drawCursorCross(m_picture, x, p.Y, kCursorCrossHalf);
    CursorLastX = x;
    CursorLastY = p.Y;
}

std::optional<std::int32_t> TrackMapView::pointAt(const core::TrackState& track, double x, double y) const {
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    for (std::int32_t i = 0; i < count; ++i) {
        const SurfacePoint p = surfacePoint(view(), track.TrackPoints[static_cast<std::size_t>(i)]);
        if (p.X - 50 < x && x < p.X + 50 && p.Y - 50 < y && y < p.Y + 50) return i;
    }
    return std::nullopt;
}

}  // namespace analysis::track
