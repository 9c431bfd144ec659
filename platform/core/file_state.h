#pragma once
// What reading a user's file came to, and the one rule for writing over it afterwards.
//
// A reader tells three outcomes apart. Only an absent file (no directory entry of that name at
// all) may be taken for a fresh install and made anew; a file that is there but could not be
// used (a link to nothing, a folder, a FIFO, no permission, a wrong heading, cut short, garbage)
// is said once and never written over by the program's own doing: start-up, an OK with nothing
// changed, a close. A write the user asks for on purpose may replace it only once the user has
// confirmed it, in a box naming the file.
//
// What is written is what was read: a reader records the version it read (the file's stamp and
// a hash of its bytes), and a write goes only over that version. A file that changed since it
// was read (another program saved it, a share came back, it was made meanwhile) is not written
// over by the program's own doing, and a save the user asks for asks first. A reader that could
// keep only part of a file says what it could not keep; the file then counts as unusable for
// writes of the program's own doing, and a save the user asks for says what would be lost.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_stamp.h"
#include "platform/core/result.h"

namespace platform {

enum class FileOutcome {
    Loaded,    // read and taken as it stands
    Absent,    // no directory entry of that name (lstat finds nothing)
    Unusable,  // an entry is there but cannot be used
    Picked,    // chosen in a save dialog, whose box asked about what is there: not read at all
};

/// The version of a file a reader read: the length and a hash of the bytes read, and the stamp
/// of the very file they were read from where it can stand for them.
struct FileVersion {
    /// Taken from the descriptor the bytes came through, kept only when the file had settled
    /// before the read (file_stamp.h); none: only the bytes tell whether the file changed.
    std::optional<FileStamp> stamp;
    std::int64_t size = 0;
    std::uint64_t contentHash = 0;

    bool operator==(const FileVersion&) const = default;
};

/// The hash a version keeps of a file's bytes (64-bit FNV-1a); `hashSoFar`, the hash of the
/// bytes before these, lets a file be hashed in pieces.
inline constexpr std::uint64_t kEmptyContentHash = 0xcbf29ce484222325ULL;
std::uint64_t contentHashOf(std::span<const std::uint8_t> bytes, std::uint64_t hashSoFar = kEmptyContentHash);

/// The version of `bytes` with no stamp: a file is that version when it holds those bytes.
FileVersion versionOf(std::span<const std::uint8_t> bytes);

/// The outcome of reading one file, with the file's path and, when unusable, why.
struct FileState {
    FileOutcome outcome = FileOutcome::Absent;
    std::string path;
    std::string reason;  // what the system or the reader found wrong; empty unless Unusable
    /// The version of the whole file read (Loaded). An Absent state stands for "nothing was
    /// there": a file made since then is a change too. A Loaded state without one is a file read
    /// record by record (readInRecords), whose writes carry each record's bytes as read; a whole
    /// file is never written over such a state.
    std::optional<FileVersion> version;
    /// What the reader could not keep of a Loaded file ("8 of its 40 definitions"); empty when it
    /// kept the whole file.
    std::string notKept;

    /// A Loaded state of the version read.
    static FileState loaded(std::string path, FileVersion version);
    /// A Loaded state that records the version of `bytes`, the whole of what was read. Without
    /// the descriptor they came through it keeps no stamp (see readVersioned).
    static FileState read(std::string path, std::span<const std::uint8_t> bytes);
    /// A Loaded state of a file read only in records (an outing's constants block): its writes
    /// go through writeRecords, each record carrying its bytes as read.
    static FileState readInRecords(std::string path);
    /// A file the user chose in a save dialog: the dialog's box asked before an existing file was
    /// chosen, so the write replaces what is there (a path where no regular file can go is still
    /// refused).
    static FileState picked(std::string path);
    static FileState absent(std::string path);
    static FileState unusable(std::string path, std::string reason);
    /// The state after a read of `path` failed with `error`: Absent only when nothing of that
    /// name exists, otherwise Unusable with the error's text as the reason.
    static FileState failedRead(std::string path, const Error& error);

    bool isLoaded() const { return outcome == FileOutcome::Loaded; }
    bool isAbsent() const { return outcome == FileOutcome::Absent; }
    bool isUnusable() const { return outcome == FileOutcome::Unusable; }
    bool isPicked() const { return outcome == FileOutcome::Picked; }
    /// Loaded, but the reader could not keep all of it.
    bool isPartial() const { return isLoaded() && !notKept.empty(); }

    /// Marks a loaded file as read only in part, `what` saying what the reader could not keep.
    /// Several calls join their texts.
    void keptOnlyPart(const std::string& what);
    /// After the program itself wrote `bytes` to the path: the file is now that version, whole.
    void wrote(std::span<const std::uint8_t> bytes);

    /// "The file <path> cannot be used: <reason>", for the one message that says so.
    std::string describe() const;
    /// "The file <path> holds more than was read: <notKept>", for the one message that says so.
    std::string describePartial() const;
};

/// The whole of a file and the state of the version read.
struct VersionedRead {
    std::vector<std::uint8_t> bytes;
    FileState state;
};

/// Reads a whole regular file (as readFile) with the version of what was read: the stamp comes
/// from the descriptor the bytes were read through, and the read repeats while the file changes
/// under it. A read that fails gives the error; FileState::failedRead tells absent from unusable.
Result<VersionedRead> readVersioned(const std::string& path);

/// The state of the file at a path as it stands now (readVersioned, or the failed read's state):
/// for a file the user picked in a save dialog, whose box asked about the file as it was then.
FileState fileStateNow(const std::string& path);

/// Whether any directory entry of that name exists: a link counts whether or not it leads
/// anywhere. Names match without regard to case, as every read of a file does.
bool hasEntry(const std::string& path);

/// How the file at a state's path stands now against the version its reader read: empty when
/// it is that version (or nothing recorded a version), otherwise why it is not ("it changed since
/// it was read", "it was made since it was read", "it was removed since it was read"). A stamp that
/// differs is settled by the bytes: a file touched but not changed is still the version read.
std::string changeSinceRead(const FileState& state);

/// Who asks for a write over a file a reader has seen, and what the user confirmed of it.
///
/// The program's own write (Own) goes only over the version read. Where a write was refused for
/// a file not as it was read, its error lists what it found (Error::changes); the box names
/// those, and a Yes gives `confirming(error)`: the write then goes over exactly those parts at
/// the bytes the box showed, and anything else changed (also while the box was open) is compared
/// as usual and refused again. A part-read answer waives only the part-read refusal, never the
/// comparison of the version read. Only a file the user picked in a save dialog (FileState::picked)
/// skips every check.
class WriteIntent {
public:
    /// The program's own doing, or a save no box had to ask about: checked at the write.
    static const WriteIntent Own;

    /// This intent with what a box showed of a refused write (`refused`'s changes) confirmed at
    /// the bytes shown; a part confirmed earlier is taken as the box now shows it.
    WriteIntent confirming(const Error& refused) const;
    WriteIntent confirming(std::span<const FileChange> shown) const;

    /// No box was answered: every check holds.
    bool isOwn() const { return m_confirmed.empty(); }
    /// What the user confirmed of that part of the file at `path`, or nothing.
    const FileChange* confirmed(FileChange::Kind kind, const std::string& path, const std::string& name = {},
                                std::uint64_t offset = 0, const std::string& field = {}) const;
    /// Everything confirmed so far.
    const std::vector<FileChange>& confirmedChanges() const { return m_confirmed; }

    bool operator==(const WriteIntent&) const = default;

private:
    std::vector<FileChange> m_confirmed;
};

inline const WriteIntent WriteIntent::Own{};

/// The intent of a write over the file at `path` the user was asked about as it stands now (a
/// "replace the existing file?" box) and confirmed: it goes over the file as it is now, and a
/// change made after the box is refused.
WriteIntent confirmingFileNow(const std::string& path);

/// How the file at `state`'s path stands now against the version read, or against what `intent`
/// confirmed of it: none when it is that version (or nothing recorded a version).
std::optional<FileChange> fileChangeSinceRead(const FileState& state, const WriteIntent& intent);

/// What a box asking before a write over the file `state` stands for shows: the file unusable or
/// read only in part, and the file changed since it was read, as `now` (the file read again) has it.
std::vector<FileChange> changesToAskAbout(const FileState& state, const FileState& now);

/// The one write guard: a write of the program's own doing over a file left Unusable, read only
/// in part, or changed since it was read is refused (Refused, naming the file and why it is
/// kept), unless the user confirmed that very refusal (WriteIntent::confirming); any other write
/// may go ahead. The refusal's error lists what it found (Error::changes).
Status mayWriteOver(const FileState& state, const WriteIntent& intent);

/// The error of a write refused for `changes` (all of one file): "The file <path> was not written
/// over: <what> changed since it was read.", naming every record, with the changes in the error.
Error changedError(const std::string& path, std::vector<FileChange> changes,
                   ErrorCode code = ErrorCode::Changed);

}  // namespace platform
