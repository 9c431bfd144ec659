/*
 * Turns the table of report definitions into the bytes of one file and back, and guards each
 * replacement of that file. Reading goes from the path to raw bytes to decodeReportDefinitions,
 * which fills a copy of the caller's table, so a failure midway leaves the caller's definitions
 * alone. Writing first settles which file state it may go over, then prepares the folder, encodes
 * and replaces. The two directions share the table's FileRead, which a read sets and a later write
 * checks. The encoder and the decoder must keep the same field order and sizes.
 */
#include "analysis/reports/report_definitions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/core/lasting_create.h"
#include "shared/folder_paths.h"

namespace analysis::reports {

using platform::ErrorCode;
using platform::Result;
using platform::Status;

namespace {

// A value-initialised array holds NUL characters, while the file pads its text with blanks, so
// fields that start out empty are made here.
template <std::size_t N>
std::array<char, N> blanks() {
    std::array<char, N> field;
    field.fill(' ');
    return field;
}

template <std::size_t N>
bool holds(const std::array<char, N>& field, std::string_view text) {
    // The field has no terminating NUL, so the view is given its length N explicitly and the
    // search stops at the field's end.
    return std::string_view(field.data(), N).find(text) != std::string_view::npos;
}

// Why the reports folder cannot take the file, made where it is missing; empty when it can.
std::string folderProblem(const std::string& folder) {
    namespace fs = std::filesystem;
    // The overloads that take an error code return false on failure instead of throwing, so an
    // unreadable path ends up as a message to the user.
    std::error_code error;
    if (platform::hasEntry(folder) && !fs::is_directory(folder, error)) {
        // is_directory follows links, so a link to a reachable folder never gets here.
        if (fs::is_symlink(folder, error))
            return "the reports folder " + folder + " is a link to " +
                   fs::read_symlink(folder, error).string() + ", which cannot be reached";
        return "the reports folder " + folder + " is not a folder";
    }
    // Also runs for a folder that already exists, so an existing folder has to count as success
    // here.
    if (auto made = platform::makeFolderLastingly(folder); !made)
        return "the reports folder " + folder + " cannot be made (" + made.message() + ")";
    return {};
}

// The reason a write failed, without the name of the temporary file it was written through.
std::string reasonOf(const std::string& message) {
    // Keeps what follows the last ": ", so "a: b: disk full" becomes "disk full"; a message
    // without that separator is returned whole.
    const auto colon = message.rfind(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

// The state of a definition file read: the file stores no count, so bytes past its last whole
// record are a definition cut short, which the reader does not keep.
platform::FileState readState(const std::string& path, std::span<const std::uint8_t> bytes) {
    platform::FileState state = platform::FileState::read(path, bytes);
    // The sizes are unsigned, so without this return a file shorter than the header would wrap
    // round in the subtraction below.
    if (bytes.size() < kReportFileHeaderSize) return state;
    // For 1500 bytes, 1500 - 128 = 1372 and 1372 % 684 = 4, so two records are whole and 4 bytes
    // are reported as not kept.
    if (const std::size_t cut = (bytes.size() - kReportFileHeaderSize) % ReportDefinition::kSize; cut != 0)
        state.keptOnlyPart("its last " + std::to_string(cut) + " bytes, a report definition cut short");
    return state;
}

// Together with the 88 reserved bytes these make up kReportFileHeaderSize: 32 + 8 + 88 = 128. The
// records start right after, so changing one size alone would shift all of them.
constexpr std::size_t kMagicSize = 32;
constexpr std::size_t kVersionSize = 8;

}  // namespace

// The decoder takes kinds from the file unchecked, so the range test here is what keeps a negative
// or large number from indexing past the names. The two functions below do the same.
std::string ReportKindName(std::int16_t kind) {
    static const std::array<const char*, 5> names{"Lap", "Global", "Splits", "Event", "Track"};
    return kind >= 0 && kind < 5 ? names[static_cast<std::size_t>(kind)] : "";
}

std::string StatisticName(std::int16_t kind) {
    static const std::array<const char*, 9> names{"Max",   "Min",     "Avg",    "Entry",  "Exit",
                                                  "Delta", "At Same", "Middle", "Std Dev"};
    return kind >= 0 && kind < 9 ? names[static_cast<std::size_t>(kind)] : " --- ";
}

// kNoSegment (3) has no name in the array and so gets the dashes, like a kind out of range.
std::string SegmentKindName(std::int16_t kind) {
    static const std::array<const char*, 3> names{"Corners", "Straight", "Segments"};
    return kind >= 0 && kind < 3 ? names[static_cast<std::size_t>(kind)] : " --- ";
}

bool ChannelEntry::isUnused() const { return holds(ChannelName, kEmptyEntryName); }

std::string ChannelEntry::channelName() const { return platform::fetchText(ChannelName); }

void ChannelEntry::setChannelName(std::string_view utf8) { platform::storeText(ChannelName, utf8); }

// Every entry of a blank definition counts as in use, because a name of blanks does not contain
// "empty": listedEntryCount gives 32 here, but 0 for fresh().
ReportDefinition ReportDefinition::blank() {
    ReportDefinition definition;
    definition.Name = blanks<40>();
    for (auto& entry : definition.ChannelEntries) {
        entry.ChannelName = blanks<16>();
        entry.StatisticKind = 0;
        entry.SegmentKind = 0;
    }
    return definition;
}

ReportDefinition ReportDefinition::fresh() {
    ReportDefinition definition = blank();
    for (auto& entry : definition.ChannelEntries) entry.setChannelName(kEmptyEntryName);
    return definition;
}

std::string ReportDefinition::name() const { return platform::fetchText(Name); }

void ReportDefinition::setName(std::string_view utf8) { platform::storeText(Name, utf8); }

int ReportDefinition::listedEntryCount() const {
    return static_cast<int>(std::count_if(ChannelEntries.begin(), ChannelEntries.end(),
                                          [](const ChannelEntry& e) { return !e.isUnused(); }));
}

// Expects a count of 0 or more. A count of 2 gives three positions, the last being the spare blank
// one. All definitions are replaced, so pointers obtained from at() before the call are no longer
// valid, and CurrentReportIndex is not adjusted.
void ReportDefinitionTable::rebuild(std::int16_t count) {
    ReportCount = count;
    Definitions.assign(static_cast<std::size_t>(count) + 1, ReportDefinition::blank());
}

ReportDefinition* ReportDefinitionTable::at(int position) {
    // The limit is the number of positions, not ReportCount, so the spare blank definition after
    // the last report can be reached too.
    if (position < 0 || static_cast<std::size_t>(position) >= Definitions.size()) return nullptr;
    return &Definitions[static_cast<std::size_t>(position)];
}

const ReportDefinition* ReportDefinitionTable::at(int position) const {
    // Casting const away is harmless because the other overload changes nothing, and the result is
    // handed out as const again.
    return const_cast<ReportDefinitionTable*>(this)->at(position);
}

void ReportDefinitionTable::ClearReportSegments() {
    // Going through at() skips positions that do not exist, should ReportCount exceed the number
    // of definitions.
    for (int k = 0; k < ReportCount; ++k)
        if (auto* definition = at(k)) definition->LabelPositionsFlag = false;
}

std::string ReportDefinitionPath(const ReportFileSite& site) {
    return shared::FolderFile(site.ReportDirectory, kReportDefinitionFileName);
}

std::vector<std::uint8_t> encodeReportDefinitions(const ReportDefinitionTable& table,
                                                  std::string_view versionText) {
    // Keeps the loop inside Definitions whatever ReportCount says: a negative count writes the
    // header alone, and a count of 5 with three positions writes three. After rebuild(2) the count
    // is 2, so the spare blank is left out.
    const int count = std::clamp<int>(table.ReportCount, 0, static_cast<int>(table.Definitions.size()));
    std::vector<std::uint8_t> bytes(kReportFileHeaderSize + ReportDefinition::kSize * count);
    platform::ByteWriter out(bytes);
    std::array<char, kMagicSize> magic = blanks<kMagicSize>();
    std::copy(kReportFileMagic.begin(), kReportFileMagic.end(), magic.begin());
    out.chars(magic);  // 0x00 magic
    std::array<char, kVersionSize> version{};
    platform::storeText(version, versionText);
    out.chars(version);               // 0x20 version text
    out.bytes(table.HeaderReserved);  // 0x28 reserved
    for (int k = 0; k < count; ++k) {
        const auto record = encodeDefinition(table.Definitions[static_cast<std::size_t>(k)]);
        out.bytes(record);
    }
    return bytes;
}

// The order of the writes is the record's layout, and decodeReportDefinitions reads in the same
// order, so both must change together. The sizes add up to 40 + 2 + 2 + 32 * 20 = 684.
// ReadPosition, the flags and the label positions are left out.
std::array<std::uint8_t, ReportDefinition::kSize> encodeDefinition(const ReportDefinition& d) {
    std::vector<std::uint8_t> record;
    record.reserve(ReportDefinition::kSize);
    platform::ByteWriter out(record);
    out.chars(d.Name);                                // 0x00 name
    out.i16(d.ReportKind);                            // 0x28 report kind
    out.i16(d.Reserved);                              // 0x2A reserved
    for (const ChannelEntry& e : d.ChannelEntries) {  // 0x2C entries
        out.chars(e.ChannelName);
        out.i16(e.StatisticKind);
        out.i16(e.SegmentKind);
    }
    // The copy relies on the fields adding up to no more than kSize; a field added without raising
    // kSize would run past this array.
    std::array<std::uint8_t, ReportDefinition::kSize> bytes{};
    std::copy(record.begin(), record.end(), bytes.begin());
    return bytes;
}

// Every return that is not Read comes before the rebuild, so the table is then untouched.
Result<DefinitionFileState> decodeReportDefinitions(std::span<const std::uint8_t> bytes,
                                                    ReportDefinitionTable& table) {
    if (bytes.size() < kReportFileHeaderSize)
        return Result<DefinitionFileState>::fail(ErrorCode::BadFormat,
                                                 "The report definition file is shorter than its header");
    platform::ByteReader in(bytes);
    const auto magic = in.chars<kMagicSize>();
    // The text may stand anywhere in the 32 bytes. A file without it is an outcome of its own, not
    // an error.
    if (!holds(magic, kReportFileMagic)) return DefinitionFileState::Foreign;
    // The version text is not checked, so a file written under any version is read; the next write
    // puts in the version of its own site.
    in.skip(kVersionSize);
    const auto reserved = in.bytes<88>();
    // A record cut short by the end of the file is left out.
    const std::size_t records = (bytes.size() - kReportFileHeaderSize) / ReportDefinition::kSize;
    // ReportCount and ReadPosition are 16-bit signed numbers, so 32767 is the largest count they
    // can hold; a larger one would turn negative in the cast below.
    if (records > 32767)
        return Result<DefinitionFileState>::fail(ErrorCode::OutOfRange,
                                                 "The report definition file holds too many reports");
    table.rebuild(static_cast<std::int16_t>(records));
    table.HeaderReserved = reserved;
    for (std::size_t k = 0; k < records; ++k) {
        ReportDefinition& d = table.Definitions[k];
        // Has to follow the rebuild, which resets every position to -1. The spare blank definition
        // after the last record keeps -1.
        d.ReadPosition = static_cast<std::int16_t>(k);
        d.Name = in.chars<40>();
        d.ReportKind = in.i16();
        d.Reserved = in.i16();
        for (ChannelEntry& e : d.ChannelEntries) {
            e.ChannelName = in.chars<16>();
            e.StatisticKind = in.i16();
            e.SegmentKind = in.i16();
        }
    }
    return DefinitionFileState::Read;
}

Result<DefinitionFileState> ReadReportDefinitions(ReportDefinitionTable& table, const ReportFileSite& site) {
    const std::string path = ReportDefinitionPath(site);
    // Only where nothing of that name is does the first start make the file; anything else at
    // the path is read, and one that cannot be is an error that leaves it as it is.
    if (!platform::hasEntry(path)) {
        // Works on a copy, so that when the write fails the caller's table takes over only the
        // file state.
        ReportDefinitionTable created = table;
        created.rebuild(0);
        created.HeaderReserved = {};
        // States that no file is expected at the path. WriteReportDefinitions uses this state when
        // its path matches, rather than looking at the disk again.
        created.FileRead = platform::FileState::absent(path);
        if (Status written = WriteReportDefinitions(created, site); !written) {
            table.FileRead = created.FileRead;
            return written.error();
        }
        // The write takes the table as const and cannot record the new version itself. Encoding
        // the same table and version text again gives the bytes just written, which become the
        // state later writes are checked against.
        created.BytesRead = encodeReportDefinitions(created, site.VersionText);
        created.FileRead.wrote(created.BytesRead);
        table = std::move(created);
        return DefinitionFileState::Created;
    }
    auto bytes = platform::readFile(path);
    if (!bytes) {
        table.FileRead = platform::FileState::failedRead(path, bytes.error());
        return bytes.error();
    }
    // Starting from a copy keeps what decoding does not set, such as CurrentReportIndex.
    ReportDefinitionTable read = table;
    auto state = decodeReportDefinitions(*bytes, read);
    if (!state) {
        table.FileRead = platform::FileState::unusable(path, state.message());
        return platform::Error{state.code(), path + ": " + state.message()};
    }
    if (*state == DefinitionFileState::Foreign) {
        // The definitions stay in memory, but the count drops to 0 and their link to file
        // positions is cut, since none of them came from the file now at the path. at() can still
        // return them.
        table.ReportCount = 0;
        table.FileRead = platform::FileState::unusable(path, "it is not a report definition file");
        table.BytesRead.clear();
        for (auto& definition : table.Definitions) definition.ReadPosition = -1;
        return state;
    }
    // Must come before the next line, which moves the bytes away.
    read.FileRead = readState(path, *bytes);
    read.BytesRead = std::move(*bytes);
    table = std::move(read);
    return state;
}

platform::FileState ReportDefinitionFileState(const ReportFileSite& site) {
    const std::string path = ReportDefinitionPath(site);
    if (!platform::hasEntry(path)) return platform::FileState::absent(path);
    auto bytes = platform::readFile(path);
    if (!bytes) return platform::FileState::unusable(path, bytes.message());
    // A scratch table: the decoding serves only to find out whether the file is usable, and its
    // definitions are dropped.
    ReportDefinitionTable read;
    auto state = decodeReportDefinitions(*bytes, read);
    if (!state) return platform::FileState::unusable(path, state.message());
    if (*state == DefinitionFileState::Foreign)
        return platform::FileState::unusable(path, "it is not a report definition file");
    return readState(path, *bytes);
}

Status WriteReportDefinitions(const ReportDefinitionTable& table, const ReportFileSite& site,
                              platform::WriteIntent intent) {
    if (site.ReportDirectory.empty()) return Status::fail(ErrorCode::NotFound, "No reports folder is set");
    const std::string path = ReportDefinitionPath(site);
    // A table read from this file writes only over the version it read; one never read from it
    // only over a report definition file.
    const bool readHere = !table.FileRead.path.empty() && table.FileRead.path == path;
    const platform::FileState over = readHere ? table.FileRead : ReportDefinitionFileState(site);
    // Asked before the folder is touched, so a refused write does not create a folder.
    if (auto kept = platform::mayWriteOver(over, intent); !kept) return kept;
    if (std::string why = folderProblem(site.ReportDirectory); !why.empty())
        return Status::fail(ErrorCode::Io, "Can't save the report definition file " + path + ": " + why);
    const auto bytes = encodeReportDefinitions(table, site.VersionText);
    auto written = platform::replaceFile(over, bytes, intent);
    if (!written) {
        // These two codes are passed on with their own message; other failures get the path in
        // front and lose the temporary file's name.
        if (written.code() == ErrorCode::Changed || written.code() == ErrorCode::Refused)
            return written.error();
        return Status::fail(written.code(), "Can't save the report definition file " + path + ": " +
                                                reasonOf(written.message()));
    }
    return {};
}

}  // namespace analysis::reports
