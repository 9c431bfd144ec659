#pragma once
// An existing file opened once for checked reads and, by the write layer alone, in-place writes
// (internal::writeInPlace, file_io_internal.h). Whatever is read and checked through it comes
// from the very file its writes reach: the path is looked up once, its last component is never
// followed as a symbolic link, and what was opened must be a regular file. Another file put at
// the path meanwhile is never written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

class InPlaceFile;
struct FilePiece;

namespace internal {
Status writeInPlace(InPlaceFile& file, std::span<const FilePiece> pieces);
}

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

private:
    friend Status internal::writeInPlace(InPlaceFile& file, std::span<const FilePiece> pieces);

    InPlaceFile(UniqueFd fd, std::string path) : m_fd(std::move(fd)), m_path(std::move(path)) {}

    UniqueFd m_fd;
    std::string m_path;
};

}  // namespace platform
