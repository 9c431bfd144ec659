#include "platform/core/versioned_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/field_merge.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"
#include "platform/core/in_place_file.h"
#include "platform/core/install_paths.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Why the shape check refuses the file holding `bytes`, as the error the write gives.
std::optional<Error> refusedShape(const std::string& path, const ShapeCheck& shape,
                                  std::span<const std::uint8_t> bytes) {
    if (!shape.why) return std::nullopt;
    const auto why = shape.why(bytes.first(std::min(shape.headLength, bytes.size())), bytes.size());
    if (!why) return std::nullopt;
    return Error{ErrorCode::Refused, "The file " + path + " was not written over: " + *why + "."};
}

}  // namespace

Result<FileReplacement> FileReplacement::begin(const FileState& read, WriteIntent intent, ShapeCheck shape) {
    // A file changed since it was read is found by commit, which compares it under the lock.
    if (read.isUnusable() || read.isPartial()) {
        if (auto allowed = mayWriteOver(read, intent); !allowed) return allowed.error();
    }
    // A whole file goes only over the version of the whole file read.
    if (read.isLoaded() && !read.version)
        return Error{
            ErrorCode::Refused,
            "The file " + read.path + " was not written over: the version of it that was read is not known."};
    auto file = AtomicFile::create(read.path);
    if (!file) return file.error();
    return FileReplacement(read, intent, std::move(shape), std::make_unique<AtomicFile>(std::move(*file)));
}

Result<FileReplacement> FileReplacement::beginAsAsked(const std::string& path) {
    return begin(FileState::picked(path));
}

FileReplacement::FileReplacement(FileState read, WriteIntent intent, ShapeCheck shape,
                                 std::unique_ptr<AtomicFile> file)
    : m_read(std::move(read)), m_intent(intent), m_shape(std::move(shape)), m_file(std::move(file)) {}

FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
FileReplacement::~FileReplacement() = default;

Status FileReplacement::write(std::span<const std::uint8_t> bytes) {
    if (auto written = m_file->write(bytes); !written) return written;
    m_size += bytes.size();
    m_hash = contentHashOf(bytes, m_hash);
    return Status::success();
}

int FileReplacement::systemError() const { return m_file->systemError(); }

const std::string& FileReplacement::temporaryPath() const { return m_file->temporaryPath(); }

Status FileReplacement::takeWrittenByPath() {
    auto size = m_file->takeWrittenByPath();
    if (!size) return size.error();
    // The hash the last check compares with, read from the file the writer wrote.
    std::uint64_t hash = kEmptyContentHash;
    constexpr std::size_t kChunk = 1 << 20;
    for (std::uint64_t offset = 0; offset < *size;) {
        auto chunk = readFileAt(m_file->temporaryPath(), offset, kChunk, ShortRead::Keep);
        if (!chunk) return chunk.error();
        if (chunk->empty()) break;
        hash = contentHashOf(*chunk, hash);
        offset += chunk->size();
    }
    m_size = *size;
    m_hash = hash;
    return Status::success();
}

namespace {

// The file at a path as the last check sees it: its length, and its bytes read only where a
// comparison needs them (an export over a large file reads nothing of it).
class FileNow {
public:
    static Result<FileNow> look(const std::string& path) {
        FileNow now(path);
        if (const auto stamp = fileStampOf(resolveExisting(path))) {
            now.m_size = static_cast<std::uint64_t>(stamp->Size);
        } else if (hasEntry(path)) {
            auto bytes = readFile(path);  // says why it cannot be read
            if (!bytes) return bytes.error();
            now.m_size = bytes->size();
            now.m_bytes = std::move(*bytes);
        }
        return now;
    }
    bool there() const { return m_size.has_value(); }
    std::uint64_t size() const { return *m_size; }
    /// Whether the file holds bytes of this length and hash.
    Result<bool> holds(std::uint64_t size, std::uint64_t hash) {
        if (!there() || *m_size != size) return false;
        auto bytes = this->bytes();
        if (!bytes) return bytes.error();
        return contentHashOf(**bytes) == hash;
    }
    Result<const Bytes*> bytes() {
        if (!m_bytes) {
            auto bytes = readFile(m_path);
            if (!bytes) return bytes.error();
            m_bytes = std::move(*bytes);
        }
        return &*m_bytes;
    }

private:
    explicit FileNow(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
    std::optional<std::uint64_t> m_size;
    std::optional<Bytes> m_bytes;
};

// Whether the file is as a box showed it (a confirmed change of the whole file).
Result<bool> asShown(const FileChange& shown, FileNow& now) {
    if (!now.there() || !shown.there) return now.there() == shown.there;
    if (!shown.hasVersion) return true;
    return now.holds(static_cast<std::uint64_t>(shown.size), shown.contentHash);
}

// Why the file is not what its writer read, or what the user confirmed of it; empty when it is.
Result<std::string> differsFromRead(const FileState& read, const WriteIntent& intent, FileNow& now) {
    const FileChange* shown = intent.confirmed(FileChange::Kind::File, read.path);
    if (!shown && read.isUnusable()) shown = intent.confirmed(FileChange::Kind::Unusable, read.path);
    if (shown) {
        auto same = asShown(*shown, now);
        if (!same) return same.error();
        if (*same) return std::string{};
        return std::string(now.there() ? "it changed since it was read" : "it was removed since it was read");
    }
    if (read.isAbsent()) return now.there() ? "it was made since it was read" : std::string{};
    if (!read.isLoaded() || !read.version) return std::string{};
    if (!now.there()) return std::string("it was removed since it was read");
    auto same = now.holds(static_cast<std::uint64_t>(read.version->size), read.version->contentHash);
    if (!same) return same.error();
    return *same ? std::string{} : std::string("it changed since it was read");
}

// The change a refused write names: the file as it stands now.
Result<FileChange> wholeFileChange(const std::string& path, std::string why, FileNow& now) {
    FileChange change{FileChange::Kind::File, path, {}, 0, now.there(), {}, false, 0, 0, std::move(why)};
    if (!now.there()) return change;
    auto bytes = now.bytes();
    if (!bytes) return bytes.error();
    change.hasVersion = true;
    change.size = static_cast<std::int64_t>((*bytes)->size());
    change.contentHash = contentHashOf(**bytes);
    return change;
}

}  // namespace

Result<FileState> FileReplacement::commit() {
    // The slow part, flushing the new bytes beside the file, comes before the lock, so the lock
    // is held only around the last check and the rename.
    if (auto flushed = m_file->flush(); !flushed) return flushed.error();
    const std::string& path = m_read.path;
    // A paired save this write leaves as it was holds nothing once the lock is let go.
    const internal::PairedWriteAttempt attempt;
    auto lock = internal::lockForSaving(path);
    if (!lock) return lock.error();
    auto now = FileNow::look(path);
    if (!now) return now.error();
    FileState written =
        FileState::loaded(path, FileVersion{std::nullopt, static_cast<std::int64_t>(m_size), m_hash});
    // Compared with what was read, unless the user chose the file in a save dialog, whose box
    // asked about what is there.
    const bool compared = !m_read.isPicked();
    // A file that already holds these bytes is left as it is (its inode and times too).
    // A file that cannot be read now is replaced only where the user confirmed it.
    auto same = now->holds(m_size, m_hash);
    if (!same && compared && !m_intent.confirmed(FileChange::Kind::Unusable, path) &&
        !m_intent.confirmed(FileChange::Kind::File, path))
        return same.error();
    if (same && *same) return written;
    // A file read as one of its kind that now has another shape is never written over, unless the
    // user was shown that very file, at the bytes it holds now, as one that cannot be used and
    // confirmed replacing it whole.
    bool replacingUnusable = false;
    if (const FileChange* shown = m_intent.confirmed(FileChange::Kind::Unusable, path)) {
        auto same = asShown(*shown, *now);
        if (!same) return same.error();
        replacingUnusable = *same;
    }
    if (now->there() && m_read.isLoaded() && m_shape.why && !replacingUnusable) {
        auto bytes = now->bytes();
        if (!bytes) return bytes.error();
        if (auto refused = refusedShape(path, m_shape, **bytes)) return *refused;
    }
    if (compared) {
        auto why = differsFromRead(m_read, m_intent, *now);
        if (!why) return why.error();
        if (!why->empty()) {
            auto change = wholeFileChange(path, *why, *now);
            if (!change) return change.error();
            return changedError(path, {std::move(*change)});
        }
    }
    if (auto committed = m_file->commit(); !committed) return committed.error();
    return written;
}

Result<FileState> replaceFile(const FileState& read, std::span<const std::uint8_t> bytes, WriteIntent intent,
                              const ShapeCheck& shape) {
    auto file = FileReplacement::begin(read, intent, shape);
    if (!file) return file.error();
    if (auto written = file->write(bytes); !written) return written.error();
    return file->commit();
}

Result<FileState> replaceAsAsked(const std::string& path, std::span<const std::uint8_t> bytes) {
    return replaceFile(FileState::picked(path), bytes);
}

Result<FileState> replaceAsAskedThrough(const std::string& path,
                                        const std::function<Status(const std::string& scratch)>& writeInto) {
    // The writer writes the very file that is renamed over the target: held open (and locked)
    // until then, so no other writer's start takes it for abandoned, and removed when anything
    // fails before the rename; after it, nothing of the save is left beside the file.
    auto file = FileReplacement::beginAsAsked(path);
    if (!file) return file.error();
    if (auto written = writeInto(file->temporaryPath()); !written) return written.error();
    if (auto taken = file->takeWrittenByPath(); !taken) return taken.error();
    return file->commit();
}

Result<FileState> copyFile(const std::string& from, const FileState& to, WriteIntent intent) {
    auto source = openForReading(from);
    if (!source) return source.error();
    auto file = FileReplacement::begin(to, intent);
    if (!file) return file.error();
    constexpr std::size_t kChunk = 1 << 20;
    for (std::uint64_t offset = 0;;) {
        auto chunk = readFileAt(*source, from, offset, kChunk, ShortRead::Keep);
        if (!chunk) return chunk.error();
        if (chunk->empty()) break;
        if (auto written = file->write(*chunk); !written) return written.error();
        offset += chunk->size();
    }
    return file->commit();
}

namespace {

// Whether the file (of `size` bytes, `slice` read at the record's offset) holds `want` there;
// nothing wanted means the file ends at or before the offset.
bool holds(std::span<const std::uint8_t> slice, std::uint64_t size, const RecordWrite& record,
           const Bytes& want) {
    if (want.empty()) return size <= record.offset;
    if (slice.size() < want.size()) return false;
    return std::equal(want.begin(), want.end(), slice.begin());
}

// How many bytes of a record a comparison looks at: those read, or where nothing was there,
// those it writes.
std::size_t comparedLength(const RecordWrite& record) {
    return record.asRead.empty() ? record.replacement.size() : record.asRead.size();
}

// The record as the file holds it now, for the error that names it and the box that shows it.
FileChange recordNow(const std::string& path, std::span<const std::uint8_t> slice, std::uint64_t size,
                     const RecordWrite& record) {
    const std::size_t length = std::min(comparedLength(record), slice.size());
    return {FileChange::Kind::Record,
            path,
            record.name,
            record.offset,
            size > record.offset,
            Bytes(slice.begin(), slice.begin() + static_cast<std::ptrdiff_t>(length)),
            false,
            0,
            0,
            "it changed since it was read"};
}

// Whether the file holds a record as it was read, or as the user confirmed it.
bool asExpected(const std::string& path, std::span<const std::uint8_t> slice, std::uint64_t size,
                const RecordWrite& record, const WriteIntent& intent) {
    if (const FileChange* shown =
            intent.confirmed(FileChange::Kind::Record, path, record.name, record.offset))
        return recordNow(path, slice, size, record) == *shown;
    return holds(slice, size, record, record.asRead);
}

// The bytes of `whole` that a record's comparisons need: its span as read and as written (a list
// of keyed entries: all the file holds from the record on).
std::span<const std::uint8_t> sliceOf(std::span<const std::uint8_t> whole, const RecordWrite& record) {
    if (record.offset >= whole.size()) return {};
    const std::size_t length =
        record.entries ? whole.size() : std::max(record.asRead.size(), record.replacement.size());
    const auto offset = static_cast<std::size_t>(record.offset);
    return whole.subspan(offset, std::min(length, whole.size() - offset));
}

// Whether the user confirmed the whole file (a box that showed it made, changed or replaced since
// it was read) and it still holds the bytes the box showed: its records are then as confirmed.
bool wholeFileAsShown(const std::string& path, const WriteIntent& intent,
                      std::span<const std::uint8_t> bytes) {
    const FileChange* shown = intent.confirmed(FileChange::Kind::File, path);
    return shown && shown->there && shown->hasVersion &&
           shown->size == static_cast<std::int64_t>(bytes.size()) &&
           shown->contentHash == contentHashOf(bytes);
}

// The bytes a write lays over the file at an offset.
struct RecordPiece {
    std::uint64_t offset = 0;
    Bytes bytes;
};

// What a record with a layout comes to, merged at the field with the file's bytes at it (`slice`
// of a file of `size` bytes): the record's new bytes, or none where the file keeps its own;
// fields changed on both sides go to `meanwhile`.
Result<std::optional<Bytes>> mergedRecord(const std::string& path, std::span<const std::uint8_t> slice,
                                          std::uint64_t size, const RecordWrite& record,
                                          const WriteIntent& intent, std::vector<FileChange>& meanwhile) {
    // Where the file holds the whole record, only the fields the writer changed take part: every
    // other one keeps the file's bytes. A record the file lacks (in part) is merged whole, so that
    // the fields the file does not hold come from the writer.
    const bool wholeThere = !record.asRead.empty() && slice.size() >= record.replacement.size();
    const RecordLayout layout =
        wholeThere ? record.layout->changedBetween(record.asRead, record.replacement) : *record.layout;
    std::vector<Record> base;
    std::vector<Record> window;
    std::vector<Record> file;
    if (!record.asRead.empty()) base.push_back(layout.split(record.name, record.offset, record.asRead));
    window.push_back(layout.split(record.name, record.offset, record.replacement));
    if (size > record.offset) file.push_back(layout.split(record.name, record.offset, slice));
    FieldMerge merge = mergeFields(path, base, window, file, intent, layout.show());
    if (merge.refused) return *merge.refused;
    meanwhile.insert(meanwhile.end(), merge.asked.begin(), merge.asked.end());
    if (!merge.changesFile || merge.merged.empty()) return std::optional<Bytes>{};
    Bytes under(slice.begin(), slice.end());
    auto bytes = layout.join(merge.merged.front(), std::move(under));
    if (holds(slice, size, record, bytes)) return std::optional<Bytes>{};
    // A record whose fields are asked about is judged once the user answered.
    if (merge.asked.empty()) {
        if (auto broken = brokenRule(path, record.rule, {slice, merge.merged, bytes})) return *broken;
    }
    return std::optional<Bytes>(std::move(bytes));
}

// The same for a record that is a list of keyed entries, merged by key with what the file holds
// from the record on (`slice`). A record that could not be used when it was read (its bytes as
// read are none of the family's) has nothing to merge with: once the user confirmed writing over
// the file that could not be used, the window's record is written whole where the file still holds
// those bytes, and merged as a record the window added where the file holds one of the family now.
Result<std::optional<Bytes>> mergedEntries(const std::string& path, std::span<const std::uint8_t> slice,
                                           std::uint64_t size, const RecordWrite& record,
                                           const WriteIntent& intent, std::vector<FileChange>& meanwhile) {
    const RecordFamily& family = *record.entries;
    auto base = family.parse(record.asRead);
    if (!base) {
        if (!intent.confirmed(FileChange::Kind::Unusable, path)) return base.error();
        if (holds(slice, size, record, record.asRead)) {
            if (holds(slice, size, record, record.replacement)) return std::optional<Bytes>{};
            return std::optional<Bytes>(record.replacement);
        }
        base = std::vector<Record>{};
    }
    auto window = family.parse(record.replacement);
    if (!window) return window.error();
    auto file = family.parse(slice);
    if (!file) return file.error();
    FieldMerge merge = mergeFields(path, *base, *window, *file, intent, family.show);
    if (merge.refused) return *merge.refused;
    meanwhile.insert(meanwhile.end(), merge.asked.begin(), merge.asked.end());
    if (!merge.changesFile) return std::optional<Bytes>{};
    auto bytes = family.compose(slice, merge.merged);
    if (!bytes) return bytes.error();
    if (holds(slice, size, record, *bytes)) return std::optional<Bytes>{};
    if (merge.asked.empty()) {
        for (const RecordRule* rule : {&family.rule, &record.rule}) {
            if (auto broken = brokenRule(path, *rule, {slice, merge.merged, *bytes})) return *broken;
        }
    }
    return std::optional<Bytes>(std::move(*bytes));
}

// The pieces that change the file, or the error naming every record changed since it was read.
// A file the user confirmed whole, as it still is (`asShown`), has no record to ask about.
Result<std::vector<RecordPiece>> changedRecords(
    const std::string& path, std::span<const RecordWrite> records, std::uint64_t size,
    const WriteIntent& intent, bool asShown,
    const std::function<Result<Bytes>(const RecordWrite&)>& sliceFor) {
    std::vector<RecordPiece> changed;
    std::vector<FileChange> meanwhile;
    for (const RecordWrite& record : records) {
        auto slice = sliceFor(record);
        if (!slice) return slice.error();
        if ((record.layout || record.entries) && !asShown && !record.replacement.empty()) {
            auto merged = record.entries ? mergedEntries(path, *slice, size, record, intent, meanwhile)
                                         : mergedRecord(path, *slice, size, record, intent, meanwhile);
            if (!merged) return merged.error();
            if (*merged) changed.push_back({record.offset, std::move(**merged)});
            continue;
        }
        if (!asShown && !asExpected(path, *slice, size, record, intent))
            meanwhile.push_back(recordNow(path, *slice, size, record));
        if (!record.replacement.empty() && !holds(*slice, size, record, record.replacement))
            changed.push_back({record.offset, record.replacement});
    }
    if (!meanwhile.empty()) return changedError(path, std::move(meanwhile));
    return changed;
}

Status writeRecordsInPlace(const std::string& path, std::span<const RecordWrite> records,
                           const WriteIntent& intent, const ShapeCheck& shape) {
    auto file = InPlaceFile::open(path, InPlaceFile::Access::ReadWrite);
    if (!file) return file.error();
    auto size = file->size();
    if (!size) return size.error();
    if (shape.why) {
        auto head = file->read(0, shape.headLength, ShortRead::Keep);
        if (!head) return head.error();
        if (auto why = shape.why(*head, *size))
            return Error{ErrorCode::Refused, "The file " + path + " was not written over: " + *why + "."};
    }
    bool asShown = false;
    if (intent.confirmed(FileChange::Kind::File, path)) {
        auto whole = file->read(0, static_cast<std::size_t>(*size), ShortRead::Keep);
        if (!whole) return whole.error();
        asShown = wholeFileAsShown(path, intent, *whole);
    }
    auto changed = changedRecords(
        path, records, *size, intent, asShown, [&](const RecordWrite& record) -> Result<Bytes> {
            if (record.offset >= *size) return Bytes{};
            const std::size_t length = record.entries
                                           ? static_cast<std::size_t>(*size - record.offset)
                                           : std::max(record.asRead.size(), record.replacement.size());
            return file->read(record.offset, length, ShortRead::Keep);
        });
    if (!changed) return changed.error();
    // All the records or none: a write that fails part way leaves the file as it was.
    std::vector<FilePiece> pieces;
    pieces.reserve(changed->size());
    for (const RecordPiece& piece : *changed) pieces.push_back({piece.offset, piece.bytes});
    return internal::writeInPlace(*file, pieces);
}

Status writeReplacing(const std::string& path, std::span<const RecordWrite> records,
                      const WriteIntent& intent, const ShapeCheck& shape) {
    auto whole = readFile(path);
    if (!whole) return whole.error();
    Bytes bytes = std::move(*whole);
    if (auto refused = refusedShape(path, shape, bytes)) return *refused;
    auto changed = changedRecords(path, records, bytes.size(), intent, wholeFileAsShown(path, intent, bytes),
                                  [&](const RecordWrite& record) -> Result<Bytes> {
                                      const auto slice = sliceOf(bytes, record);
                                      return Bytes(slice.begin(), slice.end());
                                  });
    if (!changed) return changed.error();
    if (changed->empty()) return Status::success();
    for (const RecordPiece& piece : *changed) {
        const auto end = static_cast<std::size_t>(piece.offset) + piece.bytes.size();
        if (bytes.size() < end) bytes.resize(end, 0);
        std::copy(piece.bytes.begin(), piece.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(piece.offset));
    }
    return writeFileAtomically(path, bytes);
}

}  // namespace

Status writeRecords(const std::string& path, std::span<const RecordWrite> records, RecordWriteMode mode,
                    const WriteIntent& intent, const ShapeCheck& shape) {
    // Records are compared with the very bytes they replace: the file is read, checked and written
    // while the lock is held.
    // A paired save this write leaves as it was holds nothing once the lock is let go.
    const internal::PairedWriteAttempt attempt;
    auto lock = internal::lockForSaving(path);
    if (!lock) return lock.error();
    if (mode == RecordWriteMode::InPlace) return writeRecordsInPlace(path, records, intent, shape);
    return writeReplacing(path, records, intent, shape);
}

namespace internal {

Result<FileLock> lockForSaving(const std::string& path) {
    if (auto ready = internal::beforeWriteLock(path); !ready) return ready.error();
    auto lock = lockForWriting(path);
    if (!lock) return lock.error();
    if (auto back = putBackLeftWrite(path); !back) return back.error();
    if (auto back = putBackPairedSave(path); !back) return back.error();
    return lock;
}

Status writeInPlace(InPlaceFile& file, std::span<const FilePiece> pieces) {
    const std::string& path = file.m_path;
    const int fd = file.m_fd.get();
    auto size = file.size();
    if (!size) return size.error();
    for (const FilePiece& piece : pieces) {
        if (piece.offset > *size) {
            return Error{ErrorCode::BadFormat, path + " ends before offset " + std::to_string(piece.offset) +
                                                   ", where the bytes go"};
        }
    }
    // What each piece covers now, put back when any part of the write fails. A piece the file
    // holds already is left out: a write that changes nothing makes no journal and flushes nothing.
    std::vector<FilePiece> changing;
    std::vector<Bytes> undo;
    std::uint64_t end = *size;
    for (const FilePiece& piece : pieces) {
        auto old = file.read(piece.offset, static_cast<std::size_t>(std::min<std::uint64_t>(
                                               *size - piece.offset, piece.bytes.size())));
        if (!old) return old.error();
        if (std::equal(old->begin(), old->end(), piece.bytes.begin(), piece.bytes.end())) continue;
        changing.push_back(piece);
        undo.push_back(std::move(*old));
        end = std::max<std::uint64_t>(end, piece.offset + piece.bytes.size());
    }
    if (changing.empty()) return Status::success();
    // The save is safe on disk before the first byte changes: a kill or a power cut from here on
    // leaves the journal, and the next program to open the file puts it back.
    std::vector<WriteJournal::Range> ranges;
    ranges.reserve(changing.size());
    for (std::size_t k = 0; k < changing.size(); ++k)
        ranges.push_back({changing[k].offset, undo[k], changing[k].bytes});
    auto journal = WriteJournal::begin(path, fd, *size, end, ranges);
    if (!journal) return journal.error();
    const bool grows = end > *size;
    if (grows) {
        // Reserved first: on a full disk nothing of the file has changed yet.
        const int err = ::posix_fallocate(fd, static_cast<off_t>(*size), static_cast<off_t>(end - *size));
        if (err != 0) {
            if (::ftruncate(fd, static_cast<off_t>(*size)) == 0 && ::fsync(fd) == 0) (void)journal->end();
            return ioError("No room to write", path, err);
        }
    }
    Status status = Status::success();
    std::size_t reached = 0;  // the pieces whose bytes may have changed
    for (; reached < changing.size() && status; ++reached)
        status = writePiece(fd, reached, changing[reached].bytes, changing[reached].offset, path);
    if (status) status = flushSavedFile(fd, path);
    for (std::size_t k = 0; status && k < changing.size(); ++k) {
        Bytes back(changing[k].bytes.size());
        status = readFileInto(file.m_fd, path, changing[k].offset, back);
        if (status &&
            !std::equal(back.begin(), back.end(), changing[k].bytes.begin(), changing[k].bytes.end()))
            status = Error{ErrorCode::Io, "Cannot write " + path + ": the bytes do not read back as written"};
    }
    if (status) {
        status = journal->end();
        if (status) return status;
        // The end of the save may not outlast a power cut, which would bring the journal back and
        // the old bytes with it: the file is put back now, so that it holds them either way.
        status = Error{ErrorCode::Io, "The file " + path + " was not written: " + status.message()};
    }
    // The file keeps what it held rather than a part of the new bytes; only once that is flushed
    // does the journal go.
    bool undone = true;
    for (std::size_t k = reached; k-- > 0;)
        undone = writeAll(fd, undo[k], changing[k].offset, path).ok() && undone;
    if (grows) undone = ::ftruncate(fd, static_cast<off_t>(*size)) == 0 && undone;
    if (::fsync(fd) == 0 && undone) (void)journal->end();
    return status;
}

}  // namespace internal

}  // namespace platform
