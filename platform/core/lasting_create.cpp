#include "platform/core/lasting_create.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/file_io_internal.h"
#include "platform/core/install_paths.h"

namespace platform {

Result<std::string> nameLastingly(const UniqueFd& file, const std::string& path, const NameProposal& nameFor,
                                  int attempts, int& systemError, std::string& named) {
    systemError = 0;
    named.clear();
    const std::string folder = internal::folderOf(path);
    // The bytes first: a name that outlasts a cut must never stand for bytes that did not.
    if (!file || ::fsync(file.get()) != 0) {
        systemError = file ? errno : EBADF;
        return internal::ioError("Cannot flush", path, systemError);
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string target = folder + "/" + nameFor(attempt);
        if (resolveExisting(target) != target) continue;  // the name is taken in another case
        const int err = renameNoReplace(path, target);
        if (err == EEXIST) continue;
        if (err != 0) {
            systemError = err;
            return internal::ioError("Cannot rename", path, err);
        }
        // The new name outlasts a cut only once the folder holding it is flushed.
        if (auto flushed = internal::syncFolder(target); !flushed) {
            systemError = errno != 0 ? errno : EIO;
            named = target;
            return flushed.error();
        }
        return target;
    }
    systemError = EEXIST;
    return Error{ErrorCode::Io, "No free name for " + path + " in " + folder};
}

Status makeFolderLastingly(const std::string& path) {
    if (path.empty()) return Error{ErrorCode::NotFound, "No folder given"};
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Each folder of the path from the top, so that a new one is made in a parent already there.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat info {};
        if (::stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Error{ErrorCode::Refused,
                             "Cannot make the folder " + path + ": " + part + " is not a folder"};
        } else if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return internal::ioError("Cannot make the folder", part, errno);
        } else {
            // The new folder's own entries, then its name in its parent.
            UniqueFd made(::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!made) return internal::ioError("Cannot open the folder", part, errno);
            if (::fsync(made.get()) != 0 && errno != EINVAL)
                return internal::ioError("Cannot flush the folder", part, errno);
            if (auto flushed = internal::syncFolder(part); !flushed) return flushed.error();
        }
        if (end == std::string::npos) return Status::success();
    }
}

Status flushLastingly(const std::string& path) {
    auto opened = internal::openRegularFile(path, O_RDONLY | O_CLOEXEC);
    if (!opened) return opened.error();
    if (::fsync(opened->get()) != 0) return internal::ioError("Cannot flush", path);
    return internal::syncFolder(path);
}

Result<NewFile> NewFile::create(const std::string& folder, const std::string& prefix) {
    auto made = createUniqueFile(folder + "/" + prefix);
    if (!made) return made.error();
    return NewFile(folder, std::move(*made));
}

NewFile::NewFile(NewFile&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_temp(std::move(other.m_temp)), m_size(other.m_size),
      m_systemError(other.m_systemError), m_named(std::move(other.m_named)) {
    other.m_temp.path.clear();
}

NewFile::~NewFile() {
    m_temp.fd.reset();
    if (!m_temp.path.empty()) ::unlink(m_temp.path.c_str());
}

Status NewFile::write(std::span<const std::uint8_t> bytes) {
    if (!m_temp.fd) {
        m_systemError = EBADF;
        return Error{ErrorCode::Io, "Cannot write " + m_temp.path + ": the file is closed"};
    }
    auto written = internal::writeAll(m_temp.fd.get(), bytes, m_size, m_temp.path, &m_systemError);
    if (written) m_size += bytes.size();
    return written;
}

Result<std::string> NewFile::commit(const NameProposal& nameFor, int attempts) {
    // Renamed while still open and locked, so no start of the program ever finds it unlocked under
    // its hidden name while it is being named.
    auto named = nameLastingly(m_temp.fd, m_temp.path, nameFor, attempts, m_systemError, m_named);
    if (named || !m_named.empty()) {
        m_temp.path.clear();  // it has its name: it is no longer this object's to remove
        m_temp.fd.reset();
    }
    return named;
}

}  // namespace platform
