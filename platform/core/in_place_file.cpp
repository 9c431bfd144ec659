/*
 * Opens a file once and answers later questions of size and content from that one descriptor, with
 * the path kept for naming the file in errors. A failed open hands its error on and makes no
 * object.
 */
#include "platform/core/in_place_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/file_io_internal.h"

namespace platform {

using internal::ioError;

Result<InPlaceFile> InPlaceFile::open(const std::string& path, Access access) {
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    auto fd = internal::openRegularFile(path, mode | O_NOFOLLOW);
    if (!fd) return fd.error();
    return InPlaceFile(std::move(*fd), path);
}

Result<std::uint64_t> InPlaceFile::size() const {
    struct stat info {};
    if (::fstat(m_fd.get(), &info) != 0) return ioError("Cannot read", m_path, errno);
    // A negative length is raised to 0 before the cast, which would turn -1 into 2^64 - 1.
    return static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
}

Result<std::vector<std::uint8_t>> InPlaceFile::read(std::uint64_t offset, std::size_t length,
                                                    ShortRead shortRead) const {
    return readFileAt(m_fd, m_path, offset, length, shortRead);
}

}  // namespace platform
