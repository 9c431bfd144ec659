#include "platform/core/write_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/file_io_internal.h"

namespace platform {

namespace {

using internal::JournalOfSave;
using internal::SaveStep;
using internal::WatchedSaves;

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

PutBackHandler& handler() {
    static PutBackHandler h;
    return h;
}

void say(const std::string& text) {
    PutBackHandler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
    }
    if (h)
        h(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string leftBehind(const std::string& path) {
    return "The file " + path + " was left part written by a save that did not finish";
}

// One try at the lock of a journal, waiting at most `wait` while another holds it: 0 when taken,
// EWOULDBLOCK when held, else the error of a lock the file system cannot take.
int lockJournal(int fd, std::chrono::milliseconds wait) {
    if (const int err = WatchedSaves::lockError()) return err;
    return internal::lockWithin(fd, wait);
}

// Whether the journal open as `fd` still stands under its name: its writer may have ended it.
bool stillNamed(int fd, const std::string& journalPath) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(journalPath.c_str(), &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Waits for the lock of a journal found, as the write lock waits: 0 when taken, ENOENT when the
// journal went meanwhile (its writer finished), else why it was not taken, with how long it was
// waited for in `waited`. Any answer of the lock but "free" is taken for a writer at work, and
// waited for: where locks are emulated (NFS) a lock may fail with another error while its writer
// runs.
int waitForJournal(int fd, const std::string& journalPath, std::chrono::milliseconds& waited) {
    using namespace std::chrono;
    // One open that met this journal held for the whole wait before looks at it a moment only.
    waited = internal::lockWaitFor(fd, kWriteLockWait);
    const auto deadline = steady_clock::now() + waited;
    for (;;) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        const int err = lockJournal(fd, std::clamp(left, milliseconds(0), milliseconds(100)));
        // A writer removes its journal before it lets go of it: one taken once gone is of no save.
        if (!stillNamed(fd, journalPath)) return ENOENT;
        if (err == 0 || err == ECANCELED) return err;
        if (steady_clock::now() >= deadline) {
            internal::noteLockWait(fd, err, kWriteLockWait, waited);
            return err;
        }
        if (internal::waitsStopped()) return ECANCELED;
        if (err != EWOULDBLOCK) std::this_thread::sleep_for(std::min(left, milliseconds(50)));
    }
}

// Why this program cannot change the folder a journal lies in (remove the journal, set it aside),
// or nothing.
std::optional<std::string> folderNotWritable(const std::string& journalPath) {
    const std::string folder = internal::folderOf(journalPath);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
    return std::string(std::strerror(errno));
}

Error folderMustBeWritable(const std::string& path, const std::string& journalPath, const std::string& why) {
    return Error{ErrorCode::Io, leftBehind(path) + ", and it cannot be put back: the folder " +
                                    internal::folderOf(journalPath) +
                                    " must be writable to finish the put-back, which removes the journal " +
                                    journalPath + " left there (" + why + ")"};
}

Error journalNotOpened(const std::string& path, const std::string& journalPath, int err) {
    if (err == EROFS) return folderMustBeWritable(path, journalPath, std::strerror(err));
    if (auto folder = folderNotWritable(journalPath)) return folderMustBeWritable(path, journalPath, *folder);
    if (err == ELOOP)
        return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                               " is a symbolic link, no journal of the suite: remove it to " +
                                               "read the file"};
    return Error{ErrorCode::Io, leftBehind(path) + ", and its journal " + journalPath +
                                    " cannot be opened for writing, which putting it back needs (" +
                                    std::strerror(err) + ")"};
}

Error journalInUse(const std::string& path, const std::string& journalPath, int err,
                   std::chrono::milliseconds waited) {
    if (err == ECANCELED) return internal::stoppedWaiting(path);
    if (err == EWOULDBLOCK)
        return Error{ErrorCode::Timeout, "The file " + path +
                                             " cannot be read: another program of the suite " +
                                             "has been writing it for " + internal::waitedText(waited) +
                                             " (its journal " + journalPath + " is in use)"};
    return Error{ErrorCode::Timeout, "The file " + path + " cannot be read: its journal " + journalPath +
                                         " cannot be locked here (" + std::strerror(err) +
                                         "), so it cannot be told from the journal of a save still " +
                                         "running, and it stayed for " + internal::waitedText(waited)};
}

// How the file open as `fd` stands to the journal of a save: as the save found it (nothing to
// put back), as the save left it (its old or new length, and old bytes, new bytes or a mix in
// every range), another file, or a file a journal of the earlier layout cannot tell.
struct Match {
    enum class Kind { AsBefore, ToPutBack, Other, EarlierLayout } kind;
    std::string why;  // of another file: how it differs from the one the journal was written for
};

Result<Match> matchOf(const JournalOfSave& journal, const UniqueFd& fd, const std::string& target,
                      std::uint64_t size) {
    // A journal of the first layout keeps no new bytes: a file that is not as its save found it
    // may as well be another file as that save's.
    const Match earlier{Match::Kind::EarlierLayout, {}};
    if (size != journal.oldSize && size != journal.newSize) {
        if (journal.earlierLayout) return earlier;
        const std::string lengths =
            journal.oldSize == journal.newSize
                ? "its length when that save began (" + std::to_string(journal.oldSize) + ")"
                : "its length before that save (" + std::to_string(journal.oldSize) + ") nor after it (" +
                      std::to_string(journal.newSize) + ")";
        return Match{Match::Kind::Other,
                     "the file is " + std::to_string(size) + " bytes long, not " + lengths};
    }
    bool asBefore = size == journal.oldSize;
    for (const auto& range : journal.ranges) {
        auto held = readFileAt(fd, target, range.offset,
                               std::max(range.oldBytes.size(), range.newBytes.size()), ShortRead::Keep);
        if (!held) return held.error();
        asBefore = asBefore && held->size() == range.oldBytes.size();
        for (std::size_t k = 0; k < held->size(); ++k) {
            const std::uint8_t byte = (*held)[k];
            // Past the old end, the room the save reserved reads as zeros until it is written.
            const bool old = k < range.oldBytes.size() ? byte == range.oldBytes[k] : byte == 0;
            asBefore = asBefore && old;
            if (!old && !journal.earlierLayout && (k >= range.newBytes.size() || byte != range.newBytes[k]))
                return Match{Match::Kind::Other,
                             "the bytes at offset " + std::to_string(range.offset + k) +
                                 " are neither those that save replaced nor those it wrote"};
        }
    }
    if (asBefore) return Match{Match::Kind::AsBefore, {}};
    if (journal.earlierLayout) return earlier;
    return Match{Match::Kind::ToPutBack, {}};
}

// Renames a journal that is not of its file beside it, under a name no other set aside has; gives
// that name, or why it could not be.
Result<std::string> setAside(const std::string& journalPath) {
    for (int n = 1;; ++n) {
        const std::string aside = journalPath + "-set-aside" + (n > 1 ? "-" + std::to_string(n) : "");
        const int err = renameNoReplace(journalPath, aside);
        if (err == 0) {
            (void)internal::syncFolder(aside);
            return aside;
        }
        if (err != EEXIST || n == 1000) return Error{ErrorCode::Io, std::strerror(err)};
    }
}

// Sets aside a journal that is not played back and says so: `said` tells why, and the rest of
// the notice follows.
std::optional<std::string> setAsideSaying(const std::string& journalPath, std::string text) {
    text += ": nothing of the file was written, and ";
    if (auto aside = setAside(journalPath))
        text += "the journal was set aside as " + *aside + ".";
    else
        text += "the journal stays where it is: it could not be set aside in the folder " +
                internal::folderOf(journalPath) + " (" + aside.message() + ").";
    say(text);
    return text;
}

std::optional<std::string> saidSetAside(const std::string& path, const std::string& journalPath,
                                        const std::string& why) {
    return setAsideSaying(journalPath, "The journal " + journalPath +
                                           " of a save that did not finish does not match the file " + path +
                                           " (" + why + ")");
}

std::optional<std::string> saidOfEarlierLayout(const std::string& path, const std::string& journalPath) {
    return setAsideSaying(journalPath, "The journal " + journalPath + " of a save of " + path +
                                           " that did not finish was made by an earlier version of the " +
                                           "suite, which kept too little to show that the file is as that " +
                                           "save left it");
}

// A journal of a save that never changed its file goes without a word. One that cannot be removed
// (the folder is read-only here) is as harmless where it stays: it is found again, and again the
// file is as its save found it.
void removeUnsaid(const std::string& journalPath) { ::unlink(journalPath.c_str()); }

Status putBack(const JournalOfSave& journal, int fd, const std::string& path, const std::string& journalPath,
               std::uint64_t size) {
    const std::string failed = leftBehind(path) + ", and putting it back from " + journalPath + " failed: ";
    for (const auto& range : journal.ranges)
        if (auto written = internal::writeAll(fd, range.oldBytes, range.offset, path); !written)
            return Error{ErrorCode::Io, failed + written.message()};
    if (size > journal.oldSize && ::ftruncate(fd, static_cast<off_t>(journal.oldSize)) != 0)
        return internal::ioError(failed + "cannot cut", path, errno);
    if (::fsync(fd) != 0) return internal::ioError(failed + "cannot flush", path, errno);
    return Status::success();
}

// The file a journal belongs to and the journal: the file at `path`, or the file a link there
// leads to. No journal: both empty.
struct Found {
    std::string target;
    std::string journal;
};

Found journalFound(const std::string& path) {
    struct stat info {};
    std::string journal = journalPathOf(path);
    if (::lstat(journal.c_str(), &info) == 0) return {path, journal};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return {};
    journal = journalPathOf(real.get());
    if (::lstat(journal.c_str(), &info) != 0) return {};
    return {real.get(), journal};
}

// Plays a whole journal back into its file, or sets it aside when the file is not its own.
Result<std::optional<std::string>> playBack(const std::string& path, const Found& found,
                                            const JournalOfSave& journal) {
    const std::string& target = found.target;
    const std::string& journalPath = found.journal;
    // Compared and written through one descriptor; opened for reading alone where it may not be
    // written, so that a file that is not the journal's is still known for that.
    int cannotWrite = 0;
    UniqueFd fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        cannotWrite = errno;
        fd = UniqueFd(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    if (!fd) {
        const int err = errno;
        if (err == ENOENT) return saidSetAside(path, journalPath, "the file is not there");
        if (err == ELOOP) return saidSetAside(path, journalPath, "a symbolic link stands at its name");
        if (err == EISDIR) return saidSetAside(path, journalPath, "a folder stands at its name");
        return Error{ErrorCode::Io, leftBehind(path) + ", and it cannot be compared with its journal " +
                                        journalPath + " (" + std::strerror(err) + ")"};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return internal::ioError("Cannot read", target, errno);
    if (!S_ISREG(info.st_mode)) return saidSetAside(path, journalPath, "it is not a regular file");
    auto match = matchOf(journal, fd, target, static_cast<std::uint64_t>(info.st_size));
    if (!match) return match.error();
    if (match->kind == Match::Kind::Other) return saidSetAside(path, journalPath, match->why);
    if (match->kind == Match::Kind::EarlierLayout) return saidOfEarlierLayout(path, journalPath);
    if (match->kind == Match::Kind::AsBefore) {
        removeUnsaid(journalPath);
        return std::optional<std::string>{};
    }
    if (cannotWrite != 0)
        return Error{ErrorCode::Io, leftBehind(path) + ", and it cannot be put back here from " +
                                        journalPath + " (" + std::strerror(cannotWrite) + ")"};
    // The journal must go once the file is put back, or the next program would find it again:
    // its folder is checked before the first byte is written.
    if (auto folder = folderNotWritable(journalPath)) return folderMustBeWritable(path, journalPath, *folder);
    if (auto back = putBack(journal, fd.get(), path, journalPath, static_cast<std::uint64_t>(info.st_size));
        !back)
        return back.error();
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
        return internal::ioError("The file " + path + " was put back as it stood before a save that did " +
                                     "not finish, but its journal cannot be removed from the folder " +
                                     internal::folderOf(journalPath) + ":",
                                 journalPath, errno);
    (void)internal::syncFolder(journalPath);
    std::string text =
        "The file " + path + " was put back as it stood before a save that did not reach the disk whole.";
    say(text);
    return std::optional<std::string>(std::move(text));
}

}  // namespace

std::string journalPathOf(const std::string& path) {
    const std::string folder = internal::folderOf(path);
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + std::string(internal::kJournalMark);
}

void setPutBackHandler(PutBackHandler h) {
    std::lock_guard lock(handlerMutex());
    handler() = std::move(h);
}

Result<std::optional<std::string>> putBackLeftWrite(const std::string& path) {
    for (;;) {
        const Found found = journalFound(path);
        const std::string& journalPath = found.journal;
        if (journalPath.empty()) return std::optional<std::string>{};
        // Opened for writing: its lock is taken as its writer takes it (a lock on a descriptor
        // open for reading alone fails where locks are emulated), and playing it back needs it.
        UniqueFd fd(::open(journalPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            const int err = errno;
            if (err == ENOENT) continue;  // its writer finished meanwhile
            // A journal just made has its file's permissions a moment later: one its writer still
            // holds is waited for through a descriptor open for reading.
            UniqueFd readOnly(::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            std::chrono::milliseconds waited{0};
            if (err == EACCES && readOnly && waitForJournal(readOnly.get(), journalPath, waited) == ENOENT)
                continue;
            return journalNotOpened(path, journalPath, err);
        }
        std::chrono::milliseconds waited{0};
        if (const int err = waitForJournal(fd.get(), journalPath, waited); err == ENOENT)
            continue;
        else if (err != 0)
            return journalInUse(path, journalPath, err, waited);
        struct stat held {};
        if (::fstat(fd.get(), &held) != 0) return internal::ioError("Cannot read", journalPath, errno);
        if (!S_ISREG(held.st_mode))
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is no journal of the suite: remove it to read the file"};
        // Known by its size before a byte of it is read: a journal keeps header records, never more.
        if (static_cast<std::uint64_t>(held.st_size) > internal::kLargestJournal)
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is no journal of the suite: " + "it is " +
                                                   std::to_string(held.st_size) +
                                                   " bytes long, longer than any journal " + "can be (" +
                                                   std::to_string(internal::kLargestJournal) +
                                                   " bytes): remove it to read the file"};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(held.st_size));
        if (auto read = readFileInto(fd, journalPath, 0, bytes); !read) return read.error();
        const auto parsed = internal::parseJournal(bytes);
        if (parsed.kind == internal::ParsedJournal::Kind::Damaged)
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is damaged: remove it to read the file as it stands"};
        if (parsed.kind == internal::ParsedJournal::Kind::NeverBegun) {
            removeUnsaid(journalPath);
            return std::optional<std::string>{};
        }
        return playBack(path, found, parsed.journal);
    }
}

namespace internal {

void sayPutBack(const std::string& text) { say(text); }

namespace {
thread_local int t_unjournaled = 0;
thread_local WatchedSaves* t_watched = nullptr;
}  // namespace

Result<WriteJournal> WriteJournal::begin(const std::string& path, int fd, std::uint64_t oldSize,
                                         std::uint64_t newSize, std::span<const Range> ranges) {
    if (!UnjournaledForTiming::journaling()) return WriteJournal({}, UniqueFd{});
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ioError("Cannot read", path, errno);
    const auto bytes = journalBytes(static_cast<std::uint64_t>(info.st_dev),
                                    static_cast<std::uint64_t>(info.st_ino), oldSize, newSize, ranges);
    const std::string journal = journalPathOf(path);
    const std::string folder = folderOf(journal);
    const auto refused = [&](const std::string& why) {
        return Error{ErrorCode::Io, "The file " + path + " was not written: " + why};
    };
    const auto cannot = [&](const std::string& what, int err) {
        return refused("its journal " + journal + ", which keeps the bytes a save replaces until the save " +
                       "is whole, " + what + " (" + std::strerror(err) + ")");
    };
    // Made under its own name and locked: until it is whole and flushed, nothing of the file
    // changes, so a journal cut short is of a write that never began (see parseJournal). It may be
    // read by no more than the file.
    UniqueFd held;
    for (int attempt = 0; !held; ++attempt) {
        UniqueFd made(::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             (info.st_mode & 0666) | 0600));
        if (!made) {
            const int err = errno;
            if (err == EEXIST) return refused("the journal " + journal + " of another save is in its folder");
            if (err == EACCES || err == EPERM || err == EROFS)
                return refused("its folder " + folder + " cannot be written (" + std::strerror(err) +
                               "), and a save in place keeps the bytes it replaces in a journal there " +
                               "until it is whole");
            return cannot("cannot be made", err);
        }
        // Between the open and the lock a reader may have taken the empty journal for one left
        // behind and removed it: then it is made again. A journal that cannot be locked could be
        // taken for one left behind while the save runs, and its old bytes put back over the new:
        // the file is then not written in place at all.
        if (const int err = lockJournal(made.get(), kWriteLockWait); err != 0) {
            if (err == EWOULDBLOCK) return refused("another program holds its journal " + journal);
            if (err == ECANCELED) {
                ::unlink(journal.c_str());
                return stoppedWaiting(path);
            }
            ::unlink(journal.c_str());
            return cannot("cannot be locked here", err);
        }
        struct stat own {};
        struct stat named {};
        if (::fstat(made.get(), &own) != 0) return cannot("cannot be read", errno);
        const bool removed = own.st_nlink == 0 || ::lstat(journal.c_str(), &named) != 0 ||
                             named.st_dev != own.st_dev || named.st_ino != own.st_ino;
        if (!removed) {
            // The file's own permissions, not the maker's umask: whoever may write the file may
            // finish its put-back.
            takeModeOf(made.get(), info);
            held = std::move(made);
        } else if (attempt == 3)
            return refused("its journal " + journal + " was removed as it was made");
    }
    // Removed when it is not whole on disk: nothing of the file changed yet.
    struct Unfinished {
        const std::string& path;
        bool done = false;
        ~Unfinished() {
            if (!done) ::unlink(path.c_str());
        }
    } unfinished{journal};
    if (auto written = writeAll(held.get(), bytes, 0, journal); !written)
        return refused("its journal cannot be written: " + written.message());
    WatchedSaves::done(SaveStep::JournalWritten);
    if (::fsync(held.get()) != 0) return cannot("cannot be flushed", errno);
    WatchedSaves::done(SaveStep::JournalFlushed);
    // The journal's name lasts with its bytes only where the file system makes it so: the folder
    // is flushed too, before the first byte of the file changes.
    if (auto flushed = syncFolder(journal); !flushed)
        return refused("the folder of its journal cannot be flushed: " + flushed.message());
    WatchedSaves::done(SaveStep::FolderFlushed);
    unfinished.done = true;
    return WriteJournal(journal, std::move(held));
}

Status WriteJournal::end() {
    if (m_path.empty()) return Status::success();
    // Its removal is made lasting before the save returns: a power cut after it must not bring
    // the journal back, which would put the file back as it stood before a save that returned.
    Status ended = removeLastingly(m_path);
    struct stat left {};
    if (!ended && ::lstat(m_path.c_str(), &left) == 0) return ended;  // it stays, for the next open
    m_path.clear();
    WatchedSaves::done(SaveStep::JournalRemoved);
    if (ended) WatchedSaves::done(SaveStep::RemovalFlushed);
    // Gone with its name. Closing it frees its room on the disk, which a file system that
    // discards freed blocks makes last as long as a flush: no part of the save, so it is closed
    // on a thread of its own (or here, when no thread can be started).
    try {
        std::thread([fd = std::move(m_fd)]() mutable { fd.reset(); }).detach();
    } catch (const std::system_error&) {}
    return ended;
}

Status writePiece(int fd, std::size_t piece, std::span<const std::uint8_t> bytes, std::uint64_t offset,
                  const std::string& path) {
    auto written = writeAll(fd, bytes, offset, path);
    if (written) WatchedSaves::done(SaveStep::PieceWritten, piece);
    return written;
}

Status flushSavedFile(int fd, const std::string& path) {
    if (::fsync(fd) != 0) return ioError("Cannot flush", path, errno);
    WatchedSaves::done(SaveStep::FileFlushed);
    return Status::success();
}

UnjournaledForTiming::UnjournaledForTiming() { ++t_unjournaled; }
UnjournaledForTiming::~UnjournaledForTiming() { --t_unjournaled; }
bool UnjournaledForTiming::journaling() { return t_unjournaled == 0; }

WatchedSaves::WatchedSaves(Watch watch) : m_watch(std::move(watch)), m_outer(t_watched) { t_watched = this; }
WatchedSaves::~WatchedSaves() { t_watched = m_outer; }

void WatchedSaves::done(SaveStep step, std::size_t piece) {
    if (t_watched && t_watched->m_watch.seen) t_watched->m_watch.seen(step, piece);
}

int WatchedSaves::lockError() { return t_watched ? t_watched->m_watch.lockError : 0; }

}  // namespace internal

}  // namespace platform
