#include "platform/core/in_place_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/file_io_internal.h"

namespace platform {

using internal::ioError;
using internal::writeAll;

Result<InPlaceFile> InPlaceFile::open(const std::string& path, Access access) {
    const int mode = access == Access::ReadWrite ? O_RDWR : O_RDONLY;
    auto fd = internal::openRegularFile(path, mode | O_NOFOLLOW);
    if (!fd) return fd.error();
    return InPlaceFile(std::move(*fd), path);
}

Result<std::uint64_t> InPlaceFile::size() const {
    struct stat info {};
    if (::fstat(m_fd.get(), &info) != 0) return ioError("Cannot read", m_path, errno);
    return static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
}

Result<std::vector<std::uint8_t>> InPlaceFile::read(std::uint64_t offset, std::size_t length,
                                                    ShortRead shortRead) const {
    return readFileAt(m_fd, m_path, offset, length, shortRead);
}

Status InPlaceFile::rewrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    auto size = this->size();
    if (!size) return size.error();
    if (*size < offset || *size - offset < bytes.size()) {
        return Error{ErrorCode::BadFormat, m_path + " does not hold the " + std::to_string(bytes.size()) +
                                               " bytes at offset " + std::to_string(offset)};
    }
    return replaceAt(offset, bytes, *size);
}

Status InPlaceFile::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    auto size = this->size();
    if (!size) return size.error();
    if (*size < offset) {
        return Error{ErrorCode::BadFormat,
                     m_path + " ends before offset " + std::to_string(offset) + ", where the bytes go"};
    }
    const std::uint64_t end = offset + bytes.size();
    if (end > *size) {
        // Reserved first: on a full disk nothing of the file has changed yet.
        const int err =
            ::posix_fallocate(m_fd.get(), static_cast<off_t>(*size), static_cast<off_t>(end - *size));
        if (err != 0) {
            (void)::ftruncate(m_fd.get(), static_cast<off_t>(*size));
            return ioError("No room to write", m_path, err);
        }
    }
    return replaceAt(offset, bytes, *size);
}

// Writes bytes over what the file holds from `offset` (up to `size`, its length before any room
// was reserved), flushes and reads them back; on failure the old bytes and length come back.
Status InPlaceFile::replaceAt(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::uint64_t size) {
    const bool grows = offset + bytes.size() > size;
    const auto cutBack = [&] {
        if (grows) (void)::ftruncate(m_fd.get(), static_cast<off_t>(size));
    };
    auto old = read(offset, static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, bytes.size())));
    if (!old) {
        cutBack();
        return old.error();
    }
    Status status = writeAll(m_fd.get(), bytes, offset, m_path);
    if (status && ::fsync(m_fd.get()) != 0) status = ioError("Cannot flush", m_path, errno);
    if (status) {
        std::vector<std::uint8_t> back(bytes.size());
        status = readFileInto(m_fd, m_path, offset, back);
        if (status && !std::equal(back.begin(), back.end(), bytes.begin(), bytes.end())) {
            status =
                Error{ErrorCode::Io, "Cannot write " + m_path + ": the bytes do not read back as written"};
        }
    }
    if (status) return status;
    // The file keeps what it held rather than a part of the new bytes.
    (void)writeAll(m_fd.get(), *old, offset, m_path);
    cutBack();
    (void)::fsync(m_fd.get());
    return status;
}

}  // namespace platform
