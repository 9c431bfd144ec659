#pragma once
// The track map file (".MAP"): the one reader and writer of its two layouts.
//
// Current layout: a 4,096-byte track header (the magic "ZAQ Track Header" within its first 32
// bytes), then 30-byte track points in lap order to the end of the file. Older layout (no
// magic): a 1,024-byte header, then 18-byte points (the current point without its three GPS
// fields). All numbers little-endian; texts blank-padded Windows-1252.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/channel_table.h"
#include "analysis/core/track_state.h"
#include "analysis/track/track_header.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::track {

inline constexpr std::size_t kTrackPointSize = 30;
inline constexpr std::size_t kOldTrackHeaderSize = 1024;
inline constexpr std::size_t kOldTrackPointSize = 18;
/// Entries of the segment and split tables of the current header (counts 0 to 127).
inline constexpr int kTrackTableEntries = 128;
/// Entries of the tables of the older header (counts 0 to 63).
inline constexpr int kOldTrackTableEntries = 64;
inline constexpr std::string_view kTrackMagicText = kTrackMagic;

/// The track header of the current layout, field for field.
struct TrackHeaderRecord {
    static constexpr std::size_t kSize = core::kTrackHeaderSize;

    std::array<char, 32> TrackMagic{};    // 0x000
    std::array<char, 16> TrackVersion{};  // 0x020 "major.minor.revision"
    std::int16_t CreateMode = 0;          // 0x030 0 lateral G, 1 yaw rate, 2 GPS
    std::int32_t TrackLength = 0;         // 0x032 lap length in the data's distance unit
    float TrackRotation = 0.0f;           // 0x036 radians
    float TrackMinX = 0.0f;               // 0x03A
    float TrackMinY = 0.0f;               // 0x03E
    float TrackMaxX = 0.0f;               // 0x042
    float TrackMaxY = 0.0f;               // 0x046
    std::int16_t TrackStartsInTurn = 0;   // 0x04A
    std::int16_t TrackSegmentCount = 0;   // 0x04C
    std::array<std::int32_t, kTrackTableEntries> TrackSegmentBounds{};  // 0x04E
    std::int16_t TrackSplitCount = 0;                                   // 0x24E
    std::array<std::int32_t, kTrackTableEntries> TrackSplits{};         // 0x250
    std::int16_t TrackLapTimeOption = 0;                                // 0x450 -1 speeds, 0 times
    float TrackLengthDisplay = 0.0f;                                    // 0x452 km or miles
    std::array<char, 32> TrackComment{};                                // 0x456
    std::array<char, 32> TrackName{};                                   // 0x476
    std::array<std::uint8_t, 1024> TrackTexts{};                        // 0x496 reserved
    std::array<std::uint8_t, 1898> TrackSpare{};                        // 0x896 reserved

    static TrackHeaderRecord fromBytes(std::span<const std::uint8_t, kSize> bytes);
    std::array<std::uint8_t, kSize> toBytes() const;
};

/// Byte offsets of the header fields that the in-place rewrites replace.
inline constexpr std::size_t kTrackSplitFieldsOffset = 0x24E;
inline constexpr std::size_t kTrackDataFieldsOffset = 0x450;

/// True when the first 32 bytes hold the magic anywhere (exact letter case).
bool hasTrackMagic(std::span<const std::uint8_t> bytes);

/// Reads a whole track map file image into a fresh track; `previous` gives what a load keeps:
/// the drawing scale and offsets, and, for a file of the older layout, the held header. A bad
/// count, a header cut short or a file too large to be a track fails; a trailing part of a
/// point record is not read. The track is marked loaded.
platform::Result<core::TrackState> ParseTrackFile(std::span<const std::uint8_t> bytes,
                                                  const core::TrackState& previous);

/// Reads the file at `path` (ParseTrackFile).
platform::Result<core::TrackState> ReadTrackFile(const std::string& path, const core::TrackState& previous);

/// The bytes of a track map file of the current layout: the header, then the points.
std::vector<std::uint8_t> TrackFileBytes(const TrackHeaderRecord& header,
                                         std::span<const core::TrackPoint> points);

/// Writes a whole track map file at `over`'s path through a temporary file renamed over it: a
/// failure leaves whatever was there as it was. `over` says what the writer found there: nothing
/// (a new map; a file made there meanwhile is not written over, ErrorCode::Changed), a file the
/// user chose to replace in a save dialog (FileState::picked), or, with an intent confirming the
/// file as a box showed it (confirmingFileNow), a map the user was asked about and chose to replace.
platform::Status WriteTrackFile(const platform::FileState& over, const TrackHeaderRecord& header,
                                std::span<const core::TrackPoint> points,
                                platform::WriteIntent intent = platform::WriteIntent::Own);

inline constexpr const char* kLoadTrackTitle = "Load Track";
inline constexpr const char* kLoadTrackErrorText = "Error loading track map";

/// What a map file lacks, said in a sentence; empty when it holds its whole lap. The file holds
/// no point count, so two things tell: an end inside a point record (the points past the last
/// whole one are missing), and whole records whose points stop short of the lap length the
/// header gives. A whole lap's points reach that length to within one kept step (the 20 units
/// of a thinned map, one row of a GPS map): points ending more than 20 units and a twentieth of
/// the lap before it are a map cut short, also where the cut fell between two records.
std::string trackMapShortfall(std::span<const std::uint8_t> file);

/// How loading a map file went: whether the track now holds it, and what to tell the user (why
/// it could not be read, or what the file that was read lacks).
struct TrackLoad {
    bool read = false;
    std::optional<core::UserMessage> message;
};

/// LoadTrackFile for the track of folder `folder`, saying whether the track now holds the file.
TrackLoad LoadTrackMap(core::AnalysisSession& session, int folder, const std::string& path);

/// LoadTrackFile: loads the map file at `path` into the session's track, which changes only
/// when the whole file has been read. A missing file clears the track loaded flag and the
/// current folder's track file name ("Can't open file: " and the path); an unreadable one
/// leaves the track as it was ("Error loading track map"); one cut short (trackMapShortfall) is
/// loaded with what it holds and what it lacks is said. The message to show, if any.
std::optional<core::UserMessage> LoadTrackFile(core::AnalysisSession& session, const std::string& path);
/// As above for the track of folder `folder`, whose track file name a missing file clears.
std::optional<core::UserMessage> LoadTrackFile(core::AnalysisSession& session, int folder,
                                               const std::string& path);

}  // namespace analysis::track
