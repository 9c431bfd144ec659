#pragma once
// The one way the suite writes over a user's file: every write carries the version of what it
// replaces, and the write itself checks it, under the folder's write lock, at the moment of
// writing. A file (or record) that is no longer what its writer read is left as it is and the
// write fails with ErrorCode::Changed, naming the file and every record changed, which the error
// carries (Error::changes); the caller may ask the user (askToReplace) and write again with the
// intent confirming what the box showed (WriteIntent::confirming), which goes over exactly that. Nothing
// outside this layer and the tools that make test files writes over a file by other means (raw_write.h).
//
// A write that would leave the bytes as they are writes nothing: the file keeps its inode and
// times.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace platform {

/// Checks the file as a whole before it is written over: why it is not a file of its kind
/// ("it is no channel descriptor file"), or nothing. Given the file's first `headLength` bytes.
struct ShapeCheck {
    std::size_t headLength = 0;
    std::function<std::optional<std::string>(std::span<const std::uint8_t> head, std::uint64_t size)> why;
};

/// Replaces the file at `path` with `bytes` when it is still what `read` says was there: the
/// version read (Loaded), nothing (Absent: a new file, and one made meanwhile is a change), or
/// the file as the user confirmed it (WriteIntent::confirming), or, for a file the user chose in a
/// save dialog (Picked), whatever is there now. A Loaded state without the version of the whole
/// file is refused, whatever the file holds: only a write of records can go over a file read in
/// records. An Unusable or partly read state is refused unless that very refusal was confirmed,
/// as mayWriteOver says. The bytes go to a temporary file first; the file is compared with the version read
/// under the folder's write lock, immediately before the temporary file is renamed over it. A file already
/// holding `bytes` is left as it is. A file read as one of its kind (Loaded) that `shape` now refuses is
/// never replaced (Refused, with the reason), unless the user confirmed that file as one that cannot
/// be used (FileChange::Kind::Unusable) at the bytes it holds now. Gives the state of the file as written.
Result<FileState> replaceFile(const FileState& read, std::span<const std::uint8_t> bytes,
                              WriteIntent intent = WriteIntent::Own, const ShapeCheck& shape = {});

class AtomicFile;

/// A whole file written anew in pieces (an export, a copy), checked as replaceFile checks: the
/// pieces go to a temporary file; commit compares the file with the version read under the
/// folder's write lock and renames the new contents over it. Until commit, and when anything
/// fails, the file stays as it was.
class FileReplacement {
public:
    /// Refuses at once what replaceFile would refuse whatever the file holds (an Unusable or
    /// partly read state for the program's own write, a path where no regular file can go).
    static Result<FileReplacement> begin(const FileState& read, WriteIntent intent = WriteIntent::Own,
                                         ShapeCheck shape = {});
    /// For a file the user asked to have written anew (as replaceAsAsked).
    static Result<FileReplacement> beginAsAsked(const std::string& path);

    FileReplacement(FileReplacement&&) noexcept;
    FileReplacement& operator=(FileReplacement&&) noexcept;
    ~FileReplacement();

    /// Appends bytes to the new contents.
    Status write(std::span<const std::uint8_t> bytes);
    /// The hidden file beside the target that commit renames over it, for a writer that writes
    /// by path (a printer); takeWrittenByPath then takes what it holds as the new contents.
    const std::string& temporaryPath() const;
    Status takeWrittenByPath();
    /// Checks the file and replaces it; gives the state of the file as written. A failure after
    /// the rename (the folder's flush refused) has newBytesInPlace set, and says so.
    Result<FileState> commit();
    /// The error number of the system call that made the last write or commit fail (0: none).
    int systemError() const;

private:
    FileReplacement(FileState read, WriteIntent intent, ShapeCheck shape, std::unique_ptr<AtomicFile> file);

    FileState m_read;
    WriteIntent m_intent;
    ShapeCheck m_shape;
    std::unique_ptr<AtomicFile> m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_hash = kEmptyContentHash;
};

/// Writes a file the user asked to have written anew, whatever it holds now: one picked in a save
/// dialog (whose box asked before an existing file was chosen), or the output file of a command
/// the user confirmed. The file is replaced whole (one already holding `bytes` is left as it
/// is); a path where no regular file can go is refused.
Result<FileState> replaceAsAsked(const std::string& path, std::span<const std::uint8_t> bytes);

/// Writes a file the user asked to have written anew (as replaceAsAsked) through a writer that
/// takes a path, not bytes (a printer making a PDF): `writeInto` writes a hidden file beside it,
/// named as the whole-file writer names its temporary files (so one a kill leaves goes as theirs
/// do), which is then flushed and renamed over the file, its folder flushed: once the save
/// returns, nothing of it is left beside the file, whatever cut comes. The file stays as it was
/// when `writeInto` fails (its error is given) or anything before the rename does; a failure after
/// it has newBytesInPlace set.
Result<FileState> replaceAsAskedThrough(const std::string& path,
                                        const std::function<Status(const std::string& scratch)>& writeInto);

/// Copies the file at `from` over the file `to` stands for, as FileReplacement writes it (a new
/// copy is written over an Absent state).
Result<FileState> copyFile(const std::string& from, const FileState& to,
                           WriteIntent intent = WriteIntent::Own);

struct RecordLayout;
struct RecordFamily;
struct MergeMade;

/// The rules between the fields of a record (or of a file) that a merge of one side's values with
/// the other's must keep: what the merge made breaks, in words naming both sides' values; nothing
/// where it keeps every rule. Checked by the layer on the file as it stands, under the folder's
/// write lock, once the merge is made and before anything is written (field_merge.h).
using RecordRule = std::function<std::optional<std::string>(const MergeMade& made)>;

/// One record of a file as its writer read it and as it writes it now.
struct RecordWrite {
    std::string name;                       // names the record in messages ("descriptor 12")
    std::uint64_t offset = 0;               // where the record starts
    std::vector<std::uint8_t> asRead;       // its bytes when read; empty: nothing was there
    std::vector<std::uint8_t> replacement;  // its bytes now
    /// The record's fields (field_merge.h, covering every byte): the write then merges at the
    /// field, writing only the fields changed since `asRead` and keeping the file's bytes of the
    /// others, and asks only about fields changed on both sides. None: the record is one field.
    std::shared_ptr<const RecordLayout> layout{};
    /// A record that is a list of keyed records (entries merged by their key, not by place):
    /// parse and compose over the record's bytes, the file's bytes at it being all it holds
    /// from the record's offset on. The write then merges the entries at the field as
    /// writeMerged does, an entry added on either side standing. Bytes as read that parse as no
    /// such list (a record that could not be used when read) are written over only with an intent
    /// confirming the file could not be used: the replacement whole where the file still holds
    /// those bytes, merged where it holds such a list now. None: `layout` or one field.
    std::shared_ptr<const RecordFamily> entries{};
    /// The record's own rules, for a record merged at the field (`layout` or `entries`): a merge
    /// that breaks one refuses the whole write (Refused), and nothing is written.
    RecordRule rule{};
};

/// How records reach the file.
enum class RecordWriteMode {
    Replace,  // the file's bytes with the records laid over them, replaced whole (small files)
    InPlace,  // the records written into the file where they are (large files: an outing)
};

/// Writes the records whose replacement differs from what the file holds, each only where the
/// file still holds the bytes its writer read (a record read as nothing must still be beyond
/// the file's end), or the bytes the user confirmed of it (WriteIntent::confirming). A record with
/// a layout is merged at the field instead (field_merge.h): only its fields changed on both sides
/// are refused. Records (fields) changed meanwhile fail the whole write with ErrorCode::Changed,
/// "The file <path> was not written over: <name> and <name> changed since it was read.", the error
/// carrying each record (field) as the file holds it now, and nothing is written. A file whose shape the
/// check refuses, or a merge that breaks a record's rule, is never written (Refused, with the reason).
/// Records of other writers are kept as they are.
Status writeRecords(const std::string& path, std::span<const RecordWrite> records,
                    RecordWriteMode mode = RecordWriteMode::Replace,
                    const WriteIntent& intent = WriteIntent::Own, const ShapeCheck& shape = {});

}  // namespace platform
