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

/// Writes over a user's file go through the write layer (versioned_write.h), which checks the
/// version its writer read at the moment of writing; the raw writers it uses are in raw_write.h.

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

/// Calls `visit` for each regular file of a folder whose name `ownName` accepts and whose writer
/// is gone: no process holds its lock (on a file system without locks: unchanged for a day). The
/// file is open (`file`) and its lock held for the call. Links and other kinds of file are left
/// alone.
void forEachAbandonedFile(const std::string& folder,
                          const std::function<bool(std::string_view name)>& ownName,
                          const std::function<void(const std::string& path, const UniqueFd& file)>& visit);

/// Removes from a folder the files forEachAbandonedFile finds. How many were removed.
int removeAbandonedFiles(const std::string& folder,
                         const std::function<bool(std::string_view name)>& ownName);

/// Whether a name is one the whole-file writer (AtomicFile) gives its temporary files: "." and
/// the target's name, then "." and six letters or digits, then ".quorvane-tmp".
bool isTemporaryFileName(std::string_view name);

/// How long a writer waits for another program's write in the same folder to end.
inline constexpr std::chrono::milliseconds kWriteLockWait{10000};

/// While `stop` answers true (the program was asked to end), every wait of the write layer for
/// another program's save, journal or lock ends within a moment, and what waited fails, saying
/// the program is ending. One for the process (the termination watch sets it); none: waits run
/// their time.
void stopFileWaitsWhen(std::function<bool()> stop);

/// While it lives, the write layer waits on this thread for no other program's save, journal or
/// lock: what another program holds now is found held at once, and the read (or write) fails as
/// after a wait that ran out (Timeout). A follow on a window's thread reads under one, so a file
/// whose save is running is skipped and tried again at its next tick. Nested ones are one.
class NoWaitForOthers {
public:
    NoWaitForOthers();
    ~NoWaitForOthers();
    NoWaitForOthers(const NoWaitForOthers&) = delete;
    NoWaitForOthers& operator=(const NoWaitForOthers&) = delete;
};

class FileLock;
/// Takes the suite's write lock of the folder holding the file at `path`, waiting at most
/// kWriteLockWait: an advisory lock on the folder itself, which every copy of the suite on the
/// machine takes whatever its settings, and which needs nothing written anywhere. One lock per
/// folder, so that whole-file replaces (which change the file's inode) and in-place record writes
/// serialise on it. A writer holds it only around the last check of the file and the write
/// itself, never across a question to the user. Where no lock can be taken (a folder the user may
/// not read, a file system without locks) the lock given is not held and says why; the write
/// still checks the file at the moment of writing. A Timeout error names the file and the reason.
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

    /// Whether the lock is held (a write lock that could not be taken is not).
    bool held() const { return m_fd.valid(); }
    /// Why a lock that is not held could not be taken.
    const std::string& whyNotHeld() const { return m_whyNotHeld; }

private:
    friend Result<FileLock> lockForWriting(const std::string& path);
    explicit FileLock(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
    std::string m_whyNotHeld;
    bool m_writeLock = false;  // a folder's write lock, known to its thread
    std::string m_folder;      // that folder
};

}  // namespace platform
