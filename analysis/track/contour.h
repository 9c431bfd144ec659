#pragma once
// The contour plot: every shown channel of every shown lap of the folder's loaded outings drawn
// along the loaded track as strokes across it whose length follows the channel's value, over a
// grid, the track outline and the start line, with a legend and a cross at the cursor.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/track_state.h"
#include "analysis/plot/plot_context.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// Longest stroke, twips.
inline constexpr float kMaxStroke = 275.0f;

class ContourPlot {
public:
    ContourPlot(platform::ui::DrawSurface& picture, const plot::PlotContext& context, core::TrackState& track)
        : m_picture(picture), m_context(context), m_track(track) {}

    /// DrawContourTrack, the full redraw. The message to show when the current outing has no
    /// distance channel, no track is loaded or the track cannot be fitted; nothing otherwise.
    std::optional<std::string> DrawContourTrack();
    /// DrawCurrentPlot: the axis channel's band of the current lap on top, then the grid, the
    /// outline and the start line. Returns the window's caption.
    std::string DrawCurrentPlot();
    /// "Contour Plot - " and the axis channel's name.
    std::string caption() const;
    /// The grid, the outline (black, 2 pixels) and the start line at the last point.
    void DrawTrack();
    /// DoContourPlot: one band of strokes over the folder's time zoom, with the outing's own
    /// distance channel. Nothing for an outing without one, or with sample rates or a scale
    /// maximum that give no finite stroke.
    void DoContourPlot(std::int16_t slot, std::int16_t lap, std::int16_t channel);
    /// DoTrackCursor: moves the cross to the folder's cursor.
    void DoTrackCursor();

    std::int32_t CursorLastX = 0;
    std::int32_t CursorLastY = 0;
    TrackFit view() const { return {ViewScale, ViewOffsetX, ViewOffsetY}; }
    std::int32_t ViewOffsetX = 0;
    std::int32_t ViewOffsetY = 0;
    float ViewScale = 0.0f;

private:
    platform::ui::DrawSurface& m_picture;
    plot::PlotContext m_context;
    core::TrackState& m_track;
};

}  // namespace analysis::track
