#pragma once
// An existing file opened once for checked reads and in-place rewrites. Whatever is read and
// checked through it comes from the very file its writes reach: the path is looked up once,
// its last component is never followed as a symbolic link, and what was opened must be a
// regular file. Another file put at the path meanwhile is never written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

class InPlaceFile {
public:
    enum class Access { Read, ReadWrite };

    /// Opens an existing regular file; a missing file is NotFound and is not created, a
    /// symbolic link or anything but a regular file is Refused.
    static Result<InPlaceFile> open(const std::string& path, Access access);

    const std::string& path() const { return m_path; }
    /// The file's length now.
    Result<std::uint64_t> size() const;
    /// `length` bytes at a byte offset, as readFileAt gives them.
    Result<std::vector<std::uint8_t>> read(std::uint64_t offset, std::size_t length,
                                           ShortRead shortRead = ShortRead::Fail) const;

    /// Replaces bytes the file already holds; it is never extended or truncated. The bytes are
    /// flushed and read back; when they do not read back as written, the bytes they replaced
    /// are put back and the write fails.
    Status rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    /// As rewrite, but the bytes may reach past the file's end (the offset lies within the file
    /// or at its end). The room they need is reserved before any byte changes, so a full disk
    /// fails with the file as it was; a write that fails later puts the old bytes back and cuts
    /// the file back to its old length.
    Status write(std::uint64_t offset, std::span<const std::uint8_t> bytes);

private:
    InPlaceFile(UniqueFd fd, std::string path) : m_fd(std::move(fd)), m_path(std::move(path)) {}
    Status replaceAt(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::uint64_t size);

    UniqueFd m_fd;
    std::string m_path;
};

}  // namespace platform
