#include "platform/core/versioned_write.h"

#include <algorithm>

#include "platform/core/file_util.h"
#include "platform/core/in_place_file.h"
#include "platform/core/install_paths.h"

namespace platform {

namespace {

Error changedError(const std::string& path, const std::string& what) {
    return Error{ErrorCode::Changed, "The file " + path + " was not written over: " + what + "."};
}

// The file's bytes now; none when nothing is there.
Result<std::optional<std::vector<std::uint8_t>>> bytesNow(const std::string& path) {
    auto bytes = readFile(path);
    if (bytes) return std::optional<std::vector<std::uint8_t>>(std::move(*bytes));
    if (bytes.code() == ErrorCode::NotFound && !hasEntry(path))
        return std::optional<std::vector<std::uint8_t>>();
    return bytes.error();
}

// Whether the file (of `size` bytes, `slice` read at the record's offset) holds `want` there;
// nothing wanted means the file ends at or before the offset.
bool holds(std::span<const std::uint8_t> slice, std::uint64_t size, const RecordWrite& record,
           const std::vector<std::uint8_t>& want) {
    if (want.empty()) return size <= record.offset;
    if (slice.size() < want.size()) return false;
    return std::equal(want.begin(), want.end(), slice.begin());
}

}  // namespace

Result<FileState> replaceFile(const FileState& read, std::span<const std::uint8_t> bytes,
                              WriteIntent intent) {
    auto lock = lockForWriting(read.path);
    if (!lock) return lock.error();
    if (intent == WriteIntent::Own) {
        if (read.isAbsent()) {
            if (hasEntry(read.path)) return changedError(read.path, "it was made since it was read");
        } else if (auto allowed = mayWriteOver(read, intent); !allowed) {
            Error error = allowed.error();
            if (!changeSinceRead(read).empty()) error.code = ErrorCode::Changed;
            return error;
        }
    }
    FileState written = FileState::loaded(read.path);
    auto now = bytesNow(read.path);
    if (now && *now && std::equal(bytes.begin(), bytes.end(), (*now)->begin(), (*now)->end())) {
        written.wrote(bytes);
        return written;
    }
    if (auto status = writeFileAtomically(read.path, bytes); !status) return status.error();
    written.wrote(bytes);
    return written;
}

namespace {

// The file's bytes that a record's comparisons need: the record's span as read and as written.
Result<std::vector<std::uint8_t>> sliceFor(const InPlaceFile& file, std::uint64_t size,
                                           const RecordWrite& record) {
    const std::size_t length = std::max(record.asRead.size(), record.replacement.size());
    if (record.offset >= size) return std::vector<std::uint8_t>{};
    return file.read(record.offset, length, ShortRead::Keep);
}

}  // namespace

Status writeRecords(const std::string& path, std::span<const RecordWrite> records, RecordWriteMode mode,
                    WriteIntent intent, const ShapeCheck& shape) {
    auto lock = lockForWriting(path);
    if (!lock) return lock.error();
    auto file = InPlaceFile::open(
        path, mode == RecordWriteMode::InPlace ? InPlaceFile::Access::ReadWrite : InPlaceFile::Access::Read);
    if (!file) return file.error();
    auto size = file->size();
    if (!size) return size.error();
    if (shape.why) {
        auto head = file->read(0, shape.headLength, ShortRead::Keep);
        if (!head) return head.error();
        if (auto why = shape.why(*head, *size))
            return Error{ErrorCode::Refused, "The file " + path + " was not written over: " + *why + "."};
    }
    std::vector<const RecordWrite*> changed;
    for (const RecordWrite& record : records) {
        auto slice = sliceFor(*file, *size, record);
        if (!slice) return slice.error();
        if (intent == WriteIntent::Own && !holds(*slice, *size, record, record.asRead))
            return changedError(path, record.name + " changed since it was read");
        if (!record.replacement.empty() && !holds(*slice, *size, record, record.replacement))
            changed.push_back(&record);
    }
    if (changed.empty()) return Status::success();
    if (mode == RecordWriteMode::InPlace) {
        for (const RecordWrite* record : changed)
            if (auto written = file->write(record->offset, record->replacement); !written) return written;
        return Status::success();
    }
    auto whole = readFile(path);
    if (!whole) return whole.error();
    std::vector<std::uint8_t> bytes = std::move(*whole);
    for (const RecordWrite* record : changed) {
        const auto end = static_cast<std::size_t>(record->offset) + record->replacement.size();
        if (bytes.size() < end) bytes.resize(end, 0);
        std::copy(record->replacement.begin(), record->replacement.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(record->offset));
    }
    return writeFileAtomically(path, bytes);
}

}  // namespace platform
