#pragma once
// The banded track drawing: the current lap of the current outing drawn over the loaded track,
// each stretch in the colour of the value band into which a channel's value fell there.

#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/core/options.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"
#include "analysis/track/track_scale.h"
#include "platform/ui/draw_surface.h"

namespace analysis::track {

/// Colour of a value outside every band (the button shadow colour).
inline constexpr platform::ui::ColorValue kOutOfBand = platform::ui::kButtonShadow;

/// GetBandColor: band 1 from limit 1 to limit 2 inclusive, band k (2 to 5) above limit k up to
/// limit k + 1; the first rule that holds wins, so a value on a shared limit takes the lower
/// band. Values outside every band, and values that are not a number, give kOutOfBand.
platform::ui::ColorValue GetBandColor(const core::UserOptions& options, float value);

/// How a walk of a banded lap ended.
enum class BandedWalk {
    /// No distance channel, or no band channel: nothing was visited.
    NoData,
    /// A record or sample is missing, or the sample rates give no finite ratio: the walk
    /// stopped there.
    Stopped,
    Complete,
};

/// The current lap of outing `slot` sample by sample of its distance channel: for each sample,
/// the first track point, from the previous sample's on, that reaches the distance travelled in
/// the lap (rounded), or nothing when none does, and `channel`'s value there. Makes both
/// channels' samples of the lap ready first.
BandedWalk walkBandedLap(const core::TrackState& track, core::FolderRecord& folder, std::int16_t slot,
                         std::int16_t channel,
                         const std::function<void(std::optional<std::int32_t> point, float value)>& visit);

/// The banded lap as the line of the track drawing, `widthPixels` wide: the walk's places joined
/// in one device polyline per run of one band colour, each stretch in the colour of the value at
/// its end; a sample that reaches no point goes on from the place before. `last` gets the place
/// of the last point reached, when one was.
BandedWalk drawBandedLine(platform::ui::DrawSurface& picture, const core::TrackState& track,
                          const TrackFit& fit, core::FolderRecord& folder, std::int16_t slot,
                          std::int16_t channel, const core::UserOptions& options, int widthPixels,
                          std::optional<SurfacePoint>* last = nullptr);

/// DrawTrackBanded: clears the picture, draws the grid, fits the track to it (kept in the
/// track's scale and offsets) and draws lap `CurrentLap` of outing `slot` along the track, one
/// stretch per distance sample, coloured by `channel`'s value; then the start line. Without a
/// distance channel, or with a channel below 0, only the grid is drawn. False when the drawing
/// stopped early (no fit, no samples, zero sample rates): what is drawn stays.
bool DrawTrackBanded(platform::ui::DrawSurface& picture, core::TrackState& track, core::FolderRecord& folder,
                     std::int16_t slot, std::int16_t channel, const core::UserOptions& options);

}  // namespace analysis::track
