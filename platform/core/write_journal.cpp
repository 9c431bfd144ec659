#include "platform/core/write_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/byte_io.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/file_state.h"

namespace platform {

namespace {

// Layout of a journal:
// 0x00 char[16] magic "QUORVANE-JOURNAL"
// 0x10 uint64 the journal's own length, every byte of it
// 0x18 uint64 device of the file
// 0x20 uint64 inode of the file
// 0x28 uint64 the file's length before the write
// 0x30 uint32 range count
// 0x34 uint64 FNV-1a hash of the bytes before it (the head)
// 0x3C per range: uint64 offset, uint64 length, the old bytes
// end  uint64 FNV-1a hash of every byte before it
constexpr std::array<char, 16> kMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                      '-', 'J', 'O', 'U', 'R', 'N', 'A', 'L'};
constexpr std::size_t kHeadSize = 0x34;
constexpr std::size_t kSmallest = kHeadSize + 8 + 8;
constexpr std::string_view kJournalMark = ".quorvane-journal";
// A journal keeps the old bytes of header records, never of a whole outing.
constexpr std::uint64_t kLargestJournal = 256u << 20;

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

struct Journal {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    struct Range {
        std::uint64_t offset;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Range> ranges;
};

// What the bytes under a journal's name are. A journal is written whole and flushed before the
// first byte of its file changes, so one that a kill or a power cut cut short while it was being
// written (shorter than the length its head gives, or than any journal; or holding no byte yet:
// a file system may keep the length of a file cut off by a power cut but not its bytes, which
// read as zeros) is of a write that never began: the file is as it was. One that has its whole
// length but does not check may have been whole and damaged since, while its file was changing:
// it is refused, as is one whose head does not check.
struct Parsed {
    enum class Kind { Whole, NeverBegun, Damaged } kind;
    Journal journal;
};

Parsed parse(std::span<const std::uint8_t> bytes) {
    constexpr Parsed kNeverBegun{Parsed::Kind::NeverBegun, {}};
    constexpr Parsed kDamaged{Parsed::Kind::Damaged, {}};
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) return kNeverBegun;
    const std::size_t magic = std::min(bytes.size(), kMagic.size());
    if (!std::equal(kMagic.begin(), kMagic.begin() + static_cast<std::ptrdiff_t>(magic), bytes.begin()))
        return kDamaged;
    if (bytes.size() < kHeadSize + 8) return kNeverBegun;
    if (contentHashOf(bytes.first(kHeadSize)) != loadLittle<std::uint64_t>(bytes.data() + kHeadSize))
        return kDamaged;
    const auto length = loadLittle<std::uint64_t>(bytes.data() + kMagic.size());
    if (length < kSmallest || length > kLargestJournal || length < bytes.size()) return kDamaged;
    if (length > bytes.size()) return kNeverBegun;
    const auto body = bytes.first(bytes.size() - 8);
    if (contentHashOf(body) != loadLittle<std::uint64_t>(bytes.data() + body.size())) return kDamaged;
    ByteReader in(body, kMagic.size() + 8);
    Parsed parsed{Parsed::Kind::Whole, {}};
    Journal& journal = parsed.journal;
    journal.device = in.next<std::uint64_t>();
    journal.inode = in.next<std::uint64_t>();
    journal.size = in.next<std::uint64_t>();
    const auto count = in.next<std::uint32_t>();
    (void)in.next<std::uint64_t>();  // the head's hash
    // Each range takes 16 bytes at least: a count beyond the bytes is no journal this suite wrote.
    if (count > in.remaining() / 16) return kDamaged;
    for (std::uint32_t k = 0; k < count; ++k) {
        Journal::Range range;
        range.offset = in.next<std::uint64_t>();
        const auto rangeLength = in.next<std::uint64_t>();
        if (rangeLength > in.remaining()) return kDamaged;
        range.bytes.resize(static_cast<std::size_t>(rangeLength));
        in.bytes(range.bytes);
        journal.ranges.push_back(std::move(range));
    }
    if (in.overrun() || in.remaining() != 0) return kDamaged;
    return parsed;
}

std::string leftBehind(const std::string& path) {
    return "The file " + path + " was left part written by a save that did not finish";
}

// Waits for the lock of a journal; false when a running writer kept it for the whole wait. A
// file system without locks tells no running writer apart.
bool lockJournal(int fd) { return internal::lockWithin(fd, kWriteLockWait) != EWOULDBLOCK; }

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

Status playBack(const std::string& path, const Found& found, const Journal& journal) {
    const std::string& target = found.target;
    const std::string& journalPath = found.journal;
    UniqueFd fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd) {
        const int err = errno;
        // The file is gone, or another file has taken its name: the journal is of nothing there.
        if (err == ENOENT || err == ELOOP) return Status::success();
        if (::stat(target.c_str(), &info) == 0 &&
            (info.st_dev != journal.device || info.st_ino != journal.inode))
            return Status::success();
        return Error{ErrorCode::Io, leftBehind(path) + ", and it cannot be put back here from " +
                                        journalPath + " (" + std::strerror(err) + ")"};
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != journal.device ||
        info.st_ino != journal.inode)
        return Status::success();
    for (const auto& range : journal.ranges)
        if (auto written = internal::writeAll(fd.get(), range.bytes, range.offset, path); !written)
            return Error{ErrorCode::Io,
                         leftBehind(path) + ", and putting it back failed: " + written.message()};
    if (static_cast<std::uint64_t>(info.st_size) > journal.size &&
        ::ftruncate(fd.get(), static_cast<off_t>(journal.size)) != 0)
        return internal::ioError(leftBehind(path) + ", and putting it back failed: cannot cut", path, errno);
    if (::fsync(fd.get()) != 0)
        return internal::ioError(leftBehind(path) + ", and putting it back failed: cannot flush", path,
                                 errno);
    return Status::success();
}

}  // namespace

std::string journalPathOf(const std::string& path) {
    const std::string folder = internal::folderOf(path);
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + std::string(kJournalMark);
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
        UniqueFd fd(::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            if (errno == ENOENT) continue;  // its writer finished meanwhile
            return internal::ioError(leftBehind(path) + ", and its journal cannot be read:", journalPath,
                                     errno);
        }
        if (!lockJournal(fd.get()))
            return Error{ErrorCode::Timeout, "The file " + path + " cannot be read: another program of the " +
                                                 "suite has been writing it for " +
                                                 std::to_string(kWriteLockWait.count() / 1000) + " seconds"};
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0) return internal::ioError("Cannot read", journalPath, errno);
        if (held.st_nlink == 0) continue;  // its writer ended it before letting go
        if (::lstat(journalPath.c_str(), &named) != 0 || named.st_ino != held.st_ino) continue;
        if (!S_ISREG(held.st_mode) || static_cast<std::uint64_t>(held.st_size) > kLargestJournal)
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is no journal of the suite: remove it to read the file"};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(held.st_size));
        if (auto read = readFileInto(fd, journalPath, 0, bytes); !read) return read.error();
        const Parsed parsed = parse(bytes);
        if (parsed.kind == Parsed::Kind::Damaged)
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is damaged: remove it to read the file as it stands"};
        if (parsed.kind == Parsed::Kind::NeverBegun) {
            // Nothing of the file changed: the journal goes without a word.
            if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
                return internal::ioError("Cannot remove the journal", journalPath, errno);
            return std::optional<std::string>{};
        }
        if (auto back = playBack(path, found, parsed.journal); !back) return back.error();
        if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
            return internal::ioError("Cannot remove the journal", journalPath, errno);
        (void)internal::syncFolder(journalPath);
        std::string text = "The file " + path +
                           " was put back as it stood before a save that did not finish (the program " +
                           "saving it ended during the save).";
        say(text);
        return std::optional<std::string>(std::move(text));
    }
}

namespace internal {

void sayPutBack(const std::string& text) { say(text); }

Result<WriteJournal> WriteJournal::begin(const std::string& path, int fd, std::uint64_t size,
                                         std::span<const Range> ranges) {
    if (!UnjournaledForTiming::journaling()) return WriteJournal({}, UniqueFd{});
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ioError("Cannot read", path, errno);
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.chars(kMagic);
    std::uint64_t length = kHeadSize + 8 + 8;
    for (const Range& range : ranges) length += 16 + range.oldBytes.size();
    out.u64(length);
    out.u64(static_cast<std::uint64_t>(info.st_dev));
    out.u64(static_cast<std::uint64_t>(info.st_ino));
    out.u64(size);
    out.u32(static_cast<std::uint32_t>(ranges.size()));
    out.u64(contentHashOf(bytes));
    for (const Range& range : ranges) {
        out.u64(range.offset);
        out.u64(range.oldBytes.size());
        out.bytes(range.oldBytes);
    }
    out.u64(contentHashOf(bytes));
    const std::string journal = journalPathOf(path);
    const auto cannot = [&](const std::string& why) {
        return Error{ErrorCode::Io, "Cannot write " + path + ": its journal, which keeps the bytes a save " +
                                        "replaces until the save is whole, cannot be made (" + why + ")"};
    };
    // Made under its own name and locked: until it is whole and flushed, nothing of the file
    // changes, so a journal cut short is of a write that never began (see parse). It may be read
    // by no more than the file.
    UniqueFd held;
    for (int attempt = 0; !held; ++attempt) {
        UniqueFd made(::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             (info.st_mode & 0666) | 0600));
        if (!made) {
            if (errno == EEXIST) return cannot("another journal is there: " + journal);
            return cannot(std::strerror(errno));
        }
        // Between the open and the lock a reader may have taken the empty journal for one left
        // behind and removed it: then it is made again.
        // A file system that keeps no locks tells no reader apart: the journal is used unlocked.
        if (lockWithin(made.get(), kWriteLockWait) == EWOULDBLOCK)
            return cannot("another program holds " + journal);
        struct stat own {};
        struct stat named {};
        if (::fstat(made.get(), &own) != 0) return cannot(std::strerror(errno));
        const bool removed = own.st_nlink == 0 || ::lstat(journal.c_str(), &named) != 0 ||
                             named.st_dev != own.st_dev || named.st_ino != own.st_ino;
        if (!removed)
            held = std::move(made);
        else if (attempt == 3)
            return cannot("it was removed as it was made");
    }
    // Removed when it is not whole on disk: nothing of the file changed yet.
    struct Unfinished {
        const std::string& path;
        bool done = false;
        ~Unfinished() {
            if (!done) ::unlink(path.c_str());
        }
    } unfinished{journal};
    if (auto written = writeAll(held.get(), bytes, 0, journal); !written) return cannot(written.message());
    // One flush makes both the bytes and the name lasting on Linux's journaling file systems: the
    // name was made in a change of the file system no later than the journal's own inode.
    if (::fsync(held.get()) != 0) return cannot(std::strerror(errno));
    unfinished.done = true;
    return WriteJournal(journal, std::move(held));
}

namespace {
thread_local int t_unjournaled = 0;
}  // namespace

UnjournaledForTiming::UnjournaledForTiming() { ++t_unjournaled; }
UnjournaledForTiming::~UnjournaledForTiming() { --t_unjournaled; }
bool UnjournaledForTiming::journaling() { return t_unjournaled == 0; }

void WriteJournal::end() {
    if (m_path.empty()) return;
    ::unlink(m_path.c_str());
    m_path.clear();
    // Gone with its name. Closing it frees its room on the disk, which a file system that
    // discards freed blocks makes last as long as a flush: no part of the save, so it is closed
    // on a thread of its own (or here, when no thread can be started).
    try {
        std::thread([fd = std::move(m_fd)]() mutable { fd.reset(); }).detach();
    } catch (const std::system_error&) {}
}

}  // namespace internal

}  // namespace platform
