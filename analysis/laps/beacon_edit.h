#pragma once
// Correcting the beacons of an outing: a working list of lap boundaries that laps are deleted
// from and split in, and applying it, which rewrites the beacon table of the outing's data
// file and then rebuilds the outing's lap records from it. Nothing reaches the outing or the
// file before the list is applied.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_open.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::laps {

inline constexpr const char* kEditBeaconsTitle = "Edit Beacons";
using core::kNoOutingLoadedText;
inline constexpr const char* kBeaconsNotProcessedText =
    "Beacons are not processed: the outing shows one lap, so its beacons cannot be edited";
inline constexpr const char* kInsertBeaconTitle = "Insert Beacon";
inline constexpr const char* kNoDistanceDataText = "Error: No distance data for this function";
inline constexpr const char* kNoLaptimeText = "Error: Unable to calculate laptime from data";
inline constexpr const char* kUpdateFailedText = "Error updating beacon data";

/// Why the beacons of the current outing of the current folder cannot be edited (shown under
/// kEditBeaconsTitle); none when they can. Without beacon processing the outing's one lap is
/// not the logger's beacons, and writing it would replace them.
std::optional<std::string> beaconEditRefusal(const core::AnalysisSession& session);

/// The working lap boundaries: element 0 opens lap 0, element k closes lap k - 1 and opens
/// lap k, the last element is the closing time of the outing's data; ascending.
class BeaconEdit {
public:
    /// A boundary is inserted only while the list holds fewer laps than this.
    static constexpr std::int16_t kMaxLaps = 255;

    /// The outing's lap records as they are; the current lap is selected.
    explicit BeaconEdit(const core::OutingRecord& outing);
    /// The laps of the beacon table the outing's data file holds as the program last followed it:
    /// those another program saved (BeaconsFollowed), else the outing's lap records. The current
    /// lap's line is selected.
    static BeaconEdit asTheFileHolds(const core::OutingRecord& outing);

    /// The beacon table the working laps started from, where it is the file's as followed rather
    /// than the one the outing read.
    const std::optional<core::BeaconsInFile>& beaconsFollowed() const { return m_followed; }

    std::int16_t lapCount() const { return static_cast<std::int16_t>(m_times.size() - 1); }
    const std::vector<std::int32_t>& boundaries() const { return m_times; }
    /// The list line last read from or written to the selection.
    std::int16_t selectedIndex() const { return m_selected; }

    /// One line per lap: its number (first lap number + lap, at least three digits), four
    /// blanks and its lap time as minutes and seconds.
    std::vector<std::string> lapLines(std::int16_t firstLapNumber) const;
    /// The time of the lap on a line in ms; none for a line that lists no lap.
    std::optional<std::int32_t> lapTime(std::int16_t line) const;

    /// Removes the boundary that closes the lap on `line` (the one that opens it for the last
    /// lap), joining two laps; the line above becomes selected. The start and the closing
    /// time stay, and the last lap is never removed. False when nothing changed.
    bool deleteLap(std::int16_t line);
    /// Splits the lap on `line` at `timeMs` from its start (rounded to the ms, halves to
    /// even), when that lies strictly inside the lap and the list holds fewer than kMaxLaps
    /// laps; the first part stays selected. False when nothing changed.
    bool insertAt(std::int16_t line, float timeMs);

    /// The index of the outing's lap record that opens where the lap on `line` opens, which
    /// a distance into the lap is measured on; -1 when no lap record opens there (a lap split
    /// off in this list).
    std::int16_t lapRecordOf(const core::OutingRecord& outing, std::int16_t line) const;

private:
    BeaconEdit() = default;

    std::vector<std::int32_t> m_times;
    std::int16_t m_selected = 0;
    std::optional<core::BeaconsInFile> m_followed;
};

/// The time of a typed distance into a lap: the distance is the leading number of the text
/// rounded to a whole number (halves to even) and `timeAt` turns it into ms from the lap's
/// start; none when the distance is beyond 32-bit whole numbers or `timeAt` gives 0.
std::optional<float> timeAtTypedDistance(std::string_view text, const std::function<float(float)>& timeAt);

/// Writes the working boundaries into the beacon table of the current outing's data file and
/// then rebuilds the outing's lap records from them: the fast lap becomes current (lap 0 in
/// the Entire Outing view) and shows the channels the current lap showed, every other lap is
/// hidden, no lap is marked hidden, lap colours follow the channels and no cached values
/// remain. The datum lap and the lap remembered for leaving the Entire Outing view follow the
/// time their lap opened at. When the file cannot be written the outing and the file stay as
/// they were and the failure is returned; a beacon table changed in the file since the outing
/// read it (or since the follow the working laps started from) gives ErrorCode::Changed and writes
/// nothing, unless `intent` is Confirmed. Laps the user
/// `edited` are the user's even when set back to those the outing read: where the file's beacons
/// changed since, that is asked about too (ErrorCode::Changed naming both), and a Yes writes them.
platform::Status ApplyBeaconEdit(core::AnalysisSession& session, const BeaconEdit& edit,
                                 platform::WriteIntent intent = platform::WriteIntent::Own,
                                 bool edited = false);

}  // namespace analysis::laps
