/*
 * Records what a read found of a file and decides from that whether a later write may go over it.
 * A read yields a FileState with the size and hash of the bytes, and a stamp where one can be
 * relied on. Before a write, mayWriteOver compares that state with the disk and refuses with the
 * differences as FileChange entries. WriteIntent::confirming takes those entries back, and the
 * next attempt passes only while the file is still as they recorded it.
 */
#include "platform/core/file_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"

namespace platform {

// Passing an earlier result as `hashSoFar` goes on from it, so hashing A and then B gives the hash
// of A followed by B.
std::uint64_t contentHashOf(std::span<const std::uint8_t> bytes, std::uint64_t hashSoFar) {
    std::uint64_t hash = hashSoFar;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Leaves the stamp empty, since bytes alone don't tell which file state they came from;
// changeSinceRead then goes by size and hash.
FileVersion versionOf(std::span<const std::uint8_t> bytes) {
    return {std::nullopt, static_cast<std::int64_t>(bytes.size()), contentHashOf(bytes)};
}

FileState FileState::loaded(std::string path, FileVersion version) {
    return {FileOutcome::Loaded, std::move(path), {}, std::move(version), {}};
}

FileState FileState::read(std::string path, std::span<const std::uint8_t> bytes) {
    return loaded(std::move(path), versionOf(bytes));
}

// Loaded but without a version, so changeSinceRead reports no change of the file as a whole for
// it.
FileState FileState::readInRecords(std::string path) {
    return {FileOutcome::Loaded, std::move(path), {}, {}, {}};
}

FileState FileState::picked(std::string path) { return {FileOutcome::Picked, std::move(path), {}, {}, {}}; }

FileState FileState::absent(std::string path) { return {FileOutcome::Absent, std::move(path), {}, {}, {}}; }

FileState FileState::unusable(std::string path, std::string reason) {
    return {FileOutcome::Unusable, std::move(path), std::move(reason), {}, {}};
}

// Only a path with no entry becomes absent. A file that is there but failed to read is unusable,
// which mayWriteOver refuses until it is confirmed.
FileState FileState::failedRead(std::string path, const Error& error) {
    if (!hasEntry(path)) return absent(std::move(path));
    return unusable(std::move(path), error.message);
}

void FileState::keptOnlyPart(const std::string& what) {
    if (what.empty()) return;
    notKept = notKept.empty() ? what : notKept + "; " + what;
}

// What was just written becomes the new baseline, so the next save is compared with these bytes
// and not with the earlier read.
void FileState::wrote(std::span<const std::uint8_t> bytes) {
    outcome = FileOutcome::Loaded;
    reason.clear();
    notKept.clear();
    version = versionOf(bytes);
}

std::string FileState::describe() const {
    std::string text = "The file " + path + " cannot be used";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

std::string FileState::describePartial() const {
    return "The file " + path + " holds more than was read: " + notKept;
}

namespace {

// Has to fill the fields just as fileStampOf does, because changeSinceRead compares stamps from
// both with ==.
FileStamp stampOf(const struct stat& info) {
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

// How often a read starts again because the file changed while it was read.
constexpr int kReadAttempts = 5;

}  // namespace

// Stats the open file before and after reading it and starts again when the two differ, so the
// bytes normally belong to one state of the file. When the last attempt is unsteady too, its bytes
// are still returned, but without a stamp.
Result<VersionedRead> readVersioned(const std::string& path) {
    std::uint64_t length = 0;
    auto fd = openForReading(path, length);
    if (!fd) return fd.error();
    for (int attempt = 1;; ++attempt) {
        // Taken before the fstat, so a change during the read can't count as settled.
        const std::int64_t readStartNs = fileClockNowNs();
        struct stat before {};
        if (::fstat(fd->get(), &before) != 0) return Error{ErrorCode::Io, "Cannot read " + path};
        // Asks for one byte more than the size, so growth shows: for a file of 100 bytes, 101 are
        // asked for, and getting 101 makes the attempt unsteady.
        auto bytes = readFileAt(
            *fd, path, 0, static_cast<std::size_t>(std::max<off_t>(before.st_size, 0)) + 1, ShortRead::Keep);
        if (!bytes) return bytes.error();
        struct stat after {};
        if (::fstat(fd->get(), &after) != 0) return Error{ErrorCode::Io, "Cannot read " + path};
        const FileStamp stamp = stampOf(before);
        const bool steady = stamp == stampOf(after) && bytes->size() == static_cast<std::size_t>(stamp.Size);
        if (!steady && attempt < kReadAttempts) continue;
        FileVersion version = versionOf(*bytes);
        VersionedRead out{std::move(*bytes), FileState::loaded(path, version)};
        // A stamp stands for the bytes only when no write could have left it as it was.
        if (steady && isSettledBefore(stamp, readStartNs)) out.state.version->stamp = stamp;
        return out;
    }
}

FileState fileStateNow(const std::string& path) {
    auto read = readVersioned(path);
    if (!read) return FileState::failedRead(path, read.error());
    return std::move(read->state);
}

bool hasEntry(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::lstat(resolveExisting(path).c_str(), &info) == 0;
}

// Gives the reason as text, empty when nothing changed. The cheap tests come first: an equal stamp
// ends it, then a different size, and only then is the whole file read and hashed. A file
// rewritten with the same bytes therefore counts as unchanged.
std::string changeSinceRead(const FileState& state) {
    if (state.isAbsent()) return hasEntry(state.path) ? "it was made since it was read" : std::string{};
    if (!state.isLoaded() || !state.version) return {};
    const std::string path = resolveExisting(state.path);
    const auto stamp = fileStampOf(path);
    // No stamp means missing or not a regular file; an entry still there, such as a folder, counts
    // as changed and not as removed.
    if (!stamp)
        return hasEntry(state.path) ? "it changed since it was read" : "it was removed since it was read";
    if (state.version->stamp && *stamp == *state.version->stamp) return {};
    if (stamp->Size != state.version->size) return "it changed since it was read";
    const auto bytes = readFile(path);
    if (!bytes || contentHashOf(*bytes) != state.version->contentHash) return "it changed since it was read";
    return {};
}

WriteIntent WriteIntent::confirming(const Error& refused) const { return confirming(refused.changes); }

// Works on a copy and leaves this intent as it was. An entry for the same part replaces the older
// one, so the bytes shown last are the ones that count.
WriteIntent WriteIntent::confirming(std::span<const FileChange> shown) const {
    WriteIntent intent = *this;
    for (const FileChange& change : shown) {
        auto& kept = intent.m_confirmed;
        std::erase_if(kept, [&](const FileChange& c) { return c.sameIdentity(change); });
        kept.push_back(change);
    }
    return intent;
}

// The pointer leads into this intent's own list, so it must not outlive the intent.
const FileChange* WriteIntent::confirmed(FileChange::Kind kind, const std::string& path,
                                         const std::string& name, std::uint64_t offset,
                                         const std::string& field) const {
    for (const FileChange& change : m_confirmed) {
        if (change.kind == kind && change.path == path && change.name == name && change.offset == offset &&
            change.field == field)
            return &change;
    }
    return nullptr;
}

namespace {

// The file at a path as a change records it: there or not, and its version where it can be read.
FileChange fileNow(const std::string& path, FileChange::Kind kind, std::string why) {
    // `hasVersion` stays false for a file that is there but can't be read, and stillAs relies on
    // that.
    FileChange change{kind, path, {}, 0, hasEntry(path), {}, false, 0, 0, std::move(why)};
    if (!change.there) return change;
    if (const auto bytes = readFile(resolveExisting(path))) {
        change.hasVersion = true;
        change.size = static_cast<std::int64_t>(bytes->size());
        change.contentHash = contentHashOf(*bytes);
    }
    return change;
}

// Whether the file at a path is still as a change recorded it.
bool stillAs(const FileChange& change) {
    if (!hasEntry(change.path)) return !change.there;
    if (!change.there) return false;
    // Recorded as unreadable, so it is the same only while it still can't be read.
    if (!change.hasVersion) return !readFile(resolveExisting(change.path)).ok();
    const auto stamp = fileStampOf(resolveExisting(change.path));
    // A different size settles it without reading the file.
    if (stamp && stamp->Size != change.size) return false;
    const auto bytes = readFile(resolveExisting(change.path));
    return bytes && static_cast<std::int64_t>(bytes->size()) == change.size &&
           contentHashOf(*bytes) == change.contentHash;
}

// Three names come out as "a, b and c", two as "a and b".
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
        text += names[k];
    }
    return text;
}

}  // namespace

// Confirms the file as it stands at this moment, present or not; a change after this call is still
// refused.
WriteIntent confirmingFileNow(const std::string& path) {
    const FileChange now = fileNow(path, FileChange::Kind::File, "it is there");
    return WriteIntent::Own.confirming(std::span(&now, 1));
}

// A confirmed entry takes the place of the read state. If the file was read as A and the box
// showed B, the write passes while the file holds B; once it holds C, the result describes C,
// ready to be shown again.
std::optional<FileChange> fileChangeSinceRead(const FileState& state, const WriteIntent& intent) {
    using Kind = FileChange::Kind;
    if (const FileChange* shown = intent.confirmed(Kind::File, state.path)) {
        if (stillAs(*shown)) return std::nullopt;
        return fileNow(state.path, Kind::File, "it changed since it was read");
    }
    if (state.isUnusable()) {
        // A file confirmed as it could be read when the box asked is still to be that file.
        const FileChange* shown = intent.confirmed(Kind::Unusable, state.path);
        // Without a confirmation there is nothing to compare here; mayWriteOver and
        // changesToAskAbout report the unusable file themselves.
        if (!shown || !shown->hasVersion || stillAs(*shown)) return std::nullopt;
        return fileNow(state.path, Kind::File, "it changed since it was read");
    }
    const std::string change = changeSinceRead(state);
    if (change.empty()) return std::nullopt;
    return fileNow(state.path, Kind::File, change);
}

// Gathers every part at once, so one question can cover them all, where mayWriteOver stops at the
// first.
std::vector<FileChange> changesToAskAbout(const FileState& state, const FileState& now) {
    using Kind = FileChange::Kind;
    std::vector<FileChange> changes;
    if (state.isUnusable() || now.isUnusable()) {
        // The present reason goes before the one from the earlier read.
        const std::string why = now.isUnusable() ? now.reason : state.reason;
        changes.push_back(fileNow(state.path, Kind::Unusable, why));
    }
    if (state.isPartial())
        changes.push_back({Kind::PartRead, state.path, {}, 0, true, {}, false, 0, 0, state.notKept});
    if (now.isPartial() && !state.isPartial())
        changes.push_back({Kind::PartRead, state.path, {}, 0, true, {}, false, 0, 0, now.notKept});
    if (auto change = fileChangeSinceRead(state, WriteIntent::Own)) changes.push_back(std::move(*change));
    return changes;
}

// Records and fields are joined into one clause after the other reasons, for example "The file x
// was not written over: it holds more than was read (notes); R1 and R2, units changed since it was
// read." The entries themselves travel in the error for WriteIntent::confirming.
Error changedError(const std::string& path, std::vector<FileChange> changes, ErrorCode code) {
    using Kind = FileChange::Kind;
    std::vector<std::string> parts;
    std::vector<std::string> records;
    for (const FileChange& change : changes) {
        switch (change.kind) {
        case Kind::Record: records.push_back(change.name); break;
        case Kind::Field: records.push_back(change.name + ", " + change.field); break;
        case Kind::File: parts.push_back(change.why); break;
        case Kind::PartRead: parts.push_back("it holds more than was read (" + change.why + ")"); break;
        case Kind::Unusable:
            parts.push_back("it could not be read" + (change.why.empty() ? "" : " (" + change.why + ")"));
            break;
        }
    }
    if (!records.empty()) parts.push_back(joinedNames(records) + " changed since it was read");
    std::string text = "The file " + path + " was not written over: ";
    for (std::size_t k = 0; k < parts.size(); ++k) text += (k > 0 ? "; " : "") + parts[k];
    return Error{code, text + ".", std::move(changes)};
}

// A picked file passes without any comparison. For the others, confirming an unusable or partly
// read file lifts only that refusal: fileChangeSinceRead still runs afterwards and can refuse
// because the file has changed.
Status mayWriteOver(const FileState& state, const WriteIntent& intent) {
    using Kind = FileChange::Kind;
    if (state.isPicked()) return Status::success();
    if (state.isUnusable() && !intent.confirmed(Kind::Unusable, state.path))
        return changedError(state.path, {fileNow(state.path, Kind::Unusable, state.reason)},
                            ErrorCode::Refused);
    if (state.isPartial() && !intent.confirmed(Kind::PartRead, state.path))
        return changedError(state.path,
                            {{Kind::PartRead, state.path, {}, 0, true, {}, false, 0, 0, state.notKept}},
                            ErrorCode::Refused);
    if (auto change = fileChangeSinceRead(state, intent))
        return changedError(state.path, {std::move(*change)}, ErrorCode::Refused);
    return Status::success();
}

}  // namespace platform
