#pragma once
// The one way the suite writes over a user's file: every write carries the version of what it
// replaces, and the write itself checks it, under the folder's write lock, at the moment of
// writing. A file (or record) that is no longer what its writer read is left as it is and the
// write fails with ErrorCode::Changed, naming the file and the record; the caller may ask the
// user (askToReplace) and write again with WriteIntent::Confirmed.
//
// A write that would leave the bytes as they are writes nothing: the file keeps its inode and
// times.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace platform {

/// Replaces the file at `path` with `bytes` when it is still what `read` says was there: the
/// version read (Loaded), nothing (Absent: a new file, and one made meanwhile is a change), or,
/// with WriteIntent::Confirmed, whatever is there now. An Unusable or partly read state is
/// refused for the program's own writes, as mayWriteOver says. The bytes go through a temporary
/// file renamed over the target while the lock is held. Gives the state of the file as written.
Result<FileState> replaceFile(const FileState& read, std::span<const std::uint8_t> bytes,
                              WriteIntent intent = WriteIntent::Own);

/// One record of a file as its writer read it and as it writes it now.
struct RecordWrite {
    std::string name;                       // names the record in messages ("descriptor 12")
    std::uint64_t offset = 0;               // where the record starts
    std::vector<std::uint8_t> asRead;       // its bytes when read; empty: nothing was there
    std::vector<std::uint8_t> replacement;  // its bytes now
};

/// How records reach the file.
enum class RecordWriteMode {
    Replace,  // the file's bytes with the records laid over them, replaced whole (small files)
    InPlace,  // the records written into the file where they are (large files: an outing)
};

/// Checks the file as a whole before any record is compared: why it is not a file of its kind
/// ("it is no channel descriptor file"), or nothing. Given the file's first `headLength` bytes.
struct ShapeCheck {
    std::size_t headLength = 0;
    std::function<std::optional<std::string>(std::span<const std::uint8_t> head, std::uint64_t size)> why;
};

/// Writes the records whose replacement differs from what the file holds, each only where the
/// file still holds the bytes its writer read (a record read as nothing must still be beyond
/// the file's end). Any record changed meanwhile fails the whole write with ErrorCode::Changed,
/// "The file <path> was not written over: <name> changed since it was read.", and nothing is
/// written; WriteIntent::Confirmed skips that comparison. A file whose shape the check refuses
/// is never written (Refused, with the reason). Records of other writers are kept as they are.
Status writeRecords(const std::string& path, std::span<const RecordWrite> records,
                    RecordWriteMode mode = RecordWriteMode::Replace, WriteIntent intent = WriteIntent::Own,
                    const ShapeCheck& shape = {});

}  // namespace platform
