#pragma once
// The user's spreadsheet report definitions: the definition record, the table the program keeps
// for its whole run (with the run state beside each definition) and the report definition file
// "EXCEL.RPT" of the reports folder that stores them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::reports {

/// Report kinds of a definition.
enum ReportKind : std::int16_t {
    kLapReport = 0,
    kGlobalReport = 1,
    kSplitReport = 2,
    kEventReport = 3,
    kTrackReport = 4,
};

/// Statistic kinds of a channel entry.
enum StatisticKind : std::int16_t {
    kStatMax = 0,
    kStatMin = 1,
    kStatAvg = 2,
    kStatEntry = 3,
    kStatExit = 4,
    kStatDelta = 5,
    kStatAtSame = 6,
    kStatMiddle = 7,
    kStatStdDev = 8,
};

/// Segment kinds of a channel entry: where on the track the track report computes it. Kind 3 is
/// valid and computes nothing.
enum SegmentKind : std::int16_t { kCorners = 0, kStraights = 1, kSegments = 2, kNoSegment = 3 };

/// "Lap", "Global", "Splits", "Event", "Track"; else an empty text.
std::string ReportKindName(std::int16_t kind);
/// "Max", "Min", "Avg", "Entry", "Exit", "Delta", "At Same", "Middle", "Std Dev"; else " --- ".
std::string StatisticName(std::int16_t kind);
/// "Corners", "Straight", "Segments"; else " --- ".
std::string SegmentKindName(std::int16_t kind);

inline constexpr int kChannelEntries = 32;
/// Channel entries the graphic track report computes and lists: entries 0 to 15.
inline constexpr int kGraphicReportRows = 16;
/// Data labels of the track report window a definition can keep positions for.
inline constexpr int kSavedLabelPositions = 946;
/// The channel name that marks a free channel entry (anywhere in the name, exact case).
inline constexpr std::string_view kEmptyEntryName = "empty";

/// One channel entry of a definition, 20 bytes in the file.
struct ChannelEntry {
    static constexpr std::size_t kSize = 20;
    std::array<char, 16> ChannelName{};     // 0x00 Windows-1252, blank-padded
    std::int16_t StatisticKind = kStatMax;  // 0x10
    std::int16_t SegmentKind = kCorners;    // 0x12

    /// Whether the entry is free: its name holds "empty".
    bool isUnused() const;
    /// The name as UTF-8 with its trailing blanks removed.
    std::string channelName() const;
    /// Stores a UTF-8 name blank-padded to 16 characters.
    void setChannelName(std::string_view utf8);

    bool operator==(const ChannelEntry&) const = default;
};

/// One report definition: the stored record (684 bytes in the file) and its run state.
struct ReportDefinition {
    static constexpr std::size_t kSize = 684;
    std::array<char, 40> Name{};                                 // 0x00 Windows-1252, blank-padded
    std::int16_t ReportKind = kLapReport;                        // 0x28
    std::int16_t Reserved = 0;                                   // 0x2A carried through unchanged
    std::array<ChannelEntry, kChannelEntries> ChannelEntries{};  // 0x2C, 20 bytes each

    // Run state: never stored, cleared at every rebuild of the table.
    /// The position the definition was read from in the file, -1 for one made since: what a
    /// save compares it with, definition by definition.
    std::int16_t ReadPosition = -1;
    bool OpenFlag = false;
    /// The track report window places its labels at the saved positions below.
    bool LabelPositionsFlag = false;
    std::array<std::int16_t, kSavedLabelPositions> SavedLabelX{};
    std::array<std::int16_t, kSavedLabelPositions> SavedLabelY{};

    /// A blank definition: name and channel names all blanks, every number 0, no run state.
    static ReportDefinition blank();
    /// A new definition as the report editor starts it: every channel name "empty".
    static ReportDefinition fresh();

    /// The name as UTF-8 with its trailing blanks removed.
    std::string name() const;
    void setName(std::string_view utf8);
    /// The entries in use as the reports count them: every entry whose name lacks "empty".
    int listedEntryCount() const;
    /// The entries the graphic track report computes and lists; the others never give labels.
    std::span<const ChannelEntry> graphicReportRows() const {
        return std::span(ChannelEntries).first<kGraphicReportRows>();
    }
};

/// The report definition table: definitions at positions 0 to ReportCount - 1, and after a
/// rebuild one blank definition at position ReportCount where the editor appends a new one.
/// Empty (no positions at all) until first read, and after a read of a foreign file at start-up.
struct ReportDefinitionTable {
    std::vector<ReportDefinition> Definitions;
    std::int16_t ReportCount = 0;
    /// The definition the setup dialog and the editor work on, or the open track definition;
    /// -1 for none.
    std::int16_t CurrentReportIndex = -1;
    /// The header's reserved bytes as last read, written back with the file.
    std::array<std::uint8_t, 88> HeaderReserved{};
    /// The definition file as the table was last read from it (or made it): the version a write
    /// of the program's own doing may go over. A table never read from a file has no path here.
    /// A file that ends inside a record is read in part: its whole records are read, and the
    /// state says what was not kept.
    platform::FileState FileRead;
    /// The file's bytes as read: each definition's record as read, for a save to go over.
    std::vector<std::uint8_t> BytesRead;

    /// Positions 0 to count, all blank: the definitions read go in 0 to count - 1.
    void rebuild(std::int16_t count);
    /// The definition at a position, or nullptr outside the table's positions.
    ReportDefinition* at(int position);
    const ReportDefinition* at(int position) const;
    /// Clears the label-positions flag of every definition.
    void ClearReportSegments();
};

/// The definition file's name in the reports folder.
inline constexpr std::string_view kReportDefinitionFileName = "EXCEL.RPT";
inline constexpr std::size_t kReportFileHeaderSize = 128;
/// "Excel Report" followed by 20 blanks: the header's first 32 bytes.
inline constexpr std::string_view kReportFileMagic = "Excel Report";

/// Where the definition file lives and who writes it.
struct ReportFileSite {
    /// The reports folder (the "ReportDirectory" folder path), without a trailing separator.
    std::string ReportDirectory;
    /// The running program's version text, written into the header (8 characters).
    std::string VersionText;
};

/// How reading the file ended.
enum class DefinitionFileState {
    Read,     // the definitions of the file are in the table
    Created,  // there was no file: one holding the header alone was written, the table is empty
    Foreign,  // the header has no "Excel Report": the table and the file are left as they were
};

/// The full path of the definition file.
std::string ReportDefinitionPath(const ReportFileSite& site);

/// Rebuilds the table from the file (see DefinitionFileState). A record cut short by the end of
/// the file is not counted, and FileRead says it was not kept. A file that cannot be read or created is an
/// error naming the file; the definitions are left as they were. Every outcome records the file's state in
/// FileRead.
platform::Result<DefinitionFileState> ReadReportDefinitions(ReportDefinitionTable& table,
                                                            const ReportFileSite& site);

/// What the file at the path is to the writer: Absent, Loaded (with the version read) when its
/// header holds the magic, else Unusable (a file without the magic, or one whose header cannot be
/// read), with the reason.
platform::FileState ReportDefinitionFileState(const ReportFileSite& site);

/// Rewrites the file from definitions 0 to ReportCount - 1, creating the reports folder when it
/// is missing. The new contents replace the file in one step, so a failure leaves it as it was.
/// A write of the program's own doing goes only over the version the table was read from
/// (FileRead; for a table never read, a report definition file as it stands now); any other is
/// refused with ErrorCode::Refused. A write the user confirmed goes through.
platform::Status WriteReportDefinitions(const ReportDefinitionTable& table, const ReportFileSite& site,
                                        platform::WriteIntent intent = platform::WriteIntent::Own);

/// Writes into the file the definitions the user changed in `table` since it was read (FileRead,
/// BytesRead, each definition's ReadPosition): those edited, deleted and added. Each edited or
/// deleted definition goes only where the file still holds it as read; every other definition
/// of the file (another program's change, one it added) is kept as it is now. The file is
/// checked and replaced under the suite's write lock. A definition changed meanwhile fails with
/// ErrorCode::Changed naming them all, and nothing is written, unless `intent` confirms them as the
/// file now holds them (then the user's definitions go over them). Definitions are matched by
/// name, never by position. A file now of another shape (no magic, cut inside a record)
/// is refused with the reason; so is one read in part or unusable, unless confirmed. Nothing
/// changed writes nothing. A table never read from this file is written whole
/// (WriteReportDefinitions).
platform::Status SaveReportDefinitions(const ReportDefinitionTable& table, const ReportFileSite& site,
                                       const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// Whether the table holds a change against the file as read, as SaveReportDefinitions counts it.
bool hasDefinitionChanges(const ReportDefinitionTable& table);

/// The stored bytes of one definition (684).
std::array<std::uint8_t, ReportDefinition::kSize> encodeDefinition(const ReportDefinition& definition);

/// The file's bytes for a table: the header, then definitions 0 to ReportCount - 1.
std::vector<std::uint8_t> encodeReportDefinitions(const ReportDefinitionTable& table,
                                                  std::string_view versionText);
/// The definitions of a file's bytes into a rebuilt table (HeaderReserved included); Foreign
/// when the header has no magic, a BadFormat error for a file shorter than its header.
platform::Result<DefinitionFileState> decodeReportDefinitions(std::span<const std::uint8_t> bytes,
                                                              ReportDefinitionTable& table);

}  // namespace analysis::reports
