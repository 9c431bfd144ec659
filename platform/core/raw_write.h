#pragma once
// The raw writers under the write layer. They write without asking what the file held: only the
// write layer (versioned_write.cpp), which checks the version its caller read under the folder's
// write lock, and the tools that make test files use them. Every other writer goes through
// versioned_write.h.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

/// Writes bytes at a byte offset of a file opened for read-write (created when missing,
/// never truncated): the bytes written replace what they cover, the rest stays.
Status writeFileAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

/// A whole file written anew: the bytes go to a temporary file beside the target, which
/// replaces the target in one step at commit; until then, and when anything fails, the target
/// stays exactly as it was. Only a regular file is replaced: a link to one is written through
/// (the link stays), and a link to nothing, a folder, a FIFO or a device is refused (Refused). A replaced
/// file keeps its owner and group where the system allows it and its permissions, with read and write
/// for its owner added (a file the program saved can be read back); a new one gets those of any new
/// file; an existing target the user may not write is refused before anything is written. Temporary files
/// that killed writers left in the folder are removed when the next one starts.
class AtomicFile {
public:
    static Result<AtomicFile> create(const std::string& path);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    /// Removes the temporary file unless it was committed.
    ~AtomicFile();

    /// Appends bytes to the new contents.
    Status write(std::span<const std::uint8_t> bytes);
    /// Flushes the new contents to disk, so that commit is left only the rename.
    Status flush();
    /// Flushes the new contents to disk (unless flush did) and renames them over the target.
    /// When the rename was made but the folder's flush after it was refused, the error has
    /// newBytesInPlace set and says that the file holds the new contents.
    Status commit();
    /// Takes what another writer put into the temporary file by its path as the new contents
    /// (not yet flushed). Its length.
    Result<std::uint64_t> takeWrittenByPath();

    const std::string& path() const { return m_path; }
    const std::string& temporaryPath() const { return m_temp.path; }
    /// The error number of the system call that made the last write or commit fail (0: none),
    /// for callers that name a full disk in their own words.
    int systemError() const { return m_systemError; }

private:
    AtomicFile(std::string path, std::string target, UniqueFile temp)
        : m_path(std::move(path)), m_target(std::move(target)), m_temp(std::move(temp)) {}

    std::string m_path;
    std::string m_target;  // the regular file replaced: the path, or the file a link there leads to
    UniqueFile m_temp;
    std::uint64_t m_size = 0;
    int m_systemError = 0;
    bool m_flushed = false;
    bool m_committed = false;
};

/// Replaces a file as a whole with `bytes` (through AtomicFile).
Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

/// Copies a whole file through a temporary file beside the target: a failure leaves `to` as it
/// was; a new copy gets ordinary permissions, not the source's. For copies into a folder of the
/// program's own (the settings store's private copy); a copy over a file of the user's goes
/// through copyFile of the write layer (versioned_write.h), which checks what it replaces.
Status copyFileAtomically(const std::string& from, const std::string& to);

/// Bytes to lay over a file at a byte offset.
struct FilePiece {
    std::uint64_t offset;
    std::span<const std::uint8_t> bytes;
};

/// Changes parts of a file and replaces it as a whole (through AtomicFile): its bytes as they
/// are (none when it is missing) with each piece laid over them in turn; a piece beyond the end
/// extends the file, zeros filling a gap. Every byte no piece covers stays as it was.
Status updateFileAtomically(const std::string& path, std::initializer_list<FilePiece> pieces);

}  // namespace platform
