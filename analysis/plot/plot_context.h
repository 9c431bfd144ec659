#pragma once
// What the plot services work on: the session's folders with the current folder and outing slot,
// its user options and loaded track, the run-time globals the graph windows share and the
// palette. Every service takes one context; none keeps state of its own.

#include <cstdint>

#include "analysis/core/analysis_session.h"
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

/// A lap display: lap times by average speed over an official length, or by time.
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
    /// Colours of the graph pictures in the colour theme: background, axes and texts (0x00BBGGRR),
    /// derived from the user options' theme by the main window.
    std::int32_t GraphBackColor = 0xFFFFFF;
    std::int32_t GraphForeColor = 0x000000;
};

/// What the plot services work on. The user options are the session's own.
struct PlotContext {
    PlotContext(core::AnalysisSession& theSession, PlotGlobals& theGlobals, const shared::Palette& thePalette)
        : session(theSession), globals(theGlobals), options(theSession.Options), palette(thePalette) {}

    core::AnalysisSession& session;
    PlotGlobals& globals;
    core::UserOptions& options;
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
LapDisplay loadedLapDisplay(const core::TrackState& track);
inline LapDisplay loadedLapDisplay(const PlotContext& context) {
    return loadedLapDisplay(context.session.Track);
}
/// A channel record of a slot of the current folder; null when either index names none.
core::ChannelRecord* channelOf(const PlotContext& context, std::int16_t slot, std::int16_t channel);
/// A lap channel record of the current folder; null when an index names none.
core::LapChannelRecord* lapChannelOf(const PlotContext& context, std::int16_t slot, std::int16_t lap,
                                     std::int16_t channel);

}  // namespace analysis::plot
