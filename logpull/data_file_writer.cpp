#include "logpull/data_file_writer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/install_paths.h"

namespace logpull {

using platform::ErrorCode;

namespace {

constexpr int kMaxNameAttempts = 100000;
// A file being downloaded is hidden until it is complete.
constexpr const char* kTemporaryPrefix = ".download-";

}  // namespace

platform::Result<DataFileWriter> DataFileWriter::create(const std::string& folder) {
    auto created = platform::createUniqueFile(folder + "/" + kTemporaryPrefix);
    if (!created) {
        return created.error();
    }
    // The file's lock is held while it is written, so a start of the program (of any user
    // sharing the folder) tells a live download from one left behind by a killed program.
    return DataFileWriter(folder, std::move(created->path), std::move(created->fd));
}

DataFileWriter::DataFileWriter(std::string folder, std::string tempPath, platform::UniqueFd fd)
    : m_folder(std::move(folder)), m_tempPath(std::move(tempPath)), m_fd(std::move(fd)) {}

DataFileWriter::DataFileWriter(DataFileWriter&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_tempPath(std::move(other.m_tempPath)),
      m_fd(std::move(other.m_fd)) {
    other.m_tempPath.clear();
}

DataFileWriter::~DataFileWriter() {
    m_fd.reset();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
    }
}

bool DataFileWriter::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (m_fd.valid() && done < bytes.size()) {
        const ssize_t n = ::write(m_fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return m_fd.valid();
}

platform::Result<std::string> DataFileWriter::commit(const std::function<std::string(int attempt)>& nameFor) {
    // The file stays open (and locked) until it has its final name.
    if (!m_fd.valid() || ::fsync(m_fd.get()) != 0) {
        return platform::Result<std::string>::fail(ErrorCode::Io, "Failed to save channel data");
    }
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string path = m_folder + "/" + nameFor(attempt);
        if (platform::resolveExisting(path) != path) {
            continue;  // the name is taken in another case
        }
        const int err = platform::renameNoReplace(m_tempPath, path);
        if (err == 0) {
            m_tempPath.clear();
            m_fd.reset();
            return path;
        }
        if (err != EEXIST) {
            return platform::Result<std::string>::fail(ErrorCode::Io, std::strerror(err));
        }
    }
    return platform::Result<std::string>::fail(ErrorCode::Io, "No free data file name.");
}

int DataFileWriter::removeAbandoned(const std::string& folder) {
    const std::string_view prefix = kTemporaryPrefix;
    return platform::removeAbandonedFiles(folder, [prefix](std::string_view name) {
        return name.size() == prefix.size() + platform::kUniqueFileSuffixLength && name.starts_with(prefix) &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           [](unsigned char c) { return std::isalnum(c) != 0; });
    });
}

}  // namespace logpull
