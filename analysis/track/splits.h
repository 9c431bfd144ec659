#pragma once
// Editing the loaded track's split list: entry 0 the lap start (0), entry `TrackSplitCount` the
// lap end (the track length), the split points ascending between them. While the split editor
// is open every change goes straight into the loaded track; the end entry holds the track
// length throughout, and only the split points are ordered, so no edit moves the end to the
// front or drops a split point.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/track_state.h"
#include "analysis/track/track_header.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::track {

/// Most split points a list may hold: with the start and the end, 128 header entries.
inline constexpr int kMaxSplitPoints = 126;

/// How an edit of the split list ended.
enum class SplitEdit {
    Done,
    /// The value is not above 0 or lies beyond the track length: nothing changed.
    OutOfRange,
    /// The list already holds 126 split points: nothing changed.
    Full,
    /// The picked entry cannot take this edit (the start cannot be deleted): nothing changed.
    Refused,
};

/// ShuffleSplits: an exchange sort of entries first .. last ascending; equal values keep their
/// order.
void ShuffleSplits(std::vector<std::int32_t>& entries, std::size_t first, std::size_t last);

/// Copies entries 0 .. count of the loaded track's split list.
std::vector<std::int32_t> splitEntries(const core::TrackState& track);
/// Puts a list back: count = entries - 1.
void setSplitEntries(core::TrackState& track, std::span<const std::int32_t> entries);

/// AddNewSplit's change: the value (rounded, halves to even) becomes a split point.
SplitEdit AddSplit(core::TrackState& track, double value);
/// The "Edit" of a split picked at entry `selected`: its value (rounded) replaces that split
/// point, and the points are ordered again. A pick of the start or the end entry, which stay
/// where they are, places the value as a new split point.
SplitEdit EditSplit(core::TrackState& track, std::int16_t selected, double value);
/// The "Delete" of the picked entry: a split point goes; a pick of the end entry takes the last
/// split point; the start cannot be deleted.
SplitEdit DeleteSplit(core::TrackState& track, std::int16_t selected);
/// ClearAllSplits' change: start and end only.
void ClearSplits(core::TrackState& track);
/// ReloadTrackSegments: the default splits, every change between straight and turn, with the
/// start and the end (the track length).
void ReloadTrackSegments(core::TrackState& track);

/// The first split entry, from 0 to the count, within 200 distance units of `distance`.
std::optional<std::int16_t> splitNear(const core::TrackState& track, std::int32_t distance);

/// The split fields as a split editor opens on them: the loaded track's header with the split
/// list the track holds (the one the editor shows) in its split fields. The editor keeps this as
/// its own; nothing that refreshes the loaded track's header while it is open changes it.
TrackHeaderBytes splitBaseOf(const core::TrackState& track);

/// SaveNewSplits: orders the split points, sets the end entry to the track length and writes the
/// list into the header of `trackFile`, which must be the existing track map file the loaded
/// track came from; nothing else of the file changes. The split fields are merged at the field
/// against `opened`, the split fields as the editor opened on them (splitBaseOf): a split another
/// program changed stands where the editor left it as it was; one the editor changed too, to
/// another value, fails with ErrorCode::Changed naming it, unless `intent` confirms it. Once
/// written, the loaded track's split list and header split fields are the file's, and `opened` is
/// the fields as written. Refused without a file, and for a list that holds no split point after
/// the start.
platform::Status SaveNewSplits(core::TrackState& track, TrackHeaderBytes& opened,
                               const std::string& trackFile,
                               platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::track
