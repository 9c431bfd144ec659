#pragma once
// The track header at the start of a track map file (current layout: 4,096 bytes, the magic
// "ZAQ Track Header" in its first 32 bytes, then 30-byte track points), and the track data
// fields that the track data dialog edits there: the lap speed flag, the track length in km or
// miles, the comment and the name. All numbers little-endian, texts blank-padded Windows-1252.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "analysis/core/channel_table.h"
#include "analysis/core/track_state.h"
#include "platform/core/result.h"

namespace analysis::track {

inline constexpr std::size_t kTrackHeaderSize = core::kTrackHeaderSize;
inline constexpr const char* kTrackMagic = "ZAQ Track Header";

/// The track data values the track data dialog edits.
struct TrackDataValues {
    std::int16_t LapSpeedFlag = 0;  // -1: laps shown as average speeds, 0: as times
    float TrackLength = 0.0f;       // km or miles
    std::string Comment;            // 32 characters at most
    std::string Name;               // 32 characters at most
};

/// Writes the four track data fields into the header of an existing track map file of the
/// current layout; every other byte of the file stays as it was. A missing file, one shorter
/// than the header, or one without the magic (the older layout) is refused unchanged and no
/// file is created. A write that does not read back as written puts the old fields back.
platform::Status WriteTrackData(const std::string& path, const TrackDataValues& values);

/// Highest split count the header's split table holds (entries 0 to 127).
inline constexpr std::int16_t kMaxSplitCount = 127;  // the split table's 128 entries less one

/// Writes a split list (entries 0 to `count`) into the header of an existing track map file of
/// the current layout: its split count and split table entries 0 to the count; every other byte
/// of the file stays as it was. Refused as WriteTrackData refuses, and for a count outside 1 to
/// 127 or fewer entries than it names.
platform::Status WriteTrackSplits(const std::string& path, std::int16_t count,
                                  std::span<const std::int32_t> entries);

/// What editing the track data calls on the program around it.
struct TrackDataSteps {
    /// The track data dialog, modal; true when it closed with OK (values then edited).
    std::function<bool(TrackDataValues& values)> ShowTrackData;
    std::function<void()> RefreshTrackCorrections;
    std::function<void()> LoadTreeData;
};

inline constexpr const char* kTrackDataTitle = "Track Data";
inline constexpr const char* kTrackDataErrorText = "Error saving track data";

/// EditTrackData: the dialog, then the values into the folder's track map file, the lap
/// distance corrections and the tree. The message to show when the file could not be written
/// (the dialog's values then stay in memory and nothing further runs); nullopt otherwise.
std::optional<core::UserMessage> EditTrackData(const std::string& trackFile, TrackDataValues& values,
                                               const TrackDataSteps& steps);

}  // namespace analysis::track
