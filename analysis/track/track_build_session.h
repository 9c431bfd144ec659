#pragma once
// The track builder's own state over the session: the lap being built, the construction
// settings, the build samples and the turn state, the lap choice, and the marking of picked
// stretches as turns or straights. The builder window is a thin form over it.

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/channel_table.h"
#include "analysis/track/lap_sampling.h"
#include "analysis/track/track_construction.h"

namespace analysis::track {

class TrackBuildSession {
public:
    /// Over the current outing of the current folder; the lap is the outing's current lap.
    explicit TrackBuildSession(core::AnalysisSession& session);

    ConstructionSettings Settings;

    /// Unloads the loaded track: the builder owns it while it is open.
    void unloadTrack();

    /// CreateTrack: checks the outing, samples the lap and constructs the track into the
    /// session's track (with its segment table). The message to show, if any; `built()` tells
    /// whether a track stands.
    std::optional<core::UserMessage> CreateTrack();
    bool built() const { return m_built; }

    std::int16_t TrackLap = 0;
    /// The lap number shown: the outing's lap number base plus TrackLap.
    int lapNumber() const;
    /// Next and Previous Lap move within laps 1 .. lap count - 2; false (a beep) at the ends.
    bool nextLap();
    bool previousLap();

    /// Marks points first .. last (either order) as in a turn or on a straight, then rebuilds
    /// the segment table.
    void markStretch(std::int32_t first, std::int32_t last, bool turn);
    /// Rebuilds the segment table from the points' turn flags.
    void refreshSegments();

    std::int16_t TurnState = 0;
    const BuildSamples& rows() const { return m_rows; }

private:
    core::OutingRecord* outing() const;

    core::AnalysisSession& m_session;
    BuildSamples m_rows;
    bool m_built = false;
};

}  // namespace analysis::track
