#pragma once
// The track header at the start of a track map file (current layout: 4,096 bytes, the magic
// "ZAQ Track Header" in its first 32 bytes, then 30-byte track points), and the track data
// fields that the track data dialog edits there: the lap speed flag, the track length in km or
// miles, the comment and the name. All numbers little-endian, texts blank-padded Windows-1252.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "analysis/core/channel_table.h"
#include "analysis/core/track_state.h"
#include "platform/core/file_state.h"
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
    /// The fields the user edited, by the names above ("LapSpeedFlag", "TrackLength", "Comment",
    /// "Name"): only those are written, also one set back to the value it showed. None: each field
    /// that differs from the values shown.
    std::optional<std::set<std::string>> Edited = std::nullopt;
};

/// The header of a track map file as the program read it (or last wrote it): the version every
/// rewrite of its fields goes over.
using TrackHeaderBytes = std::array<std::uint8_t, kTrackHeaderSize>;

/// Writes the track data fields the user edited (`values.Edited`; without it those that `values`
/// changes against `shown`, the values the window showed) into the header of an existing track
/// map file of the current layout, each field only where the file still holds what `held` (the
/// header as read) holds there, checked and written under the suite's write lock. Another
/// program's change to any other field is kept; one to a field written here fails with
/// ErrorCode::Changed naming the field, and nothing is written, unless `intent` is Confirmed; so
/// does an edited field holding the value `held` holds that the file changed since (naming both
/// values), which a Yes writes. Nothing changed writes nothing. A missing file, one shorter than
/// the header or one without the magic (the older layout) is refused unchanged, with the reason.
/// Once written, `held` holds the fields as written.
platform::Status WriteTrackData(const std::string& path, TrackHeaderBytes& held, const TrackDataValues& shown,
                                const TrackDataValues& values,
                                platform::WriteIntent intent = platform::WriteIntent::Own);

/// The header the track map file at `path` holds now; nothing when it holds no whole header.
std::optional<TrackHeaderBytes> trackHeaderNow(const std::string& path);

/// The track data values a header holds, as the track data dialog shows them.
TrackDataValues trackDataOf(const TrackHeaderBytes& header);

/// Names of the fields ("the track name", ...) that `values` changes against `shown`, in header
/// order, joined by ", " and " and "; empty when none.
std::string changedTrackDataFields(const TrackDataValues& shown, const TrackDataValues& values);

/// Highest split count the header's split table holds (entries 0 to 127).
inline constexpr std::int16_t kMaxSplitCount = 127;  // the split table's 128 entries less one

/// Lays a split list into a header's split fields: the split count, then table entries 0 to it;
/// the entries past the count keep what the header holds. A count outside 0 to 127, or fewer
/// entries than it names, lays nothing.
void putSplitList(TrackHeaderBytes& header, std::int16_t count, std::span<const std::int32_t> entries);
/// The split fields (the count and the whole table) of `from` laid into `into`.
void takeSplitFields(TrackHeaderBytes& into, const TrackHeaderBytes& from);

/// Writes a split list (entries 0 to `count`) into the header of an existing track map file of
/// the current layout: its split count and split table entries 0 to the count; every other byte
/// of the file stays as it was. The split fields are written only where the file still holds
/// what `held` holds there (ErrorCode::Changed otherwise, unless `intent` is Confirmed); refused
/// as WriteTrackData refuses, and for a count outside 1 to 127 or fewer entries than it names.
/// Once written, `held` holds the split fields as written.
platform::Status WriteTrackSplits(const std::string& path, TrackHeaderBytes& held, std::int16_t count,
                                  std::span<const std::int32_t> entries,
                                  platform::WriteIntent intent = platform::WriteIntent::Own);

/// What editing the track data calls on the program around it.
/// What the track data dialog's OK does with the values as edited, before anything is stored:
/// false keeps the dialog open with the user's edits (a write the user declined).
using TrackDataAccept = std::function<bool(const TrackDataValues& edited)>;

struct TrackDataSteps {
    /// The track data dialog, modal; true when it closed with OK (values then edited). Its OK
    /// closes only when `accept` takes the values.
    std::function<bool(TrackDataValues& values, const TrackDataAccept& accept)> ShowTrackData;
    /// The one box, when a field the user changed was changed in the file meanwhile to another
    /// value (`refused`, whose changes name each field and both values): `current` confirming
    /// those fields for Yes, nothing for No.
    std::function<std::optional<platform::WriteIntent>(const platform::Error& refused,
                                                       const platform::WriteIntent& current)>
        AskToReplace;
    std::function<void()> RefreshTrackCorrections;
    std::function<void()> LoadTreeData;
};

inline constexpr const char* kTrackDataTitle = "Track Data";
inline constexpr const char* kTrackDataErrorText = "Error saving track data";

/// EditTrackData: the dialog, then the fields the user changed into the folder's track map file,
/// the lap distance corrections and the tree. The window writes over `held` as it opened (its
/// own copy, whatever refreshes `held` while it is open); a field another program changed to
/// another value meanwhile asks first (AskToReplace): No writes nothing and the dialog stays open
/// with the user's edits, and one changed while the box was open is asked about in turn. Once
/// written, `held` and `values` are the header as the file holds it. The message to show when the
/// file could not be written (the dialog's values then stay in memory and nothing further runs);
/// nullopt otherwise.
std::optional<core::UserMessage> EditTrackData(const std::string& trackFile, TrackHeaderBytes& held,
                                               TrackDataValues& values, const TrackDataSteps& steps);

}  // namespace analysis::track
