#pragma once
// The contour plot: every shown channel of every shown lap of the folder's loaded outings drawn
// along the loaded track as strokes across it whose length follows the channel's value, over a
// grid, the track outline and the start line, with a legend and a cross at the cursor.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/core/track_state.h"
#include "analysis/plot/plot_context.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// Longest stroke, twips.
inline constexpr float kMaxStroke = 275.0f;

/// One stroke of a contour band: from a track point's place on the surface, across the track
/// by (Dx, Dy) twips; a positive value stands on the right of the direction of travel.
struct ContourStroke {
    SurfacePoint From;
    double Dx = 0;
    double Dy = 0;
};

/// Every band of a contour drawing, in outing slot, lap and channel order: each shown channel
/// of each shown lap of the folder's loaded outings that have a distance channel, with its
/// samples and those of its outing's distance channel made ready.
void forEachContourBand(
    core::FolderRecord& folder,
    const std::function<void(std::int16_t slot, std::int16_t lap, std::int16_t channel)>& visit);

/// The strokes of one band: channel `channel` of lap `lap` of `outing` over the folder's time
/// zoom, each distance sample placed at the first track point (from the previous one's on, at
/// most the third-last) that reaches the distance travelled in the lap, by the outing's own
/// distance channel, and directed along the track from that point to the one two further on.
/// A value of the channel's scale maximum gives `maxStroke` and larger ones are cut to it;
/// strokes to the other side of the track (below 0) keep their length. Nothing for an outing
/// without a distance channel, a scale maximum of 0 or sample rates that give no finite ratio;
/// the band ends where the lap passes the track length or its samples end, or at a stroke too
/// long to measure. A sample before any track point was reached draws nothing.
void contourStrokes(const core::FolderRecord& folder, core::OutingRecord& outing, std::int16_t lap,
                    std::int16_t channel, const core::TrackState& track, const TrackFit& fit, float maxStroke,
                    const std::function<void(const ContourStroke&)>& draw);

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
