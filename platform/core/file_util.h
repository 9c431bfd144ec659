#pragma once
// File handles and whole-file writes that never leave a half-written file behind.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.h"

namespace platform {

/// Owns one POSIX file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    /// Gives up ownership and returns the descriptor.
    int release();
    /// Closes the descriptor held and takes another.
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

/// The whole contents of a file. Every read of a file goes to regular files only: a FIFO, a
/// device or a folder at the path is refused (Refused, "... is not a regular file") without
/// waiting on it.
Result<std::vector<std::uint8_t>> readFile(const std::string& path);

/// What a positioned read does when the file ends before the bytes asked for.
enum class ShortRead {
    Fail,  // a BadFormat error saying how many of the bytes the file holds
    Keep,  // the bytes the file holds, fewer than asked for (none past its end)
};

/// `length` bytes at a byte offset of a file. A length over 64 KiB is sized by what the file
/// holds, so a length read from a damaged file sizes no larger allocation than the file itself.
Result<std::vector<std::uint8_t>> readFileAt(const std::string& path, std::uint64_t offset,
                                             std::size_t length, ShortRead shortRead = ShortRead::Fail);
/// As readFileAt, from a file already open for reading, for several reads of one file; `path`
/// names it in errors.
Result<std::vector<std::uint8_t>> readFileAt(const UniqueFd& file, const std::string& path,
                                             std::uint64_t offset, std::size_t length,
                                             ShortRead shortRead = ShortRead::Fail);
/// Fills `out` from a byte offset of a file already open for reading; a file that ends before
/// its end is a BadFormat error.
Status readFileInto(const UniqueFd& file, const std::string& path, std::uint64_t offset,
                    std::span<std::uint8_t> out);
/// A regular file opened for reading (as readFile).
Result<UniqueFd> openForReading(const std::string& path);
/// As openForReading, also giving the file's length when it was opened.
Result<UniqueFd> openForReading(const std::string& path, std::uint64_t& length);

/// Writes bytes at a byte offset of a file opened for read-write (created when missing,
/// never truncated): the bytes written replace what they cover, the rest stays.
Status writeFileAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

/// Rewrites of an existing file in place go through InPlaceFile (in_place_file.h), which checks
/// and writes through one open file.

/// The letters or digits between a unique file's prefix and its suffix.
inline constexpr std::size_t kUniqueFileSuffixLength = 6;

/// A new file made under a unique name: the prefix (a path), the letters or digits, the suffix.
struct UniqueFile {
    std::string path;
    UniqueFd fd;
};

/// Creates a file under a name no other file has, open for reading and writing, with the
/// permissions an ordinary new file gets (0666 less the umask), for temporary files that are
/// later renamed to a final name. The file is locked (flock) for as long as `fd` stays open,
/// so removeAbandonedFiles tells a file still being written from one whose writer is gone.
Result<UniqueFile> createUniqueFile(const std::string& prefix, const std::string& suffix = {});

/// Removes from a folder the regular files whose names `ownName` accepts and whose writer is
/// gone: no process holds their lock (on a file system without locks: unchanged for a day).
/// Links and other kinds of file are left alone. How many were removed.
int removeAbandonedFiles(const std::string& folder,
                         const std::function<bool(std::string_view name)>& ownName);

/// Whether a name is one the whole-file writer (AtomicFile) gives its temporary files: "." and
/// the target's name, then "." and six letters or digits, then ".quorvane-tmp".
bool isTemporaryFileName(std::string_view name);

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
    /// Flushes the new contents to disk and renames them over the target.
    Status commit();

    const std::string& path() const { return m_path; }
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
    bool m_committed = false;
};

/// Replaces a file as a whole with `bytes` (through AtomicFile).
Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

/// Copies a whole file the same way: a failure leaves `to` as it was; a new copy gets ordinary
/// permissions, not the source's.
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

/// The name of the lock file every writer of the suite takes in a folder before it checks and
/// writes over a file there: hidden, one for the folder, so that whole-file replaces (which
/// change the file's inode) and in-place record writes of every program serialise on one lock.
inline constexpr std::string_view kWriteLockName = ".quorvane.lock";

/// How long a writer waits for another program's write in the same folder to end.
inline constexpr std::chrono::milliseconds kWriteLockWait{10000};

class FileLock;
/// Takes the suite's write lock of the folder holding `path` (kWriteLockName there), waiting at
/// most kWriteLockWait. A writer holds it only around the last check of the file and the write
/// itself, never across a question to the user.
Result<FileLock> lockForWriting(const std::string& path);

/// Moves a file to a new name without ever replacing one there: 0, or the error number
/// (EEXIST when the name is taken). File systems without an exclusive rename get a hard link
/// and the old name removed.
int renameNoReplace(const std::string& from, const std::string& to);

/// An exclusive advisory lock (flock) on a lock file, held until destroyed. Programs that
/// read, change and write back a shared file take it around the whole sequence. A file that
/// is replaced by rename must be guarded by a separate lock file (e.g. path + ".lock").
class FileLock {
public:
    /// Opens (creating when missing) and locks the file; waits without limit when no timeout
    /// is given, else fails with Timeout after it.
    static Result<FileLock> acquire(const std::string& lockPath,
                                    std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;
    ~FileLock();

private:
    explicit FileLock(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};

}  // namespace platform
