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
#include <thread>

#include "platform/core/byte_io.h"
#include "platform/core/file_io_internal.h"
#include "platform/core/file_state.h"

namespace platform {

namespace {

// Layout of a journal:
// 0x00 char[16] magic "QUORVANE-JOURNAL"
// 0x10 uint64 device of the file
// 0x18 uint64 inode of the file
// 0x20 uint64 the file's length before the write
// 0x28 uint32 range count, then per range: uint64 offset, uint64 length, the old bytes
// end  uint64 FNV-1a hash of every byte before it
constexpr std::array<char, 16> kMagic{'Q', 'U', 'O', 'R', 'V', 'A', 'N', 'E',
                                      '-', 'J', 'O', 'U', 'R', 'N', 'A', 'L'};
constexpr std::size_t kHeadSize = 0x2C;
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

std::optional<Journal> parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeadSize + 8) return std::nullopt;
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return std::nullopt;
    const auto body = bytes.first(bytes.size() - 8);
    if (contentHashOf(body) != loadLittle<std::uint64_t>(bytes.data() + body.size())) return std::nullopt;
    ByteReader in(body, kMagic.size());
    Journal journal;
    journal.device = in.next<std::uint64_t>();
    journal.inode = in.next<std::uint64_t>();
    journal.size = in.next<std::uint64_t>();
    const auto count = in.next<std::uint32_t>();
    for (std::uint32_t k = 0; k < count; ++k) {
        Journal::Range range;
        range.offset = in.next<std::uint64_t>();
        const auto length = in.next<std::uint64_t>();
        if (length > in.remaining()) return std::nullopt;
        range.bytes.resize(static_cast<std::size_t>(length));
        in.bytes(range.bytes);
        journal.ranges.push_back(std::move(range));
    }
    if (in.overrun() || in.remaining() != 0) return std::nullopt;
    return journal;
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
        const auto journal = parse(bytes);
        if (!journal)
            return Error{ErrorCode::BadFormat, leftBehind(path) + ", and its journal " + journalPath +
                                                   " is damaged: remove it to read the file as it stands"};
        if (auto back = playBack(path, found, *journal); !back) return back.error();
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

Result<WriteJournal> WriteJournal::begin(const std::string& path, int fd, std::uint64_t size,
                                         std::span<const Range> ranges) {
    if (!UnjournaledForTiming::journaling()) return WriteJournal({}, UniqueFd{});
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ioError("Cannot read", path, errno);
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.chars(kMagic);
    out.u64(static_cast<std::uint64_t>(info.st_dev));
    out.u64(static_cast<std::uint64_t>(info.st_ino));
    out.u64(size);
    out.u32(static_cast<std::uint32_t>(ranges.size()));
    for (const Range& range : ranges) {
        out.u64(range.offset);
        out.u64(range.oldBytes.size());
        out.bytes(range.oldBytes);
    }
    out.u64(contentHashOf(bytes));
    const std::string journal = journalPathOf(path);
    auto temp = createTemporaryFor(journal);
    const auto cannot = [&](const std::string& why) {
        return Error{ErrorCode::Io, "Cannot write " + path + ": its journal, which keeps the bytes a save " +
                                        "replaces until the save is whole, cannot be made (" + why + ")"};
    };
    if (!temp) return cannot(temp.error().message);
    // Removed unless it takes the journal's name.
    struct TempGuard {
        std::string path;
        ~TempGuard() {
            if (!path.empty()) ::unlink(path.c_str());
        }
    } guard{temp->path};
    if (auto written = writeAll(temp->fd.get(), bytes, 0, journal); !written)
        return cannot(written.message());
    // Whole before it takes its name, so a journal under that name is always complete; flushed
    // once it has it, which on Linux's file systems makes the name lasting too (the rename
    // changed the journal's own inode): one flush rather than two.
    if (const int err = renameNoReplace(temp->path, journal); err != 0) {
        if (err == EEXIST) return cannot("another journal is there: " + journal);
        return cannot(std::strerror(err));
    }
    guard.path = journal;
    if (::fsync(temp->fd.get()) != 0) return cannot(std::strerror(errno));
    guard.path.clear();
    return WriteJournal(journal, std::move(temp->fd));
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
    m_fd.reset();
}

}  // namespace internal

}  // namespace platform
