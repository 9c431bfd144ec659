#pragma once
// File handles and whole-file writes that never leave a half-written file behind.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

/// The whole contents of a file.
Result<std::vector<std::uint8_t>> readFile(const std::string& path);

/// What a positioned read does when the file ends before the bytes asked for.
enum class ShortRead {
    Fail,  // a BadFormat error saying how many of the bytes the file holds
    Keep,  // the bytes the file holds, fewer than asked for (none past its end)
};

/// `length` bytes at a byte offset of a file. The result is sized by what the file holds, so a
/// length read from a damaged file sizes no larger allocation than the file itself.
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
/// A file opened for reading.
Result<UniqueFd> openForReading(const std::string& path);

/// Writes bytes at a byte offset of a file opened for read-write (created when missing,
/// never truncated): the bytes written replace what they cover, the rest stays.
Status writeFileAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

/// Rewrites bytes of an existing file in place, checked: the file must exist, open for writing
/// and already hold every byte to be rewritten (it is never created, extended or truncated);
/// the bytes are flushed and read back, and bytes that do not read back as written are an
/// error. Every other byte of the file stays as it was.
Status rewriteFileAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

/// The letters or digits that follow a unique file's prefix.
inline constexpr std::size_t kUniqueFileSuffixLength = 6;

/// A new file made under a unique name: the prefix (a path) followed by the suffix.
struct UniqueFile {
    std::string path;
    UniqueFd fd;
};

/// Creates a file under a name no other file has, open for reading and writing, with the
/// permissions an ordinary new file gets (0666 less the umask), for temporary files that are
/// later renamed to a final name.
Result<UniqueFile> createUniqueFile(const std::string& prefix);

/// Replaces a file as a whole: writes a temporary file in the same folder, flushes it to
/// disk and renames it over the old one. On failure the old file stays as it was.
Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

/// Copies a whole file the same way: the copy is written beside `to` and renamed over it, so
/// a failure leaves `to` as it was; a new copy gets ordinary permissions, not the source's.
Status copyFileAtomically(const std::string& from, const std::string& to);

/// Moves a finished temporary file over the final path in one step (same file system) and
/// flushes the folder entry.
Status replaceFileAtomically(const std::string& tempPath, const std::string& finalPath);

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
