#pragma once
// The split editor's drawing: the loaded track fitted with a wider margin, its split crosses and
// a cursor cross on one track point, drawn inverted so that moving it never redraws the map.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/track_state.h"
#include "analysis/track/track_drawing.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// The read-outs of the cursor point.
struct SplitCursorTexts {
    std::string Distance;
    std::string Latitude;
    std::string Longitude;
};

class SplitEditorView {
public:
    explicit SplitEditorView(platform::ui::DrawSurface& picture) : m_picture(picture) {}

    /// CalcPixelsPerMeter: the fit with a margin of a quarter of the smaller side, offsets that
    /// fit 16 bits; false when the track cannot be fitted.
    bool CalcPixelsPerMeter(const core::TrackState& track, std::int32_t width, std::int32_t height);
    /// DrawSplitTrack: clears the picture, draws the grid, fits the track, the outline and the
    /// start line at the last point. Forgets the cursor cross.
    bool DrawSplitTrack(const core::TrackState& track, const TrackColours& colours);
    /// DrawAllSplits: a cross at the first point, after the previous mark's, reaching each split
    /// entry 1 .. count.
    void DrawAllSplits(const core::TrackState& track);
    /// DrawSplitCursor: moves the cursor cross to point `p`; the read-outs of that point, or
    /// nothing when there is no such point.
    std::optional<SplitCursorTexts> DrawSplitCursor(const core::TrackState& track, std::int32_t p,
                                                    bool metric);
    /// The first point within 50 twips of (x, y) in both directions.
    std::optional<std::int32_t> pointAt(const core::TrackState& track, double x, double y) const;
    void forgetCursor() { CursorLastX = CursorLastY = 0; }

    std::int32_t CursorLastX = 0;
    std::int32_t CursorLastY = 0;
    TrackFit Fit;
    bool Fitted = false;

private:
    void drawOneSplit(const core::TrackState& track, std::int32_t p);
    platform::ui::DrawSurface& m_picture;
};

}  // namespace analysis::track
