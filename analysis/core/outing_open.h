#pragma once
// Opening a logger data file into an outing slot of a folder. The outing is built in a fresh
// record and put into the slot only when every step succeeded, so a failed open leaves the
// slot as it was.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/channel_table.h"
#include "analysis/core/math_channels.h"
#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/track_state.h"
#include "platform/core/file_util.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"

namespace analysis::core {

/// The answer of the "Convert Outing" alert.
struct AlertAnswer {
    bool Accepted = false;  // OK, not Escape
    bool DontWarn = false;  // "Don't warn me about this again." ticked
};

/// What outing open uses of its neighbours; each has a working default.
struct OutingOpenServices {
    /// The outing's date text (short or long form) from its file name, version and file time.
    std::function<std::string(const std::string& fileName, const std::array<char, 8>& version,
                              std::uint32_t low, std::uint32_t high, bool longForm)>
        GetOutingDateText;
    /// Adds a file to the recent-files list.
    std::function<void(const std::string& fileName)> AddRecentFile;
    /// Shows the alert dialog with a caption and a text.
    std::function<AlertAnswer(const std::string& caption, const std::string& text)> ShowAlert;
    /// The math channel evaluator; none evaluates nothing.
    MathChannelEvaluator* Math = nullptr;
};

/// The result of an open: whether the slot now holds the file, and the message boxes to show
/// in order (also warnings of an open that succeeded).
struct OpenOutcome {
    bool Opened = false;
    std::vector<UserMessage> Messages;
};

inline constexpr const char* kFileOpenTitle = "File Open";
inline constexpr const char* kHeaderErrorText = "Error processing data file header";

/// A logger data file opened for reading (OpenDataFile).
struct DataFileOpening {
    /// The name it opened under: data files come from other systems, so a name that differs
    /// only in case from the one asked for still opens.
    std::string Name;
    std::uint64_t Length = 0;
    platform::UniqueFd File;
    /// Set when the file cannot be opened: the message to show, "Unable to open file " and the
    /// name asked for, and for anything but a missing file a blank line and why in the system's
    /// words (no permission to read it, a folder, a FIFO or a device at the path).
    std::optional<UserMessage> Refusal;
    /// Set with a refusal because another program's save of the file was running (met without
    /// waiting, or waited for until the wait ran out).
    bool SaveRunning = false;
    /// When the file was last written (seconds since 1970), as the open found it.
    std::optional<std::int64_t> WrittenSeconds;
};

/// The refusal of a data file that opened as `openedName` but cannot be read: "Unable to open file ",
/// the name asked for, a blank line and why in the system's words.
UserMessage unreadableDataFileMessage(const std::string& requestedName, const std::string& openedName,
                                      const platform::Error& why);

/// Opens a logger data file for reading: every command that reads an outing's data file
/// opens it, or reports why it cannot, through this.
DataFileOpening OpenDataFile(const std::string& requestedName);

/// While alive, OpenDataFile of `requestedName` on the thread that made it answers with a copy of
/// `opened` (an OpenDataFile of that name made earlier, as off a window's thread with a bound)
/// instead of going to the file's path again: a load that follows such an opening makes no call
/// that looks the path up. `opened` must outlive the scope; scopes nest.
class OpenedDataFileScope {
public:
    OpenedDataFileScope(std::string requestedName, const DataFileOpening& opened);
    ~OpenedDataFileScope();
    /// Whether a scope alive on this thread answers OpenDataFile of `requestedName`.
    static bool covers(const std::string& requestedName);
    /// When the file a scope alive on this thread answers for, asked for or opened as `name`, was
    /// last written; nothing where no scope knows.
    static std::optional<std::int64_t> writtenSeconds(const std::string& name);
    OpenedDataFileScope(const OpenedDataFileScope&) = delete;
    OpenedDataFileScope& operator=(const OpenedDataFileScope&) = delete;

private:
    friend DataFileOpening OpenDataFile(const std::string& requestedName);
    std::string m_requestedName;
    const DataFileOpening& m_opened;
    const OpenedDataFileScope* m_outer;
};

/// Refuses a data file too short to hold a data file header, saying how much it holds.
platform::Status checkHeaderLength(std::uint64_t fileLength);

/// The first of the messages of a data file whose header cannot be used: "Error processing data
/// file header", the file's name and, after a blank line, why (for a failed read, the system's
/// words alone: the message names the file once).
UserMessage headerErrorMessage(const std::string& fileName, const platform::Error& why);

/// Opens a logger data file into the current outing slot of the current folder.
OpenOutcome OpenOutingFile(AnalysisSession& session, const std::string& fileName,
                           OutingOpenServices& services);

/// Reads the header of a data file, open for reading as `file` and `fileLength` bytes long, into
/// the session's loaded header and builds `outing` from it. Fails, saying why, for a short or
/// impossible header.
platform::Status ProcessDataFileHeader(AnalysisSession& session, const std::string& fileName,
                                       const platform::UniqueFd& file, std::uint64_t fileLength,
                                       OutingRecord& outing, OutingOpenServices& services,
                                       std::vector<UserMessage>& messages);

/// The outing's fields that come straight from its data file header (logger, numbering, names,
/// comments, file time), and its size in KB from `fileLength`.
void CopyHeaderFields(OutingRecord& o, const shared::CarConfig& h, std::uint64_t fileLength);

/// True when the data version is one of the old versions whose system channels are stored
/// undivided: 5.0.x, 5.1.x and 5.2.0 .. 5.2.6; never for a converted data file.
bool CheckOldDataVersion(const OutingRecord& outing);

/// The beacon distances of lap records 0 .. lap count from the outing's Distance channel,
/// decoded and calibrated as its samples are (read through the outing's sample store), then the
/// lap distance corrections.
void ReadBeaconDistances(OutingRecord& outing, const TrackState& track, std::int16_t trackCorrectionPercent);

/// The global constants, with the values of the outing constants block of the file.
void ReadOutingConstants(OutingRecord& outing, const std::string& fileName,
                         const std::vector<OutingConstant>& globalConstants);
/// As above, from the data file already open for reading.
void ReadOutingConstants(OutingRecord& outing, const platform::UniqueFd& file, const std::string& fileName,
                         const std::vector<OutingConstant>& globalConstants);
/// As above, from the block as ReadOutingConstantsBlock read it (a block that could not be read
/// gives the global constants alone).
void TakeOutingConstants(OutingRecord& outing, const std::vector<OutingConstant>& globalConstants,
                         const platform::Result<std::optional<std::vector<OutingConstantEntry>>>& block);

/// Each lap's channels take their channel's colour; the laps take each channel's own colour.
void ResetLapColors(OutingRecord& outing);

/// True when any outing slot of the folder is loaded.
bool IsOutingLoaded(const FolderRecord& folder);

/// The refusal of every command that needs an outing when none is loaded.
inline constexpr const char* kNoOutingLoadedText = "No Outing Loaded";

/// A file time (100 ns steps since 1601) as the date, two blanks and "hh:mm:ss tt", local time;
/// the long form names the weekday and month ("Sunday, 13 December 2026").
std::string FormatFileTime(std::uint32_t low, std::uint32_t high, bool longForm);

/// The date and time of an outing as the date, two blanks and "hh:mm:ss tt": from the file
/// time for versions above 6 (and 6.x.9 on), else from the file's time on disk.
std::string DefaultOutingDateText(const std::string& fileName, const std::array<char, 8>& version,
                                  std::uint32_t low, std::uint32_t high, bool longForm);

}  // namespace analysis::core
