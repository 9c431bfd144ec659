#pragma once
// What the plot services work on: the session's folders with the current folder and outing slot,
// the run-time globals the graph windows share, the user options they read and the palette.
// Every service takes one context; none keeps state of its own.

#include <cstdint>

#include "analysis/core/outing_open.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/record_access.h"
#include "shared/palette.h"

namespace analysis::plot {

/// Window type codes, as each analysis window carries them in its tag.
enum WindowType : std::int16_t {
    kTimeGraph = 0,
    kDistanceGraph = 1,
    kXYPlot = 2,
    kHistogram = 3,
    kFrequency = 4,
    kContour = 5,
    kTrackView = 7,
    kTrackReport = 12,
    kLogbook = 15,
    kPlot3D = 16,
    kBitIndicator = 17,
};

/// The loaded track's lap display: by average speed over its official length, or by time.
struct LapDisplay {
    float TrackLength = 0;
    bool AvgSpeedDisplay = false;
};

/// Run-time globals of the graph windows (not remembered).
struct PlotGlobals {
    /// Type of the graph window the mouse last moved over; the zoom commands act on its window.
    std::int16_t ActiveWindowType = kTimeGraph;
    /// Empty margin right of the plot area of the graph pictures, twips: 750, 150 when tiled.
    std::int16_t GraphRightMargin = 750;
    std::int16_t MeasureCursor = core::kFalse;
    /// Tiles of the current folder's stacked layout, counted by the outing tree.
    std::int16_t TileCount = 0;
    /// Per tile, the number of traces in it less one.
    std::vector<std::int16_t> TileFill;
    /// The loaded track map's official length and lap display choice, kept by the track
    /// loader; they count only while the session has a track loaded.
    LapDisplay LoadedTrack;
};

/// The user options the plot services read; booleans are 16-bit, -1 true.
struct PlotOptions {
    float ZoomPercent = 50;
    float ScrollPercent = 25;
    std::int16_t VerticalGrid = core::kTrue;
    std::int16_t HorizontalGrid = core::kTrue;
    std::int16_t VerticalCursor = core::kTrue;
    std::int16_t HorizontalCursor = core::kTrue;
    std::int16_t EventMarkers = core::kFalse;
    std::int16_t AutoTileMode = core::kTrue;
    std::int16_t ShowStatistics = core::kTrue;
    /// The track map window jumps out of the mouse's way over the time graph.
    std::int16_t AutoMoveTrack = core::kFalse;
    /// Colours of the graph pictures in the colour theme: background, axes and texts (0x00BBGGRR).
    std::int32_t GraphBackColor = 0xFFFFFF;
    std::int32_t GraphForeColor = 0x000000;
};

struct PlotContext {
    core::AnalysisSession& session;
    PlotGlobals& globals;
    PlotOptions& options;
    const shared::Palette& palette;

    core::FolderRecord& folder() const {
        return session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    }
    /// The outing in a slot of the current folder; null outside 0..15.
    core::OutingRecord* outing(std::int16_t slot) const { return core::outingAt(folder(), slot); }
    core::OutingRecord* currentOuting() const { return outing(session.CurrentOuting); }
    bool tiled() const { return folder().StackedBands != 0; }
    bool autoTiles() const { return options.AutoTileMode != 0; }
};

/// How lap times read now: the loaded track's lap display, or by time when no track is loaded.
LapDisplay loadedLapDisplay(const PlotContext& context);
/// A channel record of a slot of the current folder; null when either index names none.
core::ChannelRecord* channelOf(const PlotContext& context, std::int16_t slot, std::int16_t channel);
/// A lap channel record of the current folder; null when an index names none.
core::LapChannelRecord* lapChannelOf(const PlotContext& context, std::int16_t slot, std::int16_t lap,
                                     std::int16_t channel);

}  // namespace analysis::plot
