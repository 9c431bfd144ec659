#pragma once
// The track map window's drawing on its picture: the loaded track with its start line, turn
// numbers and split marks, and a cross that follows the folder's cursor, moved by drawing it
// inverted so that a cursor move never redraws the map.

#include <cstdint>
#include <optional>

#include "analysis/core/track_state.h"
#include "analysis/plot/plot_context.h"
#include "analysis/track/track_drawing.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

class TrackMapView {
public:
    explicit TrackMapView(platform::ui::DrawSurface& picture) : m_picture(picture) {}

    /// The window's DrawTrack: clears the picture and draws the whole map; false, leaving the
    /// picture cleared, when the track cannot be fitted to it.
    bool DrawTrack(core::TrackState& track, const TrackColours& colours);
    /// DoTrackCursor: moves the cross to the folder's cursor; nothing when the cursor lies on no
    /// track point.
    void DoTrackCursor(const plot::PlotContext& context, const core::TrackState& track);
    /// The first point, in lap order, within 50 twips of (x, y) in both directions.
    std::optional<std::int32_t> pointAt(const core::TrackState& track, double x, double y) const;

    /// The cross now drawn (x 0: none).
    std::int32_t CursorLastX = 0;
    std::int32_t CursorLastY = 0;
    TrackFit view() const { return {ViewScale, ViewOffsetX, ViewOffsetY}; }
    std::int32_t ViewOffsetX = 0;
    std::int32_t ViewOffsetY = 0;
    float ViewScale = 0.0f;

private:
    platform::ui::DrawSurface& m_picture;
};

}  // namespace analysis::track
