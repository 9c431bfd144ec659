// Whole files written anew through a temporary file beside them, and the temporary files
// that killed writers leave behind.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/file_io_internal.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"

namespace platform {

using internal::ioError;
using internal::writeAll;

namespace {

// The temporary file of a whole-file write: hidden, named after its target, and ending in a
// mark no other program's file carries, so only the suite's own leftovers are ever removed.
constexpr std::string_view kTemporaryMark = ".quorvane-tmp";
// A file name's limit in bytes; a long target name is cut so its temporary name fits.
constexpr std::size_t kNameMax = 255;
// Where a file system keeps no locks, a temporary file is abandoned after this long unchanged.
constexpr auto kUnlockedAbandonAge = std::chrono::hours(24);

bool isLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& path) {
    std::string name = nameOf(path);
    const std::size_t room = kNameMax - (2 + kUniqueFileSuffixLength + kTemporaryMark.size());
    if (name.size() > room) name.resize(room);
    return internal::folderOf(path) + "/." + name + ".";
}

// Whether a lock is held on the file by someone else (a writer still at work). Locks that the
// file system does not keep count as free.
enum class LockState { Taken, Free, Unsupported };

LockState tryLock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockState::Free;
    if (errno == EWOULDBLOCK || errno == EINTR) return LockState::Taken;
    return LockState::Unsupported;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses an existing target that this user may not write: renaming over it would replace
// it all the same, as the folder allows.
Status checkWritable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Status::success();  // a new file
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return Status::success();
    if (errno != EACCES && errno != EPERM && errno != EROFS) return Status::success();
    return Error{ErrorCode::Refused, "Cannot replace " + path + ": the file is read-only."};
}

// The file a whole-file write replaces. Only a regular file is ever replaced: a link to one is
// written through (the file it leads to is replaced, the link stays), while a link that leads
// nowhere, a folder, a FIFO or a device at the path is refused and left as it is.
Result<std::string> replacedFile(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || S_ISREG(entry.st_mode)) return path;
    if (S_ISLNK(entry.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
        if (!real) {
            const int err = errno;
            return Error{ErrorCode::Refused, "Cannot replace " + path + ": it is a link to " +
                                                 internal::linkTarget(path) + ", which cannot be reached (" +
                                                 std::strerror(err) + ")."};
        }
        struct stat info {};
        if (::stat(real.get(), &info) == 0 && S_ISREG(info.st_mode)) return std::string(real.get());
    }
    return Error{ErrorCode::Refused, "Cannot replace " + path + ": it is not a regular file."};
}

// A replaced file keeps its owner and group where the system lets the writer give them (a
// file of another user on a team share stays theirs; an ordinary writer may at least keep the
// group it is a member of), and its permissions, less the bits that would make a program of it
// run as its owner. Its owner may always read and write it: a file the program saved is one it
// can read back.
void keepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, (old.st_mode & 0777) | S_IRUSR | S_IWUSR);
}

}  // namespace

Result<UniqueFile> createUniqueFile(const std::string& prefix, const std::string& suffix) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::uint8_t random[kUniqueFileSuffixLength];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return ioError("Cannot make a name for a temporary file", prefix);
        }
        std::string path = prefix;
        for (std::uint8_t r : random) path.push_back(kLetters[r % (sizeof kLetters - 1)]);
        path += suffix;
        // Created by open with 0666, the file gets the umask (and a folder's default ACL)
        // exactly as any new file does.
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd) {
            if (errno != EEXIST) return ioError("Cannot create a temporary file for", prefix);
            continue;
        }
        // Between the open and the lock, a cleaner may have taken the new file for abandoned:
        // it then holds the lock or has removed the name, and another name is tried.
        if (tryLock(fd.get()) == LockState::Taken) continue;
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 || info.st_nlink == 0) continue;
        return UniqueFile{std::move(path), std::move(fd)};
    }
    return Error{ErrorCode::Io, "Cannot create a temporary file for " + prefix + ": no free name"};
}

void forEachAbandonedFile(const std::string& folder,
                          const std::function<bool(std::string_view name)>& ownName,
                          const std::function<void(const std::string& path, const UniqueFd& file)>& visit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!ownName(name)) continue;
        const std::string path = it->path().string();
        struct stat before {};
        if (::lstat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) continue;
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {};
        if (!fd || ::fstat(fd.get(), &held) != 0 || !sameFile(before, held)) continue;
        const LockState lock = tryLock(fd.get());
        if (lock == LockState::Taken) continue;  // its writer is still at work
        if (lock == LockState::Unsupported) {
            const auto changed = std::chrono::system_clock::from_time_t(held.st_mtim.tv_sec);
            if (std::chrono::system_clock::now() - changed < kUnlockedAbandonAge) continue;
        }
        visit(path, fd);
    }
}

int removeAbandonedFiles(const std::string& folder,
                         const std::function<bool(std::string_view name)>& ownName) {
    int removed = 0;
    forEachAbandonedFile(folder, ownName, [&removed](const std::string& path, const UniqueFd& file) {
        // Only the very file checked, should the name have been taken meanwhile.
        struct stat held {};
        struct stat now {};
        if (::fstat(file.get(), &held) != 0 || ::lstat(path.c_str(), &now) != 0 || !sameFile(now, held))
            return;
        if (::unlink(path.c_str()) == 0) ++removed;
    });
    return removed;
}

bool isTemporaryFileName(std::string_view name) {
    const std::size_t tail = 1 + kUniqueFileSuffixLength + kTemporaryMark.size();
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(kTemporaryMark)) return false;
    const std::string_view random = name.substr(name.size() - tail + 1, kUniqueFileSuffixLength);
    return name[name.size() - tail] == '.' && std::all_of(random.begin(), random.end(), isLetterOrDigit);
}

namespace internal {

Result<UniqueFile> createTemporaryFor(const std::string& target) {
    const std::string folder = folderOf(target);
    (void)removeAbandonedFiles(folder, isTemporaryFileName);
    auto made = createUniqueFile(temporaryPrefix(target), std::string(kTemporaryMark));
    // A folder that may not be written is said as such, not as the hidden file that was not made.
    if (!made && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return Error{ErrorCode::Io,
                     "its folder " + folder + " cannot be written (" + std::strerror(errno) + ")"};
    return made;
}

}  // namespace internal

Result<AtomicFile> AtomicFile::create(const std::string& path) {
    auto target = replacedFile(path);
    if (!target) return target.error();
    if (auto writable = checkWritable(*target); !writable) return writable.error();
    // A file whose name cannot be made lasting is not written at all.
    if (auto flushable = internal::folderFlushable(*target); !flushable)
        return Error{flushable.code(), "Cannot write " + path + ": " + flushable.message()};
    auto temp = internal::createTemporaryFor(*target);
    // Named by the file the user knows, not by the hidden temporary file beside it.
    if (!temp) return Error{temp.code(), "Cannot write " + path + ": " + temp.error().message};
    struct stat old {};
    if (::stat(target->c_str(), &old) == 0) keepOwnerAndMode(temp->fd.get(), old);
    return AtomicFile(path, std::move(*target), std::move(*temp));
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)),
      m_size(other.m_size), m_systemError(other.m_systemError), m_flushed(other.m_flushed),
      m_committed(other.m_committed) {
    other.m_temp.path.clear();
}

AtomicFile::~AtomicFile() {
    if (!m_committed && !m_temp.path.empty()) ::unlink(m_temp.path.c_str());
}

Status AtomicFile::write(std::span<const std::uint8_t> bytes) {
    if (!m_temp.fd) return Error{ErrorCode::Io, "Cannot write " + m_path + ": the file is closed"};
    auto written = writeAll(m_temp.fd.get(), bytes, m_size, m_path, &m_systemError);
    if (written) m_size += bytes.size();
    m_flushed = false;
    return written;
}

Result<std::uint64_t> AtomicFile::takeWrittenByPath() {
    if (!m_temp.fd) return Error{ErrorCode::Io, "Cannot write " + m_path + ": the file is closed"};
    // By its name, as the other writer reached it.
    struct stat info {};
    if (::stat(m_temp.path.c_str(), &info) != 0) return ioError("Cannot write", m_path, errno);
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_flushed = false;
    return m_size;
}

Status AtomicFile::flush() {
    if (!m_temp.fd) return Error{ErrorCode::Io, "Cannot write " + m_path + ": the file is closed"};
    if (::fsync(m_temp.fd.get()) != 0) {
        m_systemError = errno;
        Error failed = ioError("Cannot flush", m_path, m_systemError);
        internal::noteFlushFailed(m_target, failed);
        return failed;
    }
    m_flushed = true;
    return Status::success();
}

Status AtomicFile::commit() {
    if (!m_flushed)
        if (auto flushed = flush(); !flushed) return flushed;
    // A save of two files as one journals the change before the file changes.
    if (auto noted = internal::noteWholeFileChange(m_target, m_temp.fd.get()); !noted) return noted;
    // Renamed while still open and locked, so no cleaner ever sees it unlocked under its
    // temporary name.
    if (::rename(m_temp.path.c_str(), m_target.c_str()) != 0) {
        m_systemError = errno;
        return ioError("Cannot replace", m_path, m_systemError);
    }
    m_committed = true;
    m_temp.fd.reset();
    // Renamed but perhaps not lastingly: the error says that the file holds the new bytes, so no
    // caller says it is as it was. A save of two files as one is then not made: its end puts both
    // back and says what each holds, so this write says only why.
    Status named = internal::syncFolder(m_target);
    if (named) return named;
    if (internal::noteFlushFailed(m_target, named.error()))
        return Error{named.code(),
                     "The file " + m_path + " could not be written lastingly: " + named.message()};
    return Error{named.code(),
                 "The file " + m_path +
                     " holds the new contents, but they may not outlast a power cut: " + named.message(),
                 {},
                 true};
}

Status writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    auto file = AtomicFile::create(path);
    if (!file) return file.error();
    if (auto written = file->write(bytes); !written) return written;
    return file->commit();
}

Status copyFileAtomically(const std::string& from, const std::string& to) {
    auto source = openForReading(from);
    if (!source) return source.error();
    auto file = AtomicFile::create(to);
    if (!file) return file.error();
    std::vector<std::uint8_t> chunk(1 << 20);
    for (std::uint64_t offset = 0;;) {
        auto have = internal::readUpTo(*source, from, offset, chunk);
        if (!have) return have.error();
        if (*have == 0) break;
        if (auto written = file->write(std::span(chunk).first(*have)); !written) return written;
        offset += *have;
    }
    return file->commit();
}

Status updateFileAtomically(const std::string& path, std::initializer_list<FilePiece> pieces) {
    std::vector<std::uint8_t> bytes;
    std::optional<std::vector<std::uint8_t>> held;
    if (auto old = readFile(path)) {
        bytes = std::move(*old);
        held = bytes;
    } else if (old.code() != ErrorCode::NotFound) {
        return old.error();
    }
    for (const FilePiece& piece : pieces) {
        const auto end = static_cast<std::size_t>(piece.offset) + piece.bytes.size();
        if (bytes.size() < end) bytes.resize(end, 0);
        std::copy(piece.bytes.begin(), piece.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(piece.offset));
    }
    // Pieces that change nothing write nothing: the file stays as it is.
    if (held && *held == bytes) return {};
    return writeFileAtomically(path, bytes);
}

}  // namespace platform
