#include "platform/core/file_util.h"

#include "platform/core/file_io_internal.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"

#include <algorithm>
#include <cerrno>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace internal {

Error ioError(const std::string& what, const std::string& path, int err) {
    // Not found only when nothing of that name is there: a link whose target cannot be reached
    // (an offline share) is a file that cannot be used, not a missing one.
    struct stat entry {};
    if (err == ENOENT && ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return Error{ErrorCode::Io, what + " " + path + ": it is a link to " + linkTarget(path) + ", which " +
                                        "cannot be reached (" + std::strerror(err) + ")"};
    const ErrorCode code = err == ENOENT ? ErrorCode::NotFound : ErrorCode::Io;
    return Error{code, what + " " + path + ": " + std::strerror(err)};
}

std::string linkTarget(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return "nothing";
    target.resize(static_cast<std::size_t>(n));
    return target;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string resolvedFile(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) return real.get();
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::unique_ptr<char, decltype(&std::free)> folder(::realpath(folderOf(path).c_str(), nullptr),
                                                       &std::free);
    if (!folder || name.empty() || name == "." || name == "..") return path;
    const std::string at(folder.get());
    return (at == "/" ? at : at + "/") + name;
}

namespace {
// The folders (as resolvedFile gives them) whose write lock this thread holds.
thread_local std::vector<std::string> t_writeLocks;
}  // namespace

bool holdsWriteLock() { return !t_writeLocks.empty(); }

bool holdsWriteLockOf(const std::string& path) {
    const std::string folder = folderOf(resolvedFile(path));
    return std::find(t_writeLocks.begin(), t_writeLocks.end(), folder) != t_writeLocks.end();
}

Status writeAll(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset, const std::string& path,
                int* systemError) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            if (systemError) *systemError = err;
            return ioError("Cannot write", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    return Status::success();
}

namespace {

Error folderNotFlushed(const std::string& path, int err) {
    return Error{ErrorCode::Io, "the folder " + folderOf(path) +
                                    " cannot be flushed to disk, so what is written there may not "
                                    "outlast a power cut (it cannot be opened: " +
                                    std::strerror(err) + ")"};
}

}  // namespace

Status folderFlushable(const std::string& path) {
    UniqueFd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir && (errno == EACCES || errno == EPERM)) return folderNotFlushed(path, errno);
    return Status::success();
}

Status syncFolder(const std::string& path) {
    UniqueFd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder the user may write but not list cannot be opened to flush: a name made or removed
    // there may not last, and that is said.
    if (!dir && (errno == EACCES || errno == EPERM)) return folderNotFlushed(path, errno);
    if (!dir) return ioError("Cannot open the folder of", path);
    if (::fsync(dir.get()) != 0 && errno != EINVAL) return ioError("Cannot flush the folder of", path);
    return Status::success();
}

Status removeLastingly(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ioError("Cannot remove", path, errno);
    return syncFolder(path);
}

void takeModeOf(int journal, const struct stat& file) {
    // The group first (a maker who is not of the file's group keeps its own): a change of group
    // may clear bits that the change of mode then sets.
    (void)::fchown(journal, static_cast<uid_t>(-1), file.st_gid);
    (void)::fchmod(journal, (file.st_mode & 0666) | S_IRUSR | S_IWUSR);
}

namespace {

// A file whose lock was waited for: its inode, and when it was made where the file system says
// (an inode number is given again to a file made after one removed, which was never waited for).
struct LockKey {
    std::uint32_t deviceMajor = 0;
    std::uint32_t deviceMinor = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    auto operator<=>(const LockKey&) const = default;
};

// The process's waits for locks: the locks it waited for in full and found held, by file, with
// when that wait ended, and what tells every wait to stop.
struct LockWaits {
    std::mutex mutex;
    std::map<LockKey, std::chrono::steady_clock::time_point> held;
    std::function<bool()> stop;
};

LockWaits& lockWaits() {
    static LockWaits locks;
    return locks;
}

std::optional<LockKey> lockKeyOf(int fd) {
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0) return std::nullopt;
    LockKey key{info.stx_dev_major, info.stx_dev_minor, info.stx_ino, 0, 0};
    if (info.stx_mask & STATX_BTIME) {
        key.bornSeconds = info.stx_btime.tv_sec;
        key.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return key;
}

// How many NoWaitForOthers live on this thread.
thread_local int t_noWaits = 0;

// A wait this long or longer is one the user would notice: it is waited once.
constexpr std::chrono::milliseconds kFullWait{1000};
// How long a lock found held through a full wait is looked at again.
constexpr std::chrono::milliseconds kHeldLockGlance{250};
// How long that is remembered.
constexpr std::chrono::seconds kHeldLockRemembered{60};

}  // namespace

std::chrono::milliseconds lockWaitFor(int fd, std::chrono::milliseconds wait) {
    if (t_noWaits > 0) return std::chrono::milliseconds(0);
    if (wait < kFullWait) return wait;
    const auto key = lockKeyOf(fd);
    if (!key) return wait;
    LockWaits& locks = lockWaits();
    std::lock_guard lock(locks.mutex);
    const auto found = locks.held.find(*key);
    if (found == locks.held.end()) return wait;
    if (std::chrono::steady_clock::now() - found->second > kHeldLockRemembered) {
        locks.held.erase(found);
        return wait;
    }
    return std::min(wait, kHeldLockGlance);
}

void noteLockWait(int fd, int result, std::chrono::milliseconds asked, std::chrono::milliseconds waited) {
    if (result != 0 && result != EWOULDBLOCK) return;
    if (result == EWOULDBLOCK && (asked < kFullWait || waited < asked)) return;
    const auto key = lockKeyOf(fd);
    if (!key) return;
    LockWaits& locks = lockWaits();
    std::lock_guard lock(locks.mutex);
    if (result == 0)
        locks.held.erase(*key);
    else
        locks.held[*key] = std::chrono::steady_clock::now();
}

void ageLockWaits(std::chrono::milliseconds by) {
    LockWaits& locks = lockWaits();
    std::lock_guard lock(locks.mutex);
    for (auto& [key, since] : locks.held) since -= by;
}

std::string waitedText(std::chrono::milliseconds waited) {
    const auto ms = waited.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    std::string text = std::to_string(ms / 1000) + ".";
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    return text + fraction + " seconds";
}

bool waitsStopped() {
    LockWaits& locks = lockWaits();
    std::function<bool()> stop;
    {
        std::lock_guard lock(locks.mutex);
        stop = locks.stop;
    }
    return stop && stop();
}

Error stoppedWaiting(const std::string& path) {
    return Error{ErrorCode::Timeout, "The file " + path +
                                         " was left as it is: the program is ending, and stopped waiting "
                                         "for another program of the suite that is saving it"};
}

int lockWithin(int fd, std::chrono::milliseconds wait, std::chrono::milliseconds* waited) {
    // A full wait for a lock this process already waited out, still held, is only a glance.
    const auto asked = wait;
    wait = lockWaitFor(fd, wait);
    if (waited) *waited = wait;
    // flock has no timeout of its own: poll with a short, growing pause.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            noteLockWait(fd, 0, asked, wait);
            return 0;
        }
        // A signal says nothing of another holder, also when the wait is zero: ask again.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            noteLockWait(fd, EWOULDBLOCK, asked, wait);
            return EWOULDBLOCK;
        }
        // A program asked to end stops waiting within a moment.
        if (waitsStopped()) return ECANCELED;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

Result<UniqueFd> openRegularFile(const std::string& path, int flags, std::uint64_t* length) {
    // A save that did not finish is put back before anything of the file is read or written.
    if (auto back = putBackLeftWrite(path); !back) return back.error();
    if (auto back = putBackPairedSave(path); !back) return back.error();
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int err = errno;
        if (err == ELOOP && (flags & O_NOFOLLOW))
            return Error{ErrorCode::Refused, path + " is a symbolic link, not the file itself"};
        return ioError("Cannot open", path, err);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return ioError("Cannot read", path, errno);
    if (!S_ISREG(info.st_mode)) return Error{ErrorCode::Refused, path + " is not a regular file"};
    // The status flags become those asked for: O_NONBLOCK was only for the open itself.
    if (::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return ioError("Cannot open", path, errno);
    if (length) *length = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    return fd;
}

Result<std::size_t> readUpTo(const UniqueFd& fd, const std::string& path, std::uint64_t offset,
                             std::span<std::uint8_t> out) {
    std::size_t have = 0;
    while (have < out.size()) {
        const ssize_t n =
            ::pread(fd.get(), out.data() + have, out.size() - have, static_cast<off_t>(offset + have));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioError("Cannot read", path);
        }
        if (n == 0) break;  // the file ends here (or was cut short meanwhile)
        have += static_cast<std::size_t>(n);
    }
    return have;
}

}  // namespace internal

void stopFileWaitsWhen(std::function<bool()> stop) {
    internal::LockWaits& locks = internal::lockWaits();
    std::lock_guard lock(locks.mutex);
    locks.stop = std::move(stop);
}

NoWaitForOthers::NoWaitForOthers() { ++internal::t_noWaits; }
NoWaitForOthers::~NoWaitForOthers() { --internal::t_noWaits; }

using internal::ioError;
using internal::readUpTo;
using internal::writeAll;

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int UniqueFd::release() { return std::exchange(m_fd, -1); }

void UniqueFd::reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

Result<std::vector<std::uint8_t>> readFile(const std::string& path) {
    auto opened = openForReading(path);
    if (!opened) return opened.error();
    const UniqueFd& fd = *opened;
    // Read straight into the result, sized by the file's length; a file that grows meanwhile
    // is read on to its end.
    constexpr std::size_t kChunk = 65536;
    struct stat info {};
    std::vector<std::uint8_t> out;
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0)
        out.reserve(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (out.capacity() - have == 0) out.reserve(have + kChunk);
        out.resize(out.capacity());
        const ssize_t n = ::read(fd.get(), out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioError("Cannot read", path);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return out;
}

Result<UniqueFd> openForReading(const std::string& path) { return internal::openRegularFile(path, O_RDONLY); }

Result<UniqueFd> openForReading(const std::string& path, std::uint64_t& length) {
    return internal::openRegularFile(path, O_RDONLY, &length);
}

Result<std::vector<std::uint8_t>> readFileAt(const std::string& path, std::uint64_t offset,
                                             std::size_t length, ShortRead shortRead) {
    auto fd = openForReading(path);
    if (!fd) return fd.error();
    return readFileAt(*fd, path, offset, length, shortRead);
}

namespace {

constexpr std::size_t kReadSizedAsAsked = 64 * 1024;

Error shortReadError(const std::string& path, std::size_t have, std::size_t length, std::uint64_t offset) {
    return Error{ErrorCode::BadFormat, path + " holds " + std::to_string(have) + " of the " +
                                           std::to_string(length) + " bytes at offset " +
                                           std::to_string(offset)};
}

}  // namespace

Result<std::vector<std::uint8_t>> readFileAt(const UniqueFd& fd, const std::string& path,
                                             std::uint64_t offset, std::size_t length, ShortRead shortRead) {
    // A small read is sized as asked; a larger one by what the file holds.
    std::uint64_t held = length;
    if (length > kReadSizedAsAsked) {
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) return ioError("Cannot read", path);
        const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
        held = offset < size ? size - offset : 0;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min<std::uint64_t>(held, length)));
    auto have = readUpTo(fd, path, offset, out);
    if (!have) return have.error();
    out.resize(*have);
    if (*have < length && shortRead == ShortRead::Fail) return shortReadError(path, *have, length, offset);
    return out;
}

Status readFileInto(const UniqueFd& fd, const std::string& path, std::uint64_t offset,
                    std::span<std::uint8_t> out) {
    auto have = readUpTo(fd, path, offset, out);
    if (!have) return have.error();
    if (*have < out.size()) return shortReadError(path, *have, out.size(), offset);
    return Status::success();
}

Status writeFileAt(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // A file is made only where nothing of that name is; anything there must be a regular file.
    struct stat entry {};
    const bool there = ::lstat(path.c_str(), &entry) == 0;
    auto opened = there
                      ? internal::openRegularFile(path, O_RDWR)
                      : Result<UniqueFd>(UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)));
    if (!opened) return opened.error();
    UniqueFd fd = std::move(*opened);
    if (!fd) return ioError("Cannot open", path);
    if (auto written = writeAll(fd.get(), bytes, offset, path); !written) return written;
    if (::fsync(fd.get()) != 0) return ioError("Cannot flush", path);
    return Status::success();
}

Result<FileLock> FileLock::acquire(const std::string& lockPath,
                                   std::optional<std::chrono::milliseconds> timeout) {
    UniqueFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd) {
        // A lock file the user may read but not write still locks; when there is none to read,
        // the reason is why it could not be made.
        const int madeErr = errno;
        fd.reset(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) return ioError("Cannot open the lock file", lockPath, errno == ENOENT ? madeErr : errno);
    }
    if (!timeout) {
        while (::flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return ioError("Cannot lock", lockPath);
        }
        return FileLock(std::move(fd));
    }
    if (const int err = internal::lockWithin(fd.get(), *timeout); err != 0) {
        if (err == ECANCELED) return internal::stoppedWaiting(lockPath);
        if (err == EWOULDBLOCK)
            return Error{ErrorCode::Timeout, "The file " + lockPath + " is locked by another program"};
        return ioError("Cannot lock", lockPath, err);
    }
    return FileLock(std::move(fd));
}

FileLock::~FileLock() {
    if (!m_fd) return;
    ::flock(m_fd.get(), LOCK_UN);
    if (!m_writeLock) return;
    auto& held = internal::t_writeLocks;
    if (const auto at = std::find(held.rbegin(), held.rend(), m_folder); at != held.rend())
        held.erase(std::next(at).base());
}

Result<FileLock> lockForWriting(const std::string& path) {
    // The folder of the very file written: a link is followed to the file it leads to.
    const std::string folder = internal::folderOf(internal::resolvedFile(path));
    const auto notHeld = [&](int err) {
        FileLock none{UniqueFd{}};
        none.m_whyNotHeld = "the folder " + folder + " cannot be locked (" + std::strerror(err) + ")";
        return none;
    };
    // Opened for reading only: locking a folder needs no permission to write anything.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return notHeld(errno);
    std::chrono::milliseconds waited{0};
    const int err = internal::lockWithin(fd.get(), kWriteLockWait, &waited);
    if (err == 0) {
        FileLock held(std::move(fd));
        held.m_writeLock = true;
        held.m_folder = folder;
        internal::t_writeLocks.push_back(folder);
        return held;
    }
    if (err == ECANCELED) return internal::stoppedWaiting(path);
    if (err != EWOULDBLOCK) return notHeld(err);
    return Error{ErrorCode::Timeout, "The file " + path + " was not written: another program of the suite " +
                                         "has been writing in its folder for " +
                                         internal::waitedText(waited)};
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace platform
