#pragma once
// Saving a newly built track as a track map file in the track folder: the name and track data
// asked in the track data dialog, the header filled from the build, the split table from the
// outing's split beacons (else the segment boundaries), and the file written whole through a
// temporary file. An existing map of the same name is replaced only when the user says so.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "analysis/core/analysis_session.h"
#include "analysis/core/channel_table.h"
#include "analysis/track/track_file.h"
#include "analysis/track/track_header.h"

namespace analysis::track {

/// What saving a new track calls on the program around it.
struct SaveTrackSteps {
    /// The track data dialog, modal, for a new track; true when it closed with OK.
    std::function<bool(TrackDataValues& values)> ShowTrackData;
    /// Asked before an existing map file is replaced; true to replace it.
    std::function<bool(const std::string& path)> ConfirmReplace;
    std::function<void(const core::UserMessage&)> ShowMessage;
};

enum class SaveOutcome {
    Saved,
    /// Cancelled in the dialog or at the replace question: nothing written.
    Cancelled,
    /// The name cannot name a file, or the file could not be written: its message shown.
    Refused,
};

/// A new track's name as the file takes it: cut before the first full stop, blanks trimmed;
/// none when nothing is left or it holds a character no file name of the suite may hold.
std::optional<std::string> trackFileName(std::string_view typed);

/// The header of a new map: the held header (its reserved blocks) with the build's values,
/// the track data and the split table put in.
TrackHeaderRecord newTrackHeader(const core::TrackState& track, const core::OutingRecord* outing,
                                 std::int16_t createMode, std::string_view version);

/// SaveNewTrack: `points` are the points to write (all of them, or the Save button's thinned
/// copy); the session's track holds the rest of the build. On Saved the held header is the
/// written one and the current folder's track file is the new file's path, returned.
SaveOutcome SaveNewTrack(core::AnalysisSession& session, const std::string& trackDirectory,
                         std::span<const core::TrackPoint> points, std::int16_t createMode,
                         const SaveTrackSteps& steps, std::string* savedPath = nullptr);

/// Every 20th point (0, 20, 40, ...), as the Save button writes a lateral G or yaw-rate map.
std::vector<core::TrackPoint> thinnedPoints(const core::TrackState& track);

}  // namespace analysis::track
